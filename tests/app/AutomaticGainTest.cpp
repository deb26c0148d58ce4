// The automatic gain of "F1 - Start": the peak ratio, the row search and the
// two modes, on the program's gain table and on a table of powers of two on
// which ties with a row's factor are exact.
#include "AutomaticGain.h"
#include "GainTable.h"

#include <gtest/gtest.h>

namespace {

using AutomaticGain::Peaks;

GainTable defaults() {
    GainTable t;
    t.setDefaults();
    return t;
}

// Row k has the factor 8 * 2^k: a ratio of 32768 x 8 / 2^m lands exactly on row 15 - m.
GainTable powersOfTwo() {
    GainTable t;
    for (int k = 0; k < GainTable::kRows; ++k)
        t.inizializzaGuadagno(k, static_cast<int16_t>(k), 8.0 * (1 << k), 0, 0);
    return t;
}

struct RowCase {
    const char *name;
    bool powers;
    Peaks peaks;
    int row;
};

class RowForPeaks : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowForPeaks, GivesTheRowOfTheExamples) {
    const RowCase &c = GetParam();
    const GainTable table = c.powers ? powersOfTwo() : defaults();
    const auto ratio = AutomaticGain::peakRatio(c.peaks, table.row(0).linearFactor);
    ASSERT_TRUE(ratio.has_value());
    EXPECT_EQ(AutomaticGain::rowForRatio(*ratio, table), c.row);
}

INSTANTIATE_TEST_SUITE_P(Examples, RowForPeaks,
                         ::testing::Values(
                             // Equal magnitudes use the downward full scale: 32768 x 8 / 16384 = 16, the
                             // factor of row 1; a tie does not stop the search, so the row is 1, not 0.
                             RowCase{"TieOfMagnitudesUsesTheDownwardScale", true, {-16384, 16384}, 1},
                             // The upward scale of a larger positive peak: 32767 x 8 / 16384 just below 16.
                             RowCase{"LargerPositivePeakUsesTheUpwardScale", true, {-100, 16384}, 0},
                             RowCase{"RatioEqualToARowFactorGoesOn", true, {-1, 0}, 15},
                             RowCase{"PositiveUnitPeak", true, {0, 1}, 14},
                             RowCase{"AboveTheLastFactorGivesRow18", false, {0, 1}, 18},
                             RowCase{"BelowTheFactorOfRow1GivesRow0", false, {-32768, 32767}, 0},
                             // 32767 x 22.39 / 8000 = 91.7: above row 9's 63.1, below row 10's 100.
                             RowCase{"MiddleOfTheDefaultTable", false, {-10, 8000}, 9}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AutomaticGain, SilentChannelHasNoRatio) {
    EXPECT_FALSE(AutomaticGain::peakRatio({0, 0}, 22.39).has_value());
}

TEST(AutomaticGain, ModeOneSetsEachEnabledChannelAndLeavesTheOthersAtZero) {
    const GainTable t = powersOfTwo();
    // Channels 1 and 3 enabled: they are the shot's channels 1 and 2.
    const auto out = AutomaticGain::computeRows(1, {true, false, true}, {{-16384, 16384}, {-1, 0}}, t);
    EXPECT_EQ(out.rows, (std::vector<int>{1, 0, 15}));
    EXPECT_TRUE(out.silentChannels.isEmpty());
}

TEST(AutomaticGain, ModeTwoUsesTheSmallestRatioForEveryChannel) {
    const GainTable t = powersOfTwo();
    const auto out = AutomaticGain::computeRows(2, {true, false, true}, {{-16384, 16384}, {-1, 0}}, t);
    EXPECT_EQ(out.rows, (std::vector<int>{1, 1, 1}));
}

TEST(AutomaticGain, ModeTwoCapsTheCommonRatioAt32767) {
    const GainTable t = powersOfTwo();
    // Both ratios are 262136 and 262144; 32767 lies below row 12's 32768.
    const auto out = AutomaticGain::computeRows(2, {true, true}, {{0, 1}, {-1, 0}}, t);
    EXPECT_EQ(out.rows, (std::vector<int>{11, 11}));
}

TEST(AutomaticGain, SilentChannelKeepsRowZeroAndIsLeftOutOfTheMinimum) {
    const GainTable t = powersOfTwo();
    const std::vector<bool> enabled{true, true, true};
    const std::vector<Peaks> peaks{{0, 1}, {0, 0}, {-1, 0}};
    const auto one = AutomaticGain::computeRows(1, enabled, peaks, t);
    EXPECT_EQ(one.rows, (std::vector<int>{14, 0, 15}));
    EXPECT_EQ(one.silentChannels, (QList<int>{2}));
    const auto two = AutomaticGain::computeRows(2, enabled, peaks, t);
    EXPECT_EQ(two.rows, (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(two.silentChannels, (QList<int>{2}));
}

TEST(AutomaticGain, AnotherModeChangesNoRow) {
    const auto out = AutomaticGain::computeRows(3, {true, true}, {{0, 1}, {-1, 0}}, powersOfTwo());
    EXPECT_EQ(out.rows, (std::vector<int>{0, 0}));
}

} // namespace
