/*
 * Tests move-out processing against hand-worked numbers: the per-pick time correction and its text
 * form, linear resampling by stretchSegment, and trace flattening by nmoCorrectTrace. It also
 * checks velocitySpectrum cell by cell against directCell, a plain double-precision sum over the
 * same windows. Further checks cover the allocate-only mode, the cancel callback, the progress
 * signals and the refusal of bad steps.
 */
#include "MoveOut.h"
#include "ClassElaborationProgress.h"
#include "ClassNormalMoveOut.h"
#include "ModuleError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

namespace {

ClassNormalMoveOut pick(double t0, double v) {
    ClassNormalMoveOut p;
    p.initialize(t0, v);
    return p;
}

// The velocity spectrum straight from its description: windows summed sample by
// sample in doubles.
double directCell(const std::vector<std::vector<int32_t>> &ch, const std::vector<double> &x, double s, long n,
                  const VelocitySpectrumParameters &p, int tMs, int v) {
    // Half-window in samples, floored: 0.011 s at 1000 samples per second gives 5, so 11 samples
    // centred on the hyperbola. A zero window uses one sample.
    const long h = p.windowTime != 0 ? long(std::floor(double(p.windowTime) * s / 2)) : 0;
    const double t0 = tMs / 1000.0;
    double sum = 0, q = 0;
    for (size_t c = 0; c < ch.size(); ++c) {
        // This is t0 * sqrt((x / (v t0))^2 + 1). For t0 0.2, v 1500 and x 40, it gives about
        // 0.20177 s, so sample 202.
        const double time = t0 + t0 * (std::sqrt(std::pow(x[c] / (v * t0), 2) + 1) - 1);
        const long kc = long(std::nearbyint(time * s));
        // The window is clipped to 0..n-1, so a hyperbola past the trace end adds nothing.
        for (long k = std::max(kc - h, 0L); k <= std::min(kc + h, n - 1); ++k) {
            const double val = ch[c][k];
            sum += p.absValue ? std::abs(val) : val;
            q += val * val;
        }
    }
    // Mode 2 is semblance, sum squared over channels times the sum of squares, with 0 for an
    // all-zero window. Mode 0 is the plain sum, and every other mode is compared with zero.
    if (p.mode == 2)
        return q == 0 ? 0 : sum * sum / (ch.size() * q);
    return p.mode == 0 ? sum : 0;
}

// Records each start range, each processing value and the count of end signals. The connections
// use this object as context.
struct ProgressLog : QObject {
    std::vector<std::pair<double, double>> starts;
    std::vector<double> values;
    int ends = 0;
    explicit ProgressLog(ClassElaborationProgress &p) {
        QObject::connect(&p, &ClassElaborationProgress::startProcess, this,
                         [this](double a, double b) { starts.emplace_back(a, b); });
        QObject::connect(&p, &ClassElaborationProgress::processing, this,
                         [this](double v, double, double) { values.push_back(v); });
        QObject::connect(&p, &ClassElaborationProgress::endProcess, this, [this] { ++ends; });
    }
};

} // namespace

TEST(NormalMoveOut, MoveoutAndText) {
    const auto p = pick(0.2, 2000);
    EXPECT_EQ(p.computeTimeCorrection(0), 0.0);
    // The correction is sqrt(t0^2 + (x / v)^2) - t0: sqrt(0.04 + 0.04) - 0.2 ≈ 0.08284. The sign
    // of the offset does not matter, a zero t0 gives 0, and velocity 0 gives t0 at any offset.
    EXPECT_NEAR(p.computeTimeCorrection(400), std::sqrt(0.08) - 0.2, 1e-15);
    EXPECT_NEAR(p.computeTimeCorrection(400), 0.08284, 1e-5);
    EXPECT_EQ(p.computeTimeCorrection(-400), p.computeTimeCorrection(400));
    EXPECT_EQ(pick(0, 1500).computeTimeCorrection(300), 0.0);
    EXPECT_EQ(pick(0.3, 0).computeTimeCorrection(0), 0.3);
    EXPECT_EQ(pick(0.3, 0).computeTimeCorrection(250), 0.3);
    EXPECT_EQ(ClassNormalMoveOut().toString(), QStringLiteral("Time0= 0\r\nVelocity= 0\r\n"));
    EXPECT_EQ(pick(0.25, 1500).toString(), QStringLiteral("Time0= .25\r\nVelocity= 1500\r\n"));
}

