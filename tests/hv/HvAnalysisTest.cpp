/*
 * Exercises HvAnalysis, which turns three-channel windows into spectra and H/V ratios on a
 * logarithmic frequency axis, averages them log-normally and feeds peak picking and the SESAME
 * panel. Each test builds its analysis through opened, which sets the sampling rate before
 * InitializeSettings. Windows enter either as raw signals through AddSignalWindow, which computes
 * their spectra, or as ready curves from computed through appendWindows. The tests call
 * RefreshHVAverages before reading averages, deviation limits or panel marks, and setSelected,
 * choosePeak and DeleteWindow act on the collected windows by index or frequency.
 */
#include "HvAnalysis.h"

#include "HvPlotScale.h"
#include "HvTestSignals.h"
#include "ModuleHV.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using hvtest::computed;
using hvtest::noise;
using hvtest::window;

namespace {

// Sets the rate before the settings and fails the test if the settings are refused.
HvAnalysis opened(HVSettings s = ModuleHV::defaultSettings(), int sps = 100) {
    HvAnalysis a;
    a.setSamplingRate(sps);
    EXPECT_TRUE(a.InitializeSettings(s));
    return a;
}

} // namespace

// 100 points from 0.2 to 50 Hz, each the previous times 250^(1/99) ≈ 1.0574, so f[1] ≈ 0.21147;
// both ends are exact rather than products of that step.
TEST(HvAnalysis, DefaultAxisIsLogarithmicWithExactEnds) {
    HvAnalysis a = opened();
    const auto &f = a.HVFrequencies();
    ASSERT_EQ(f.size(), 100u);
    EXPECT_EQ(f.front(), 0.2);
    EXPECT_EQ(f.back(), 50.0);
    EXPECT_NEAR(f[1], 0.21147, 1e-5);
    for (size_t i = 1; i < f.size(); ++i)
        EXPECT_NEAR(f[i] / f[i - 1], std::pow(250.0, 1.0 / 99), 1e-12);
    EXPECT_NEAR(a.HVLogFrequencies().back(), std::log10(50.0), 1e-15);
}

// Settings are corrected on the way in: a reversed range is swapped, Points raised to 10,
// WindowingWidth cut to 99, SmoothingBandwidth raised to 1 and ShowHV set to 1; the manual fields
// are checked as they come out.
TEST(HvAnalysis, SettingsPassTheirValidatorsAndOnlyWhileNoWindowIsCollected) {
    HVSettings s = ModuleHV::defaultSettings();
    s.FreqMin = 60;
    s.FreqMax = 5;
    s.Points = 3;
    s.WindowingWidth = 100;
    s.SmoothingBandwidth = 0.5;
    s.ShowHV = 7;
    HvAnalysis a = opened(s);
    const HVSettings &in = a.Settings();
    EXPECT_EQ(in.FreqMin, 5);
    EXPECT_EQ(in.FreqMax, 60);
    EXPECT_EQ(in.Points, 10);
    EXPECT_EQ(in.WindowingWidth, 99);
    EXPECT_EQ(in.SmoothingBandwidth, 1);
    EXPECT_EQ(in.ShowHV, 1);
    EXPECT_EQ(in.FreqCorr, 0.01);
    EXPECT_EQ(in.ManFreqMin, 0.01);
    EXPECT_EQ(in.ManFreqMax, 1.01);
    EXPECT_EQ(in.ManHVMin, 0);
    EXPECT_EQ(in.ManHVMax, 1);
    EXPECT_EQ(in.ManAvgMax, 1);

    // Once a window is collected, new settings are refused and the axis keeps its 100 points.
    HvAnalysis b = opened();
    ASSERT_TRUE(b.AddSignalWindow(window(noise(1000, 1), noise(1000, 2), noise(1000, 3), 100)));
    HVSettings other = ModuleHV::defaultSettings();
    other.Points = 300;
    EXPECT_FALSE(b.InitializeSettings(other));
    EXPECT_EQ(b.Settings().Points, 100);
    EXPECT_EQ(b.HVFrequencies().size(), 100u);
}

