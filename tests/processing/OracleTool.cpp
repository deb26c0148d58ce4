// Prints what the processing cores compute for inputs read from standard input,
// so that the Python checks can hold them against numpy and scipy. Every input
// line is one case, "MODE ARGUMENTS | NUMBERS", and gives one output line:
//
//   butter TYPE frequency order rate            -> "b ... | a ..."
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
#include <sstream>
#include <string>
#include <vector>

namespace {

void print(const std::vector<double> &v) {
    for (size_t i = 0; i < v.size(); ++i)
        std::printf(i ? " %.17g" : "%.17g", v[i]);
    std::printf("\n");
}

} // namespace

namespace {

int runCase(const std::vector<std::string> &argv, const std::vector<double> &numbers) {
    const int argc = static_cast<int>(argv.size());
    if (argc < 1)
        return 2;
    const std::string mode = argv[0];
    const auto num = [&](int i) { return std::atof(argv[static_cast<size_t>(i)].c_str()); };
    const auto whole = [&](int i) { return std::atoi(argv[static_cast<size_t>(i)].c_str()); };
    if (mode == "butter" && argc == 5) {
        const int order = whole(3);
        const auto c = ModuleFiltri::IIR_design(QString::fromStdString(argv[1]), num(2), order, whole(4));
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
    } else if (mode == "filter" && argc == 9) {
        ModuleFiltri::FilterSettings s{num(1) != 0, num(2) != 0, num(3) != 0, num(4),
                                       whole(5),    num(6),      whole(7)};
        auto v = numbers;
        ModuleFiltri::filterTrace(v, s, whole(8));
        print(v);
    } else if (mode == "detrend" && argc == 2) {
        std::vector<double> trend;
        if (!ModuleElaborazioniFormeDOnda::calculateTrend(numbers, whole(1), trend))
            return 1;
        print(trend);
    } else if (mode == "levinson" && argc == 2) {
        const int n = whole(1);
        std::vector<double> r(numbers.begin(), numbers.begin() + n),
            g(numbers.begin() + n, numbers.begin() + 2 * n);
        std::vector<double> f(n), a(n);
        ModuleElaborazioniFormeDOnda::stoepf(n, r, g, f, a);
        print(f);
    } else if (mode == "xcorr" && argc == 3) {
        const size_t la = size_t(whole(1));
        std::vector<double> a(numbers.begin(), numbers.begin() + la), b(numbers.begin() + la, numbers.end());
        print(ModuleElaborazioniFormeDOnda::CrossCorrelation(a, b, whole(2) != 0));
    } else if (mode == "fft") {
        std::vector<Dsp::Complex> x(numbers.size() / 2);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = {numbers[2 * i], numbers[2 * i + 1]};
        Dsp::fourierTransform(x, x, Dsp::Direction::Forward);
        std::vector<double> out;
        for (const auto &c : x) {
            out.push_back(c.real());
            out.push_back(c.imag());
        }
        print(out);
    } else if (mode == "konno" && argc == 4) {
        auto v = numbers;
        Dsp::smoothKonnoOhmachi(v, num(1), whole(2), whole(3));
        print(v);
    } else if (mode == "tukey" && argc == 2) {
        auto v = numbers;
        Dsp::tukeyWindow(v, num(1));
        print(v);
    } else {
        return 2;
    }
    return 0;
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto bar = line.find('|');
        std::istringstream head(line.substr(0, bar));
        std::vector<std::string> args;
        for (std::string word; head >> word;)
            args.push_back(word);
        std::vector<double> numbers;
        if (bar != std::string::npos) {
            std::istringstream tail(line.substr(bar + 1));
            for (double v; tail >> v;)
                numbers.push_back(v);
        }
        if (const int rc = runCase(args, numbers))
            return rc;
        std::fflush(stdout);
    }
    return 0;
}