TEST(NmoCorrection, StretchSegment) {
    // The source span from..to maps linearly onto target indices first..last-1, with p = from + (i
    // - first) * (to - from) / (last - first). With (2, 8, 1, 4), targets 1..3 read 2, 4 and 6.
    std::vector<int32_t> t{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    stretchSegment(t, 2, 8, 1, 4); // p = 2, 4, 6
    EXPECT_EQ(t, (std::vector<int32_t>{0, 20, 40, 60, 40, 50, 60, 70, 80, 90}));
    std::vector<int32_t> u{0, 10, 20, 30, 40};
    stretchSegment(u, 1, 4, 0, 2); // p = 1, 2.5 -> 25 -> half to even 25? (20 + 30) / 2 = 25
    EXPECT_EQ(u[0], 10);
    EXPECT_EQ(u[1], 25);
    std::vector<int32_t> w{1, 3, 5, 7};
    stretchSegment(w, 3, 9, 0, 2); // p = 3 (copy), 6 (outside: unchanged)
    EXPECT_EQ(w, (std::vector<int32_t>{7, 3, 5, 7}));
    std::vector<int32_t> e{1, 2, 3};
    stretchSegment(e, 0, 2, 2, 2); // empty target
    EXPECT_EQ(e, (std::vector<int32_t>{1, 2, 3}));
    // A target range past the end throws before any sample is written.
    EXPECT_THROW(stretchSegment(e, 0, 2, 1, 5), ModuleError::RuntimeError);
    EXPECT_EQ(e, (std::vector<int32_t>{1, 2, 3}));
}

TEST(NmoCorrection, SinglePickFlattensTheReflection) {
    const int sps = 1000, n = 1000;
    const double x = 300;
    const auto p = pick(0.2, 1500);
    // The spike goes where the pick's hyperbola puts it; correction must bring it back to sample
    // 200. Interpolation may spread it over at most three samples.
    const int shifted = int(std::nearbyint((0.2 + p.computeTimeCorrection(x)) * sps));
    std::vector<int32_t> trace(n, 0);
    trace[shifted] = 1000;
    nmoCorrectTrace(trace, {p}, x, sps, n);
    EXPECT_EQ(trace[200], 1000);
    int nonZero = 0;
    for (int32_t v : trace)
        nonZero += v != 0;
    EXPECT_LE(nonZero, 3);

    // Offset 0 and an empty list leave the trace as it is.
    std::vector<int32_t> ramp(n);
    for (int i = 0; i < n; ++i)
        ramp[i] = i * 3 - 700;
    auto copy = ramp;
    nmoCorrectTrace(copy, {pick(0.1, 1200), pick(0.5, 2000)}, 0.0, sps, n);
    EXPECT_EQ(copy, ramp);
    nmoCorrectTrace(copy, {}, 250.0, sps, n);
    EXPECT_EQ(copy, ramp);
    // A pick exactly at the recording length is no error.
    EXPECT_NO_THROW(nmoCorrectTrace(copy, {pick(1.0, 1500)}, 10.0, sps, n));
}

TEST(VelocitySpectrum, MatchesTheDirectSums) {
    std::mt19937 gen(9);
    std::normal_distribution<double> d(0, 1e6);
    const int channels = 12, n = 800, sps = 1000;
    std::vector<std::vector<int32_t>> data(channels, std::vector<int32_t>(n));
    std::vector<double> x(channels);
    std::vector<std::span<const int32_t>> spans;
    for (int c = 0; c < channels; ++c) {
        x[c] = (c - 3) * 25.0;
        for (auto &v : data[c])
            v = int32_t(d(gen));
        spans.emplace_back(data[c]);
    }
    for (int mode : {0, 2, 1}) {
        for (bool absValue : {false, true}) {
            // A 0.004 s time step gives rows at 1, 5, 9 ... ms. Offsets run from -75 to 200 m, so
            // both signs are summed.
            VelocitySpectrumParameters p{mode, absValue, 0.011, 0, 3000, 100, 0.004};
            const auto r = velocitySpectrum(spans, x, sps, n, p, false, {}, nullptr);
            ASSERT_EQ(r.code, 0);
            EXPECT_EQ(r.spectrum.lengthMs(), 800);
            EXPECT_EQ(r.spectrum.highestVelocity(), 3000);
            EXPECT_EQ(r.spectrum.velocities().front(), 100); // lowest 0 starts at the step
            EXPECT_EQ(r.spectrum.times().front(), 1);
            EXPECT_EQ(r.spectrum.times()[1], 5);
            double lo = 0, hi = 0;
            for (int v : r.spectrum.velocities())
                for (int t : r.spectrum.times()) {
                    const double want = directCell(data, x, sps, n, p, t, v);
                    ASSERT_NEAR(r.spectrum.value(v, t), want, 1e-9 * (1 + std::abs(want))) << mode << v << t;
                    lo = std::min(lo, want);
                    hi = std::max(hi, want);
                }
            EXPECT_NEAR(r.lowest, lo, 1e-9 * (1 + std::abs(lo)));
            EXPECT_NEAR(r.highest, hi, 1e-9 * (1 + std::abs(hi)));
            EXPECT_LE(r.lowest, 0.0);
            EXPECT_GE(r.highest, 0.0);
            // Off-grid cells (velocity 0 or 150, time 0 or 2 ms) read as zero.
            EXPECT_EQ(r.spectrum.value(0, 1), 0.0);
            EXPECT_EQ(r.spectrum.value(150, 1), 0.0);
            EXPECT_EQ(r.spectrum.value(100, 2), 0.0);
            EXPECT_EQ(r.spectrum.value(100, 0), 0.0);
        }
    }
}

TEST(VelocitySpectrum, FlatEventNormalisesToOne) {
    const int channels = 6, n = 500, sps = 1000;
    const double v = 1500, t0 = 0.2;
    std::vector<std::vector<int32_t>> data(channels, std::vector<int32_t>(n, 0));
    std::vector<double> x(channels);
    std::vector<std::span<const int32_t>> spans;
    for (int c = 0; c < channels; ++c) {
        x[c] = 40.0 * c;
        const double time = t0 + t0 * (std::sqrt(std::pow(x[c] / (v * t0), 2) + 1) - 1);
        data[c][size_t(std::nearbyint(time * sps))] = 777;
        spans.emplace_back(data[c]);
    }
    // With no window and the event exactly on the 1500 m/s hyperbola, semblance is (6·777)² /
    // (6·6·777²) = 1, and the plain sum is 777 per channel.
    VelocitySpectrumParameters p{2, false, 0.0, 1500, 1500, 10, 0.001};
    auto r = velocitySpectrum(spans, x, sps, n, p, false, {}, nullptr);
    EXPECT_DOUBLE_EQ(r.spectrum.value(1500, 200), 1.0);
    p.mode = 0;
    r = velocitySpectrum(spans, x, sps, n, p, false, {}, nullptr);
    EXPECT_DOUBLE_EQ(r.spectrum.value(1500, 200), 777.0 * channels);
}

TEST(VelocitySpectrum, AllocateOnlyBreakAndProgress) {
    std::vector<int32_t> tr(100, 5);
    std::vector<std::span<const int32_t>> spans{tr, tr};
    const std::vector<double> x{0, 1000};
    VelocitySpectrumParameters p{0, false, 0.0, 0, 500, 100, 0.01};
    ClassElaborationProgress progress;
    ProgressLog log(progress);
    // In allocate-only mode the spectrum is sized but left at zero, and no progress signal is
    // sent.
    auto r = velocitySpectrum(spans, x, 1000, 100, p, true, {}, &progress);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.spectrum.lengthMs(), 100);
    EXPECT_EQ(r.spectrum.value(100, 1), 0.0);
    EXPECT_TRUE(log.starts.empty());
    EXPECT_EQ(log.ends, 0);

    r = velocitySpectrum(spans, x, 1000, 100, p, false, {}, &progress);
    ASSERT_EQ(log.starts.size(), 1u);
    EXPECT_EQ(log.starts[0], std::make_pair(1.0, 100.0));
    // At a 10 ms time step there is one processing value per time row, 1 to 91 ms, within the
    // announced range 1..100.
    EXPECT_EQ(log.values, (std::vector<double>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
    EXPECT_EQ(log.ends, 1);
    // The far channel's hyperbola at 100 m/s lies beyond the end: only the near one counts.
    EXPECT_EQ(r.spectrum.value(100, 1), 5.0);
    EXPECT_EQ(r.spectrum.value(500, 91), 5.0);

    int calls = 0;
    // The third call to the callback asks to stop, and the result carries code 2.
    r = velocitySpectrum(
        spans, x, 1000, 100, p, false, [&] { return ++calls == 3; }, nullptr);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(calls, 3);

    p.velocityStep = 0;
    EXPECT_THROW(velocitySpectrum(spans, x, 1000, 100, p, false, {}, nullptr), ModuleError::RuntimeError);
    p.velocityStep = 10;
    // A 0.4 ms time step, finer than the 1 ms sample interval, is refused.
    p.timeStep = 0.0004;
    EXPECT_THROW(velocitySpectrum(spans, x, 1000, 100, p, false, {}, nullptr), ModuleError::RuntimeError);
}

TEST(NmoCorrection, VelocityZeroDoublesTheTime) {
    std::vector<int32_t> trace(400, 0);
    trace[200] = 500;
    // With velocity 0 the event time is 2·t0 = 0.2 s, so the spike at sample 200 moves back to
    // 100.
    nmoCorrectTrace(trace, {pick(0.1, 0)}, 50.0, 1000, 400);
    EXPECT_EQ(trace[100], 500);
}