// Both horizontals twice the vertical: their quadratic mean equals H1, so every ratio is 2.
TEST(HvAnalysis, HorizontalsTwiceTheVerticalGiveARatioOfTwoEverywhere) {
    HvAnalysis a = opened();
    const std::vector<double> v = noise(3000, 7);
    ASSERT_TRUE(a.AddSignalWindow(window(v, hvtest::times(v, 2), hvtest::times(v, 2), 100)));
    EXPECT_EQ(a.WindowsCount(), 1);
    EXPECT_EQ(a.SelectedCount(), 1);
    const SignalWindow &w = a.Windows().front();
    ASSERT_EQ(w.HVRatio.size(), 100u);
    for (size_t i = 0; i < w.HVRatio.size(); ++i) {
        EXPECT_NEAR(w.HVRatio[i], 2.0, 1e-9) << i;
        EXPECT_NEAR(w.SpectrumH[i], w.SpectrumH1[i], 1e-9 * w.SpectrumH1[i]);
    }
    // One window has no spread, so both deviation curves equal the average; the spectral averages
    // are in dB and differ by 20*log10(2) ≈ 6.02.
    a.RefreshHVAverages();
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_NEAR(a.HVAverage()[i], 2.0, 1e-9);
        EXPECT_NEAR(a.HVDeviationP()[i], a.HVAverage()[i], 1e-12);
        EXPECT_NEAR(a.HVDeviationM()[i], a.HVAverage()[i], 1e-12);
        EXPECT_NEAR(a.AverageH()[i] - a.AverageV()[i], 20 * std::log10(2.0), 1e-9);
    }
}

// Six 60 s windows (6000 samples at 100 sps) whose horizontals resonate at 3.2 Hz; the average's
// maximum must lie within 3% of f0 and exceed 4.
TEST(HvAnalysis, AResonanceOfTheHorizontalsGivesItsPeakFrequency) {
    HVSettings s = ModuleHV::defaultSettings();
    s.FreqMin = 0.5;
    s.FreqMax = 20;
    s.Points = 400;
    HvAnalysis a = opened(s);
    const double f0 = 3.2;
    for (unsigned k = 0; k < 6; ++k) {
        const int n = 6000;
        const std::vector<double> v = noise(n, 10 + k);
        const std::vector<double> h1 = hvtest::resonate(noise(n, 20 + k), f0, 100, 0.99);
        const std::vector<double> h2 = hvtest::resonate(noise(n, 30 + k), f0, 100, 0.99);
        ASSERT_TRUE(a.AddSignalWindow(window(v, h1, h2, 100)));
    }
    a.RefreshHVAverages();
    const auto &average = a.HVAverage();
    const size_t top =
        static_cast<size_t>(std::max_element(average.begin(), average.end()) - average.begin());
    EXPECT_NEAR(a.HVFrequencies()[top], f0, f0 * 0.03);
    EXPECT_GT(average[top], 4.0);

    // Picked there, the check runs and fills every mark.
    a.choosePeak(a.HVFrequencies()[top] * 1.001);
    EXPECT_EQ(a.PeakFrequency(), a.HVFrequencies()[top]);
    a.CheckSESAMECriteria(a.PeakFrequency());
    const SesamePanelState &panel = a.sesamePanel();
    // After the check every one of the kMarks marks is filled.
    for (int i = 0; i < SesamePanelState::kMarks; ++i)
        EXPECT_TRUE(panel.filled[static_cast<size_t>(i)]) << i;
    // Mark 5 compares A0 with 2; its tooltip is that value with two decimals followed by " > 2".
    EXPECT_TRUE(panel.green[5]); // A0 > 2
    EXPECT_EQ(panel.tooltips[5],
              ModuleHV::DoubleToString(a.CriteriaValues()[5], 2, false) + QStringLiteral(" > 2"));
    // 60 s windows: all long enough.
    EXPECT_EQ(panel.tooltips[0], QStringLiteral("6 valid windows out of 6"));
}

