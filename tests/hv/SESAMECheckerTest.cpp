#include "SESAMEChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An axis that holds the band edges of the thresholds exactly.
const std::vector<double> kAxis = {0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8,  1.0,  1.25, 1.5,
                                   2.0, 2.5,  3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 16.0, 20.0};

// A peaked curve: 1 far from fp, `height` at fp, on the axis.
std::vector<double> peak(double fp, double height, double width = 0.05) {
    std::vector<double> c;
    for (double f : kAxis) {
        const double l = std::log10(f / fp);
        c.push_back(1.0 + (height - 1.0) * std::exp(-l * l / width));
    }
    return c;
}

std::vector<double> scaled(const std::vector<double> &c, double factor) {
    std::vector<double> out = c;
    for (double &v : out)
        v *= factor;
    return out;
}

// A checker fed with an average curve and deviation factor, and `windows`
// windows of `length` seconds each with the average as its own curve.
SESAMEChecker fed(double f0, const std::vector<double> &average, double factor, int windows, int length) {
    SESAMEChecker c;
    c.setF0(f0);
    c.setHVPoints(static_cast<int32_t>(kAxis.size()));
    c.setHVFrequencies(kAxis);
    c.setHVAverage(average);
    c.setHVDeviationP(scaled(average, factor));
    c.setHVDeviationM(scaled(average, 1.0 / factor));
    for (int i = 0; i < windows; ++i)
        c.AddWindow(length, average);
    return c;
}

} // namespace

TEST(SESAMEChecker, NothingBeforeTheFirstCheckButTheDescriptions) {
    SESAMEChecker c;
    EXPECT_EQ(c.CriteriaCount(), 9);
    for (int i = -1; i <= 9; ++i) {
        EXPECT_EQ(c.CriteriaValue(i), 0);
        EXPECT_FALSE(c.CriteriaStatus(i));
    }
    EXPECT_FALSE(c.OverallStatus());
    EXPECT_EQ(c.Description(0), QStringLiteral("f0 > 10 / lw\r\nlw = window length"));
    EXPECT_TRUE(c.Description(2).contains(QStringLiteral("\r\n\tOR\r\n")));
    EXPECT_TRUE(c.Description(6).endsWith(QStringLiteral("fpeak = peak frequency\r\n")));
    EXPECT_TRUE(c.Description(8).endsWith(QStringLiteral("theta(f0) = 1.58 Hz if f0 > 2.0 Hz\r\n")));
    EXPECT_TRUE(c.Description(5).endsWith(QStringLiteral("A0 = AHV at f0")));
    EXPECT_EQ(c.Description(9), QString());
    EXPECT_EQ(c.Description(-1), QString());
}

TEST(SESAMEChecker, RefusedChecksChangeNothing) {
    const std::vector<double> a = peak(2.0, 5.0);
    SESAMEChecker good = fed(2.0, a, 1.2, 30, 20);
    ASSERT_TRUE(good.CheckCriteria());
    const double before = good.CriteriaValue(5);
    good.setF0(0);
    EXPECT_FALSE(good.CheckCriteria());
    EXPECT_EQ(good.CriteriaValue(5), before);
    good.setF0(2.0);
    good.ClearWindows();
    EXPECT_FALSE(good.CheckCriteria());
    EXPECT_TRUE(good.OverallStatus());

    SESAMEChecker unset;
    unset.setF0(2.0);
    unset.setHVPoints(22);
    unset.setHVFrequencies(kAxis);
    unset.setHVAverage(a);
    unset.setHVDeviationP(a);
    unset.AddWindow(20, a);
    EXPECT_FALSE(unset.CheckCriteria()); // the lower curve was never set
    unset.setHVDeviationM(a);
    unset.setHVPoints(0);
    EXPECT_FALSE(unset.CheckCriteria());
    unset.setHVPoints(22);
    EXPECT_TRUE(unset.CheckCriteria());
}

