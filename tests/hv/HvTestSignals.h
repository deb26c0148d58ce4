/*
 * Builds synthetic input for the H/V tests. noise gives seeded Gaussian samples, resonate shapes
 * them into a peak near f0, and times scales them. window packs three components into a
 * SignalWindow. computed skips signal processing entirely and fills every spectrum and the ratio
 * with constants over zero signals.
 */
#pragma once
// Synthetic three-component windows for the H/V tests.

#include "HvTypes.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace hvtest {

inline std::vector<double> noise(int n, unsigned seed, double sigma = 1000.0) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<double> out(static_cast<size_t>(n));
    for (double &v : out)
        v = normal(generator);
    return out;
}

// The input driven through a two-pole resonator at f0 (pole radius r).
inline std::vector<double> resonate(const std::vector<double> &x, double f0, double sps, double r = 0.98) {
    // The recursion is y[i] = x[i] + c·y[i-1] - r²·y[i-2], and the first two samples use only the
    // terms that exist. With f0 = sps/4 the cosine is 0, so c = 0.
    const double c = 2.0 * r * std::cos(2.0 * std::numbers::pi * f0 / sps);
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = x[i] + (i > 0 ? c * y[i - 1] : 0.0) - (i > 1 ? r * r * y[i - 2] : 0.0);
    return y;
}

inline std::vector<double> times(const std::vector<double> &x, double factor) {
    std::vector<double> y = x;
    for (double &v : y)
        v *= factor;
    return y;
}

inline SignalWindow window(std::vector<double> v, std::vector<double> h1, std::vector<double> h2, int sps) {
    SignalWindow w;
    w.SamplesCount = static_cast<int32_t>(v.size());
    w.Sps = sps;
    w.StartTime = QStringLiteral("2024/03/15 14:32:10");
    w.Signal = {std::move(v), std::move(h1), std::move(h2)};
    return w;
}

// A window whose spectra are given directly (every point the same value).
inline SignalWindow computed(int points, double ratio, double h, double v, int samples = 1000,
                             int sps = 100) {
    SignalWindow w;
    w.SamplesCount = samples;
    w.Sps = sps;
    w.StartTime = QStringLiteral("2024/03/15 14:32:10");
    // The zeroed components have samples values each, so that they match SamplesCount.
    for (auto &component : w.Signal)
        component.assign(static_cast<size_t>(samples), 0.0);
    w.SpectrumH.assign(static_cast<size_t>(points), h);
    w.SpectrumH1.assign(static_cast<size_t>(points), h);
    w.SpectrumH2.assign(static_cast<size_t>(points), h);
    w.SpectrumV.assign(static_cast<size_t>(points), v);
    w.HVRatio.assign(static_cast<size_t>(points), ratio);
    // The window is marked selected so that the average refreshes include it.
    w.Selected = true;
    return w;
}

} // namespace hvtest