// RefreshHVWindow smooths only the bins the axis needs; the test redoes the whole chain by hand
// and demands the same curves within a relative 1e-12.
TEST(HvAnalysis, SmoothingOnlyTheNeededBinsGivesTheFullComputation) {
    HVSettings s = ModuleHV::defaultSettings();
    s.Points = 250;
    HvAnalysis a = opened(s);
    SignalWindow w = window(noise(5000, 41), noise(5000, 42), noise(5000, 43), 200);
    ASSERT_TRUE(a.RefreshHVWindow(w));

    // The same steps done whole: every bin of the range smoothed, then interpolated.
    const int32_t length = Dsp::paddedLength(5000, 128);
    std::array<std::vector<double>, 3> amplitude;
    for (size_t c = 0; c < 3; ++c) {
        std::vector<double> copy = w.Signal[c];
        const double correction = Dsp::tukeyWindow(copy, 0.05);
        std::vector<Dsp::Complex> z(static_cast<size_t>(length));
        std::copy(copy.begin(), copy.end(), z.begin());
        Dsp::fourierTransform(z, z, Dsp::Direction::Forward);
        Dsp::FftParameters p;
        p.length = length;
        p.samplingRate = 200;
        p.taperCorrection = correction;
        amplitude[c].resize(static_cast<size_t>(length / 2));
        Dsp::fftModulus(amplitude[c], z, p);
        amplitude[c][0] *= 2.0; // every bin on one scale, 0 Hz included
    }
    std::vector<double> h(amplitude[1].size());
    // H is the quadratic mean of the two horizontal amplitude spectra.
    Dsp::quadraticMean(h, amplitude[1], amplitude[2]);
    std::vector<double> bins(h.size());
    Dsp::FftParameters p;
    p.length = length;
    p.samplingRate = 200;
    Dsp::fftFrequencies(bins, p);
    // Smoothing runs from the bin at or before 0.2 Hz to the bin at or after 50 Hz, with bandwidth
    // 40.
    const int32_t first = ModuleHV::FindPreviousIndex(0.2, bins), last = ModuleHV::FindNextIndex(50, bins);
    Dsp::smoothKonnoOhmachi(amplitude[0], 40, first, last, 2.5);
    Dsp::smoothKonnoOhmachi(h, 40, first, last, 2.5);
    const std::vector<double> v = a.InterpolateHVCurve(amplitude[0], bins);
    const std::vector<double> hh = a.InterpolateHVCurve(h, bins);
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(w.SpectrumV[i], v[i], 1e-12 * v[i]) << i;
        EXPECT_NEAR(w.SpectrumH[i], hh[i], 1e-12 * hh[i]) << i;
        EXPECT_NEAR(w.HVRatio[i], hh[i] / v[i], 1e-11 * hh[i] / v[i]) << i;
    }
}

// LinearInterpolation(x, x0, y0, x1, y1): 3.5 between (2, 7) and (5, 9) gives 7 + 1.5/3*2 = 8.
TEST(HvAnalysis, InterpolationIsLinearAndExtrapolatesPastTheLastBin) {
    HvAnalysis a = opened();
    EXPECT_EQ(HvAnalysis::LinearInterpolation(2, 2, 7, 5, 9), 7);
    EXPECT_EQ(HvAnalysis::LinearInterpolation(5, 2, 7, 5, 9), 9);
    EXPECT_DOUBLE_EQ(HvAnalysis::LinearInterpolation(3.5, 2, 7, 5, 9), 8);
    // 100 samples per second, 1024 bins: every 0.09765625 Hz up to 49.90234375 Hz.
    std::vector<double> bins(512), line(512);
    for (size_t k = 0; k < bins.size(); ++k) {
        bins[k] = k * 100.0 / 1024;
        line[k] = 3 * bins[k] + 1;
    }
    const std::vector<double> out = a.InterpolateHVCurve(line, bins);
    EXPECT_DOUBLE_EQ(out.front(), 3 * 0.2 + 1);
    EXPECT_NEAR(out.back(), 3 * 50.0 + 1, 1e-9); // beyond the last bin, along its line
}