TEST(SESAMEChecker, ThresholdsFollowTheSnappedPeakFrequency) {
    const struct {
        double f0; // set
        double snapped;
        double epsilon, theta;
        double limit; // of criterion 2
    } cases[] = {{0.15, 0.15, 0.0375, 3.0, 3}, {0.2, 0.2, 0.04, 2.5, 3}, {0.5, 0.5, 0.1, 2.5, 3},
                 {0.52, 0.5, 0.1, 2.5, 3},     {1.0, 1.0, 0.15, 2.0, 2}, {2.0, 2.0, 0.2, 1.78, 2},
                 {2.4, 2.5, 0.125, 1.58, 2},   {0.56, 0.6, 0.09, 2.0, 2}};
    for (const auto &c : cases) {
        // The deviation factor sits just under 3: it exceeds the limit 2 only.
        SESAMEChecker k = fed(c.f0, peak(c.snapped, 6.0), 2.9, 3, 200);
        ASSERT_TRUE(k.CheckCriteria()) << c.f0;
        EXPECT_DOUBLE_EQ(k.C8Threshold(), c.epsilon) << c.f0;
        EXPECT_DOUBLE_EQ(k.C9Threshold(), c.theta) << c.f0;
        EXPECT_DOUBLE_EQ(k.CriteriaValue(5), 6.0) << c.f0; // A0 at the snapped f0
        EXPECT_EQ(k.CriteriaStatus(2), c.limit == 3) << c.f0;
        EXPECT_EQ(k.CriteriaValue(2) == 0, c.limit == 3) << c.f0;
    }
}

TEST(SESAMEChecker, WindowLengthsAndSignificantCycles) {
    const std::vector<double> a = peak(0.5, 5.0);
    // 10 / f0 = 20 s exactly passes; 20 windows x 20 s x 0.5 Hz = 200 cycles fails (> 200).
    SESAMEChecker exact = fed(0.5, a, 1.1, 20, 20);
    ASSERT_TRUE(exact.CheckCriteria());
    EXPECT_EQ(exact.CriteriaValue(0), 20);
    EXPECT_TRUE(exact.CriteriaStatus(0));
    EXPECT_DOUBLE_EQ(exact.CriteriaValue(1), 200);
    EXPECT_FALSE(exact.CriteriaStatus(1));
    EXPECT_FALSE(exact.OverallStatus()); // a curve criterion failed

    SESAMEChecker mixed = fed(0.5, a, 1.1, 21, 20);
    mixed.AddWindow(19, a); // too short: counts neither in nv nor in nc
    ASSERT_TRUE(mixed.CheckCriteria());
    EXPECT_EQ(mixed.CriteriaValue(0), 21);
    EXPECT_FALSE(mixed.CriteriaStatus(0));
    EXPECT_DOUBLE_EQ(mixed.CriteriaValue(1), 210);
    EXPECT_TRUE(mixed.CriteriaStatus(1));
}

TEST(SESAMEChecker, DeviationCountOverTheHalfToDoubleBand) {
    const std::vector<double> a = peak(2.0, 5.0);
    SESAMEChecker k = fed(2.0, a, 1.5, 30, 60);
    std::vector<double> minus = scaled(a, 1 / 1.5);
    minus[10] = a[10] / 2.5; // 1.5 Hz exceeds the limit 2
    minus[13] = a[13] / 2.0; // exactly 2 at 3 Hz does not exceed
    minus[8] = a[8] / 4.0;   // 1 Hz is f0 / 2 itself, outside the band
    k.setHVDeviationM(minus);
    ASSERT_TRUE(k.CheckCriteria());
    EXPECT_EQ(k.CriteriaValue(2), 1);
    EXPECT_FALSE(k.CriteriaStatus(2));
    // Strictly above f0 / 2 up to 2 f0: 1.25 .. 4.0 Hz, indexes 9 to 14.
    EXPECT_EQ(k.C3Population(), 6);
}

