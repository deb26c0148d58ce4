/*
 * Checks that HvPlotScale::compute fills an HvPlotState with value ranges and pixel mappings taken
 * from an HvAnalysis that holds one synthetic window. Each test builds the analysis with
 * withWindow, calls compute with a plot width and height, then checks the returned Outcome and the
 * state's ranges. The tests cover automatic ranges, manual ranges from the settings, a loaded
 * reference curve, and the NothingSelected and AllHidden outcomes.
 */
#include "HvPlotScale.h"

#include "HvTestSignals.h"
#include "ModuleHV.h"

#include <gtest/gtest.h>

#include <cmath>

using hvtest::computed;

namespace {

// An analysis holding one window of a flat ratio and flat spectra (dB levels).
HvAnalysis withWindow(double ratio, double hDb = 40, double vDb = 30,
                      HVSettings s = ModuleHV::defaultSettings()) {
    HvAnalysis a;
    a.setSamplingRate(500);
    a.InitializeSettings(s);
    // Levels in dB become amplitudes by 10^(dB/20), so 40 dB gives 100. The averages that compute
    // reads exist only after the RefreshHVAverages call on the next line.
    a.appendWindows({computed(s.Points, ratio, std::pow(10, hDb / 20), std::pow(10, vDb / 20))});
    a.RefreshHVAverages();
    return a;
}

} // namespace

// A flat ratio gets half a step added and is then rounded up to a step: 4.3 gives 9.3 and so 10, 6
// gives 11 and so 20, and 19 gives 24 and so 30. In every case the minimum is minus a tenth of the
// maximum.
TEST(HvPlotScale, AutomaticHVRangeKeepsHalfAStepAboveTheCurve) {
    const struct {
        double top;
        double min, max;
    } cases[] = {{4.3, -1, 10},  {6, -2, 20},    {19, -3, 30},     {2, -1, 10},
                 {95, -10, 100}, {96, -11, 110}, {990, -110, 1100}};
    for (const auto &c : cases) {
        HvPlotState state;
        ASSERT_EQ(HvPlotScale::compute(state, withWindow(c.top), false, 501, 301),
                  HvPlotScale::Outcome::Ready);
        EXPECT_DOUBLE_EQ(state.PlotHVMax, c.max) << c.top;
        EXPECT_DOUBLE_EQ(state.PlotHVMin, c.min) << c.top;
    }
}

TEST(HvPlotScale, AutomaticSpectraRangeAndThePixelMapping) {
    HvPlotState state;
    // The spectra ranges follow the same rule outward. For the upper end, 70.2 + 5 = 75.2 rounds
    // up to 80. For the lower end, 20.1 - 5 = 15.1 rounds down to 10.
    const HvAnalysis a = withWindow(3, 70.2, 20.1);
    ASSERT_EQ(HvPlotScale::compute(state, a, false, 501, 301), HvPlotScale::Outcome::Ready);
    EXPECT_NEAR(state.PlotAvgMin, 10, 1e-9);
    EXPECT_NEAR(state.PlotAvgMax, 80, 1e-9);
    EXPECT_FALSE(state.PlotEmpty);
    // The ends of each range land on the first and the last pixel.
    EXPECT_NEAR(HvPlotScale::frequencyAt(state, 0), 0.2, 1e-12);
    EXPECT_NEAR(HvPlotScale::frequencyAt(state, 500), 50, 1e-9);
    EXPECT_NEAR(HvPlotScale::hvAt(state, 0), state.PlotHVMax, 1e-12);
    EXPECT_NEAR(HvPlotScale::hvAt(state, 300), state.PlotHVMin, 1e-12);
    EXPECT_NEAR(HvPlotScale::avgAt(state, 0), 80, 1e-12);
    EXPECT_NEAR(HvPlotScale::avgAt(state, 300), 10, 1e-12);
    // Pixels come from log10(f) * XScale - XOffset, so 2.5 Hz lands at its fraction of the log
    // span from 0.2 to 50 Hz, times 500 (the last pixel of a width of 501).
    EXPECT_NEAR(std::log10(2.5) * state.XScale - state.XOffset,
                (std::log10(2.5) - std::log10(0.2)) / (std::log10(50) - std::log10(0.2)) * 500, 1e-9);
}