// The spectrum computed with the default taper is kept: a width of 40 changes it, a width of 5
// gives it back, and Windowing 0 removes the taper.
TEST(HvAnalysis, WindowingCanBeSwitchedOffAndTheWidthRecomputesEveryWindow) {
    HvAnalysis a = opened();
    for (unsigned k = 0; k < 2; ++k)
        ASSERT_TRUE(a.AddSignalWindow(window(noise(2000, k), noise(2000, k + 5), noise(2000, k + 9), 100)));
    const std::vector<double> tapered = a.Windows()[1].SpectrumV;
    a.Settings().WindowingWidth = 40;
    a.RefreshWindows();
    // RefreshWindows has finished when it returns, and the axis keeps its 100 points.
    EXPECT_FALSE(a.Refreshing());
    EXPECT_NE(a.Windows()[1].SpectrumV, tapered);
    EXPECT_EQ(a.HVFrequencies().size(), 100u);
    a.Settings().WindowingWidth = 5;
    a.RefreshWindows();
    EXPECT_EQ(a.Windows()[1].SpectrumV, tapered);
    a.Settings().Windowing = 0;
    a.RefreshWindows();
    EXPECT_NE(a.Windows()[1].SpectrumV, tapered);
}

// A silent vertical makes every ratio 0, and a zero ratio enters the log average as 0, so one such
// window averages to 10^0 = 1.
TEST(HvAnalysis, ASilentVerticalGivesRatiosOfZeroThatAddNothing) {
    HvAnalysis a = opened();
    const std::vector<double> silent(2000, 0.0);
    ASSERT_TRUE(a.AddSignalWindow(window(silent, noise(2000, 1), noise(2000, 2), 100)));
    const SignalWindow &w = a.Windows().front();
    ASSERT_EQ(w.HVRatio.size(), 100u);
    EXPECT_TRUE(std::all_of(w.HVRatio.begin(), w.HVRatio.end(), [](double r) { return r == 0; }));
    a.RefreshHVAverages();
    EXPECT_EQ(a.HVAverage().front(), 1.0); // log10 of nothing: 10^0
}