TEST(SESAMEChecker, HalfAmplitudeSearchesAndTheirKeptValues) {
    const std::vector<double> a = peak(2.0, 5.0, 0.02);
    SESAMEChecker k = fed(2.0, a, 1.1, 30, 60);
    ASSERT_TRUE(k.CheckCriteria());
    EXPECT_TRUE(k.CriteriaStatus(3));
    EXPECT_TRUE(k.CriteriaStatus(4));
    EXPECT_EQ(k.CriteriaValue(3), 1.25); // the first axis frequency under 2.5 going down
    EXPECT_EQ(k.CriteriaValue(4), 3.0);
    // A wide plateau never falls under half the peak within f0/4 .. 4 f0.
    const std::vector<double> flat(kAxis.size(), 4.0);
    k.setHVAverage(flat);
    k.setHVDeviationP(scaled(flat, 1.1));
    k.setHVDeviationM(scaled(flat, 1 / 1.1));
    ASSERT_TRUE(k.CheckCriteria());
    EXPECT_FALSE(k.CriteriaStatus(3));
    EXPECT_FALSE(k.CriteriaStatus(4));
    EXPECT_EQ(k.CriteriaValue(3), 1.25); // kept from the last check that found one
    EXPECT_EQ(k.CriteriaValue(4), 3.0);
}

TEST(SESAMEChecker, PeaksOfTheDeviationCurvesAndTheWindowsSpread) {
    const std::vector<double> a = peak(2.0, 5.0);
    SESAMEChecker k = fed(2.0, a, 1.2, 0, 60);
    // The upper curve peaks at 2.5 Hz: 25 % away from f0.
    k.setHVDeviationP(scaled(peak(2.5, 5.0), 1.2));
    k.AddWindow(60, peak(2.0, 5.0));
    k.AddWindow(60, peak(2.5, 5.0));
    k.AddWindow(60, peak(1.5, 5.0));
    ASSERT_TRUE(k.CheckCriteria());
    EXPECT_DOUBLE_EQ(k.CriteriaValue(6), 0.25);
    EXPECT_FALSE(k.CriteriaStatus(6));
    // Peaks at 1.5, 2 and 2.5 Hz: sample deviation 0.5 Hz against epsilon 0.2 Hz.
    EXPECT_NEAR(k.CriteriaValue(7), 0.5, 1e-12);
    EXPECT_FALSE(k.CriteriaStatus(7));
    EXPECT_FALSE(k.OverallStatus()); // two peak criteria failed

    SESAMEChecker single = fed(2.0, a, 1.2, 1, 60);
    ASSERT_TRUE(single.CheckCriteria());
    EXPECT_EQ(single.CriteriaValue(7), 0);
    EXPECT_TRUE(single.CriteriaStatus(7));
}

TEST(SESAMEChecker, OverallVerdictToleratesOneFailedPeakCriterion) {
    const std::vector<double> a = peak(2.0, 5.0);
    SESAMEChecker allGood = fed(2.0, a, 1.2, 30, 60);
    ASSERT_TRUE(allGood.CheckCriteria());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(allGood.CriteriaStatus(i)) << i;
    EXPECT_TRUE(allGood.OverallStatus());
    EXPECT_NEAR(allGood.CriteriaValue(8), 1.2, 1e-12);

    // The deviation factor 1.8 at f0 = 2 Hz fails criterion 8 (theta 1.78) alone.
    SESAMEChecker onePeak = fed(2.0, a, 1.8, 30, 60);
    ASSERT_TRUE(onePeak.CheckCriteria());
    EXPECT_FALSE(onePeak.CriteriaStatus(8));
    EXPECT_TRUE(onePeak.OverallStatus());

    // A low peak (1.9) fails criterion 5 and, with 1.8, criterion 8 too.
    SESAMEChecker twoPeak = fed(2.0, scaled(peak(2.0, 3.8, 0.01), 0.5), 1.8, 30, 60);
    ASSERT_TRUE(twoPeak.CheckCriteria());
    EXPECT_TRUE(twoPeak.CriteriaStatus(3));
    EXPECT_TRUE(twoPeak.CriteriaStatus(4));
    EXPECT_FALSE(twoPeak.CriteriaStatus(5));
    EXPECT_FALSE(twoPeak.CriteriaStatus(8));
    EXPECT_FALSE(twoPeak.OverallStatus());
}
