// Prints what the processing cores compute for inputs read from standard input,
// so that the Python checks can hold them against numpy and scipy.
//
//   butter                       lines "TYPE frequency order rate" -> "b ... | a ..."
//   filter lp hp zp lpf lpo hpf hpo rate   samples -> filtered samples
//   detrend degree               samples -> trend
//   levinson n                   r(0..n-1) g(0..n-1) -> f
//   xcorr la trim                a(0..la-1) b... -> correlation
//   fft                          re im pairs -> forward transform pairs
//   konno bandwidth first last   values -> smoothed values
//   tukey fraction               values -> tapered values

#include "Correlation.h"
#include "Deconvolution.h"
#include "Detrending.h"
#include "Dsp.h"
#include "ModuleFiltri.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<double> readAll()
{
    std::vector<double> v;
    double x;
    while (std::cin >> x)
        v.push_back(x);
    return v;
}

void print(const std::vector<double> &v)
{
    for (size_t i = 0; i < v.size(); ++i)
        std::printf(i ? " %.17g" : "%.17g", v[i]);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const auto arg = [&](int i) { return std::atof(argv[i]); };
    if (mode == "butter") {
        std::string type;
        double f;
        int order, rate;
        while (std::cin >> type >> f >> order >> rate) {
            const auto c = ModuleFiltri::IIR_design(QString::fromStdString(type), f, order, rate);
            std::vector<double> b, a{1.0};
            for (int i = order; i >= 0; --i)
                b.push_back(c.x[i] / c.gain);
            for (int i = order - 1; i >= 0; --i)
                a.push_back(-c.y[i]);
            for (double v : b)
                std::printf("%.17g ", v);
            std::printf("|");
            for (double v : a)
                std::printf(" %.17g", v);
            std::printf("\n");
        }
    } else if (mode == "filter" && argc == 10) {
        ModuleFiltri::FilterSettings s{arg(2) != 0, arg(3) != 0, arg(4) != 0, arg(5), atoi(argv[6]),
                                       arg(7), atoi(argv[8])};
        auto v = readAll();
        ModuleFiltri::filterTrace(v, s, atoi(argv[9]));
        print(v);
    } else if (mode == "detrend" && argc == 3) {
        const auto y = readAll();
        std::vector<double> trend;
        if (!ModuleElaborazioniFormeDOnda::calculateTrend(y, atoi(argv[2]), trend))
            return 1;
        print(trend);
    } else if (mode == "levinson" && argc == 3) {
        const int n = atoi(argv[2]);
        const auto in = readAll();
        std::vector<double> r(in.begin(), in.begin() + n), g(in.begin() + n, in.begin() + 2 * n), f(n), a(n);
        ModuleElaborazioniFormeDOnda::stoepf(n, r, g, f, a);
        print(f);
    } else if (mode == "xcorr" && argc == 4) {
        const size_t la = size_t(atoi(argv[2]));
        const auto in = readAll();
        std::vector<double> a(in.begin(), in.begin() + la), b(in.begin() + la, in.end());
        print(ModuleElaborazioniFormeDOnda::CrossCorrelation(a, b, atoi(argv[3]) != 0));
    } else if (mode == "fft") {
        const auto in = readAll();
        std::vector<Dsp::Complex> x(in.size() / 2);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = {in[2 * i], in[2 * i + 1]};
        Dsp::fourierTransform(x, x, Dsp::Direction::Forward);
        std::vector<double> out;
        for (const auto &c : x) {
            out.push_back(c.real());
            out.push_back(c.imag());
        }
        print(out);
    } else if (mode == "konno" && argc == 5) {
        auto v = readAll();
        Dsp::smoothKonnoOhmachi(v, arg(2), atoi(argv[3]), atoi(argv[4]));
        print(v);
    } else if (mode == "tukey" && argc == 3) {
        auto v = readAll();
        Dsp::tukeyWindow(v, arg(2));
        print(v);
    } else {
        return 2;
    }
    return 0;
}