// Each case must give spectra of 0 or within the HvLimits amplitude range, ratios of 0 or within
// the ratio range, only zero ratios where ratiosNone, finite plot scales and no dialog.
TEST(HvAnalysis, AWindowHoldsOnlyAmplitudesAndRatiosAMeasurementGives) {
    // Samples a recording can hold whose spectra or ratio no measurement gives:
    // what falls outside is none, and the averages and the plot stay finite.
    const int n = 256;
    std::vector<double> fullScale = noise(n, 7);
    for (double &v : fullScale)
        v = v < 0 ? -2147483647.0 : 2147483647.0;
    std::vector<double> tiny(n, 0.0);
    tiny[5] = 1e-140;
    const struct {
        const char *what;
        std::vector<double> v, h1, h2;
        double freqMax;
        bool ratiosNone;
    } cases[] = {
        {"a dead vertical against full-scale horizontals", std::vector<double>(n, 1.0), fullScale, fullScale,
         50, true},
        {"a full-scale vertical", std::vector<double>(n, 2147483647.0), noise(n, 1), noise(n, 2), 50, false},
        {"a vertical of one tiny sample", tiny, noise(n, 1), noise(n, 2), 50, true},
        {"horizontals of one tiny sample", noise(n, 1), tiny, std::vector<double>(n, 0.0), 50, true},
        {"an axis far past the last bin", noise(n, 1), noise(n, 2), noise(n, 3), 10000, false},
    };
    const auto amplitudes = [](const std::vector<double> &values) {
        return std::all_of(values.begin(), values.end(), [](double v) {
            return v == 0.0 || (v >= HvLimits::kSmallestAmplitude && v <= HvLimits::kLargestAmplitude);
        });
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedDialogs dialogs;
        HVSettings s = ModuleHV::defaultSettings();
        s.FreqMax = c.freqMax;
        HvAnalysis a = opened(s);
        ASSERT_TRUE(a.AddSignalWindow(window(c.v, c.h1, c.h2, 100)));
        const SignalWindow &w = a.Windows().front();
        for (const std::vector<double> *spectrum : {&w.SpectrumH, &w.SpectrumH1, &w.SpectrumH2, &w.SpectrumV})
            EXPECT_TRUE(amplitudes(*spectrum));
        EXPECT_TRUE(std::all_of(w.HVRatio.begin(), w.HVRatio.end(), [](double r) {
            return r == 0.0 || (r >= HvLimits::kSmallestRatio && r <= HvLimits::kLargestRatio);
        }));
        if (c.ratiosNone)
            EXPECT_TRUE(std::all_of(w.HVRatio.begin(), w.HVRatio.end(), [](double r) { return r == 0.0; }));
        a.RefreshHVAverages();
        HvPlotState state;
        // Scales for a 600 by 400 plot must come out Ready.
        ASSERT_EQ(HvPlotScale::compute(state, a, false, 600, 400), HvPlotScale::Outcome::Ready);
        EXPECT_TRUE(std::isfinite(state.HVYScale) && std::isfinite(state.AvgYScale) &&
                    std::isfinite(state.HVYOffset) && std::isfinite(state.AvgYOffset));
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// Empty windows, channels of unequal length and a zero rate are all refused; nothing is collected
// and the analysis is not busy.
TEST(HvAnalysis, WindowsWithoutSamplesAreNotCollected) {
    HvAnalysis a = opened();
    SignalWindow empty = window({}, {}, {}, 100);
    EXPECT_FALSE(a.AddSignalWindow(empty));
    SignalWindow shortArrays = window(noise(100, 1), noise(100, 2), noise(50, 3), 100);
    EXPECT_FALSE(a.AddSignalWindow(shortArrays));
    SignalWindow noRate = window(noise(100, 1), noise(100, 2), noise(100, 3), 0);
    EXPECT_FALSE(a.AddSignalWindow(noRate));
    EXPECT_EQ(a.WindowsCount(), 0);
    EXPECT_FALSE(a.Busy());
}

// Average and deviations use the mean and the sample standard deviation (n−1) of log10 ratios. For
// {2, 8}: mean log 0.602 gives 4; deviations ±0.301 give s ≈ 0.426, so 10^1.028 ≈ 10.6606 and
// 10^0.176 ≈ 1.50086.
TEST(HvAnalysis, LogNormalAverageAndDeviations) {
    HVSettings s = ModuleHV::defaultSettings();
    s.Points = 10;
    const struct {
        std::vector<double> ratios;
        double average, plus, minus;
    } cases[] = {{{2, 8}, 4, 10.6606, 1.50086},
                 {{0, 4}, 2, 2 * std::pow(10, std::sqrt(2) * std::log10(2)), 0},
                 {{5}, 5, 5, 5}};
    for (const auto &c : cases) {
        HvAnalysis a = opened(s);
        std::vector<SignalWindow> windows;
        for (double r : c.ratios)
            windows.push_back(computed(10, r, 10, 1));
        a.appendWindows(windows);
        a.RefreshHVAverages();
        // The computed curves are flat, so point 3 stands for any point.
        EXPECT_NEAR(a.HVAverage()[3], c.average, 1e-9);
        EXPECT_NEAR(a.HVDeviationP()[3], c.plus, 1e-4 * c.plus);
        if (c.minus > 0)
            EXPECT_NEAR(a.HVDeviationM()[3], c.minus, 1e-5);
    }
}

// The third window is deselected: the H/V average over 2 and 8 is 4, while the spectra average
// arithmetically before dB, (10 + 1000)/2 = 505 for H and 5 for V.
TEST(HvAnalysis, AveragesFollowTheSelectionAndGiveSpectraInDecibels) {
    HVSettings s = ModuleHV::defaultSettings();
    s.Points = 10;
    HvAnalysis a = opened(s);
    a.appendWindows({computed(10, 2, 10, 5), computed(10, 8, 1000, 5), computed(10, 100, 1, 1)});
    a.setSelected(2, false);
    a.RefreshHVAverages();
    EXPECT_EQ(a.SelectedCount(), 2);
    EXPECT_NEAR(a.HVAverage()[0], 4, 1e-12);
    EXPECT_NEAR(a.AverageH()[0], 20 * std::log10(505.0), 1e-9);
    EXPECT_NEAR(a.AverageV()[0], 20 * std::log10(5.0), 1e-9);
    // The upper deviation limit is the 10.6606 traced above for {2, 8}.
    EXPECT_NEAR(a.HVDeviationPLimits().Max, 10.6606, 1e-4);
    const std::vector<double> before = a.HVAverage();
    // Deselecting and reselecting a window gives back exactly the same average.
    a.setSelected(0, false);
    a.RefreshHVAverages();
    a.setSelected(0, true);
    a.RefreshHVAverages();
    EXPECT_EQ(a.HVAverage(), before);

    // Nothing selected: zeros, limits as they were, the check still runs and empties the marks.
    a.choosePeak(1.0);
    a.RefreshHVAverages();
    a.setSelected(0, false);
    a.setSelected(1, false);
    a.RefreshHVAverages();
    EXPECT_EQ(a.SelectedCount(), 0);
    EXPECT_TRUE(std::all_of(a.HVAverage().begin(), a.HVAverage().end(), [](double v) { return v == 0; }));
    EXPECT_NEAR(a.HVDeviationPLimits().Max, 10.6606, 1e-4);
    EXPECT_FALSE(a.sesamePanel().filled[0]);
    EXPECT_FALSE(a.sesamePanel().filled[9]);
}

// Of the reference points only 1 and 50 Hz count: 0.2 Hz equals FreqMin and is skipped, 80 Hz lies
// past the axis, so the limits are 3 and 7.
TEST(HvAnalysis, ReferenceLimitsCountOnlyWhatLiesOnTheAxis) {
    HVSettings s = ModuleHV::defaultSettings();
    s.Points = 10;
    HvAnalysis a = opened(s);
    a.appendWindows({computed(10, 2, 10, 5)});
    // First frequency equals FreqMin: counted from the second point; the last equals FreqMax: counted.
    a.setReference({std::log10(0.2), std::log10(1), std::log10(50), std::log10(80)}, {99, 3, 7, 500});
    a.setReferenceLoaded(true);
    a.RefreshHVAverages();
    EXPECT_EQ(a.ReferenceLimits().Min, 3);
    EXPECT_EQ(a.ReferenceLimits().Max, 7);
}

// Clearing holds FreqMax at half of 100 sps, 50 Hz; a FreqMax of 40 stays.
TEST(HvAnalysis, ClearingKeepsTheTopOfTheAxisUnderHalfTheRate) {
    HVSettings s = ModuleHV::defaultSettings();
    s.FreqMax = 80;
    HvAnalysis a = opened(s, 100);
    a.appendWindows({computed(100, 2, 10, 5)});
    a.ClearHVBuffers();
    EXPECT_EQ(a.Settings().FreqMax, 50);
    EXPECT_EQ(a.HVFrequencies().back(), 50);
    EXPECT_EQ(a.WindowsCount(), 0);
    EXPECT_EQ(a.SelectedCount(), 0);
    s.FreqMax = 40;
    HvAnalysis b = opened(s, 100);
    b.ClearHVBuffers();
    EXPECT_EQ(b.Settings().FreqMax, 40);
}

TEST(HvAnalysis, DeletingTheLastWindowLeavesNone) {
    HvAnalysis a = opened();
    a.appendWindows({computed(100, 2, 10, 5), computed(100, 3, 10, 5)});
    // Deleting index 0 moves the second window to the front.
    a.DeleteWindow(0);
    EXPECT_EQ(a.Windows().front().HVRatio.front(), 3);
    a.DeleteWindow(0);
    EXPECT_EQ(a.WindowsCount(), 0);
    EXPECT_TRUE(a.Windows().empty());
}

// choosePeak snaps below the axis to index 0 and above it to 99; movePeak refuses before any pick
// and past either end.
TEST(HvAnalysis, PeakFrequencySnapsMovesAndIsFoundAgainOnANewAxis) {
    HvAnalysis a = opened();
    EXPECT_FALSE(a.movePeak(1)); // nothing picked yet
    a.choosePeak(0.1);
    EXPECT_EQ(a.PeakIndex(), 0);
    EXPECT_EQ(a.PeakFrequency(), 0.2);
    EXPECT_FALSE(a.movePeak(-1));
    EXPECT_TRUE(a.movePeak(1));
    EXPECT_EQ(a.PeakFrequency(), a.HVFrequencies()[1]);
    a.choosePeak(60);
    EXPECT_EQ(a.PeakIndex(), 99);
    EXPECT_FALSE(a.movePeak(1));
    // Fewer points: f0 keeps its frequency and its index follows it.
    a.Settings().Points = 20;
    a.RefreshHVFrequencies();
    EXPECT_EQ(a.PeakFrequency(), 50);
    EXPECT_EQ(a.PeakIndex(), 19);
    EXPECT_TRUE(a.movePeak(-1));
    EXPECT_EQ(a.PeakFrequency(), a.HVFrequencies()[18]);
}

TEST(HvAnalysis, SesameMarksAndTooltips) {
    HVSettings s = ModuleHV::defaultSettings();
    s.Points = 100;
    HvAnalysis a = opened(s);
    // Three windows of 9.6, 10.4 and 10.5 s count as 10 s each; at f0 about 0.5 Hz
    // (10 / f0 = 20 s) none is long enough.
    std::vector<SignalWindow> ws = {computed(100, 3, 10, 5, 960), computed(100, 3, 10, 5, 1040),
                                    computed(100, 3, 10, 5, 1050)};
    a.appendWindows(ws);
    a.choosePeak(0.5);
    a.RefreshHVAverages();
    const SesamePanelState &panel = a.sesamePanel();
    EXPECT_EQ(panel.tooltips[0], QStringLiteral("0 valid windows out of 3"));
    EXPECT_FALSE(panel.green[0]);
    EXPECT_EQ(panel.tooltips[1], QStringLiteral("0 < 200"));
    // A flat curve of 3 never falls under half its value.
    EXPECT_EQ(panel.tooltips[3], QStringLiteral("0 Hz"));
    EXPECT_FALSE(panel.green[3]);
    EXPECT_EQ(panel.tooltips[5], QStringLiteral("3 > 2"));
    EXPECT_EQ(panel.tooltips[2],
              QStringLiteral("Exceeded 0 times in ") + QString::number(a.Checker().C3Population()));
    EXPECT_TRUE(panel.tooltips[7].startsWith(QStringLiteral("0 < ")));
    // Mark 9 is filled but not green for this flat curve.
    EXPECT_TRUE(panel.filled[9]);
    EXPECT_FALSE(panel.green[9]);
}