TEST(HvPlotScale, ManualRangesNarrowTheFrequencyAxisAndReplaceTheValueAxes) {
    HVSettings s = ModuleHV::defaultSettings();
    s.FreqMan = 1;
    // A manual frequency range can only narrow the axis. Here the maximum 10 gives a log value of
    // 1, while the minimum below 0.2 keeps log10(0.2).
    s.ManFreqMin = 0.1; // wider than the axis: no effect
    s.ManFreqMax = 10;
    s.HVMan = 1;
    s.ManHVMin = -5;
    s.ManHVMax = 15;
    s.AvgMan = 1;
    s.ManAvgMin = 0;
    s.ManAvgMax = 100;
    HvPlotState state;
    ASSERT_EQ(HvPlotScale::compute(state, withWindow(3, 40, 30, s), false, 400, 200),
              HvPlotScale::Outcome::Ready);
    EXPECT_NEAR(state.PlotLogFreqMin, std::log10(0.2), 1e-15);
    EXPECT_NEAR(state.PlotLogFreqMax, 1, 1e-15);
    EXPECT_EQ(state.PlotHVMin, -5);
    EXPECT_EQ(state.PlotHVMax, 15);
    EXPECT_EQ(state.PlotAvgMax, 100);

    // A minimum beyond the axis end moves the left end one decade below it.
    s.ManFreqMin = 100;
    s.ManFreqMax = 200;
    ASSERT_EQ(HvPlotScale::compute(state, withWindow(3, 40, 30, s), false, 400, 200),
              HvPlotScale::Outcome::Ready);
    // Both manual values lie past the 50 Hz end, so the right end clamps to 50 and the left end
    // drops one decade to 5.
    EXPECT_NEAR(std::pow(10, state.PlotLogFreqMin), 5, 1e-9);
    EXPECT_NEAR(std::pow(10, state.PlotLogFreqMax), 50, 1e-9);
}

TEST(HvPlotScale, ReferenceCurveAndHiddenCurves) {
    HVSettings s = ModuleHV::defaultSettings();
    HvAnalysis a = withWindow(3, 40, 30, s);
    // The reference curve has points at 1 Hz and 2 Hz with ratios 8 and 44.
    a.setReference({std::log10(1.0), std::log10(2.0)}, {8, 44});
    a.setReferenceLoaded(true);
    a.RefreshHVAverages();
    HvPlotState state;
    HvPlotScale::compute(state, a, true, 400, 200);
    // With the reference flag passed as true, its 44 drives the top: 44 + 5 = 49 rounds up to 50.
    EXPECT_EQ(state.PlotHVMax, 50); // the reference's 44 with half a step of margin
    HvPlotScale::compute(state, a, false, 400, 200);
    EXPECT_EQ(state.PlotHVMax, 10); // the check box is off

    // Nothing selected: nothing changes. Every kind hidden: the plot is empty.
    s.ShowH = s.ShowV = s.ShowHV = 0;
    HvAnalysis hidden = withWindow(3, 40, 30, s);
    // This copy shows that a NothingSelected result leaves the earlier ranges as they were.
    HvPlotState before = state;
    HvAnalysis none = withWindow(3);
    none.setSelected(0, false);
    none.RefreshHVAverages();
    EXPECT_EQ(HvPlotScale::compute(state, none, false, 400, 200), HvPlotScale::Outcome::NothingSelected);
    EXPECT_EQ(state.PlotHVMax, before.PlotHVMax);
    // AllHidden sets PlotEmpty, and the NothingSelected call that follows leaves it set.
    EXPECT_EQ(HvPlotScale::compute(state, hidden, false, 400, 200), HvPlotScale::Outcome::AllHidden);
    EXPECT_TRUE(state.PlotEmpty);
    EXPECT_EQ(HvPlotScale::compute(state, none, false, 400, 200), HvPlotScale::Outcome::NothingSelected);
    EXPECT_TRUE(state.PlotEmpty);
}
