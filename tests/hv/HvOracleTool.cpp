// Computes H/V windows the way the real-time H/V window does, for the Python
// check that redoes them with numpy and scipy. Usage: hv_oracle INPUT OUTPUT.
//
// INPUT, little-endian float64 values: FreqMin, FreqMax, Points, Windowing,
// WindowingWidth, SmoothingBandwidth, sampling rate, window count W, samples
// per component n, then for each window its vertical, horizontal 1 and
// horizontal 2 components (n values each).
//
// OUTPUT, float64: the output axis, then for each window SpectrumV, SpectrumH,
// SpectrumH1, SpectrumH2 and HVRatio, then HVAverage, HVDeviationP,
// HVDeviationM, AverageH and AverageV (Points values each).

#include "HvAnalysis.h"
#include "ModuleHV.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<double> values;
    double v = 0;
    while (in.read(reinterpret_cast<char *>(&v), sizeof v))
        values.push_back(v);
    if (values.size() < 9)
        return 2;
    HVSettings s = ModuleHV::defaultSettings();
    s.FreqMin = values[0];
    s.FreqMax = values[1];
    s.Points = static_cast<int32_t>(values[2]);
    s.Windowing = static_cast<int32_t>(values[3]);
    s.WindowingWidth = static_cast<int32_t>(values[4]);
    s.SmoothingBandwidth = values[5];
    const int32_t sps = static_cast<int32_t>(values[6]);
    const size_t windows = static_cast<size_t>(values[7]);
    const size_t n = static_cast<size_t>(values[8]);
    if (values.size() != 9 + windows * 3 * n)
        return 2;
    HvAnalysis analysis;
    analysis.setSamplingRate(sps);
    analysis.InitializeSettings(s);
    size_t at = 9;
    for (size_t w = 0; w < windows; ++w) {
        SignalWindow window;
        window.SamplesCount = static_cast<int32_t>(n);
        window.Sps = sps;
        for (auto &component : window.Signal) {
            component.assign(values.begin() + static_cast<std::ptrdiff_t>(at),
                             values.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        }
        if (!analysis.AddSignalWindow(window))
            return 3;
    }
    analysis.RefreshHVAverages();
    std::ofstream out(argv[2], std::ios::binary);
    const auto put = [&](const std::vector<double> &curve) {
        out.write(reinterpret_cast<const char *>(curve.data()),
                  static_cast<std::streamsize>(curve.size() * 8));
    };
    put(analysis.HVFrequencies());
    for (const SignalWindow &w : analysis.Windows()) {
        put(w.SpectrumV);
        put(w.SpectrumH);
        put(w.SpectrumH1);
        put(w.SpectrumH2);
        put(w.HVRatio);
    }
    for (const auto *curve : {&analysis.HVAverage(), &analysis.HVDeviationP(), &analysis.HVDeviationM(),
                              &analysis.AverageH(), &analysis.AverageV()})
        put(*curve);
    return out ? 0 : 4;
}
