/*
 * Tests the static helpers of ModuleHV: number text formatting and parsing under point and comma
 * locales, logarithms, rounding, number order, ApplyBound, the index searches and the default
 * settings. Failures that go to the error box are caught with ScriptedDialogs. LocaleScope
 * switches the default locale for a test and restores it when it leaves scope.
 */
#include "ModuleHV.h"

#include "ModuleError.h"
#include "TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Switches the default locale for the life of the object.
class LocaleScope {
public:
    // The previous locale is captured in the initializer, before setDefault changes it.
    explicit LocaleScope(const QLocale &locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

const QLocale kItalian(QLocale::Italian, QLocale::Italy);

} // namespace

TEST(ModuleHV, DoubleToStringTable) {
    const struct {
        double value;
        int16_t decimals;
        bool fixed;
        const char *text;
    } cases[] = {{7, 2, false, "7"},
                 {2.5, 3, false, "2.5"},
                 {2.5, 3, true, "2.500"},
                 {0.004, 2, false, "0"},
                 {0.2, 6, false, "0.2"},
                 {50, 6, false, "50"},
                 {1.23456789, 6, false, "1.234568"},
                 {0.0000004, 6, false, "0"},
                 {-1.5, 3, false, "-1.5"},
                 {1.0 / 3.0, 20, false, "0.333333333333333"},
                 {2.6, -1, false, "3"},
                 {0.2, 15, false, "0.2"},
                 {2.5, 5, false, "2.5"},
                 {1e15, 6, false, "1.E+15"},
                 {999999999999999.0, 2, false, "999999999999999"},
                 {1.5e15, 3, false, "1.5E+15"},
                 {-2.25e20, 3, false, "-2.25E+20"}};
    // The cases show trailing zeros dropped unless fixed is set, and 0.004 at 2 decimals giving
    // "0". A negative decimals count rounds to a whole number (2.6 gives 3). From 1e15 up the text
    // switches to exponent form, while 999999999999999 stays plain.
    for (const auto &c : cases)
        EXPECT_EQ(ModuleHV::DoubleToString(c.value, c.decimals, c.fixed), QString::fromLatin1(c.text))
            << c.value << " " << c.decimals;
}

TEST(ModuleHV, NumberTextsKeepThePointUnderACommaLocale) {
    LocaleScope italian(kItalian);
    // The locale separator is a comma, yet the texts produced use a point, and parsing accepts
    // either separator.
    EXPECT_EQ(ModuleHV::GetDecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(ModuleHV::DoubleToString(2.5, 3, true), QStringLiteral("2.500"));
    EXPECT_EQ(ModuleHV::AdjustDecimalSeparator(QStringLiteral("1,5")), QStringLiteral("1.5"));
    const struct {
        const char *text;
        double value;
        int32_t whole;
    } cases[] = {{"2.5", 2.5, 2}, {"2,5", 2.5, 2}, {"3.5", 3.5, 4}, {"12.6", 12.6, 13},
                 {"", 0, 0},      {"abc", 0, 0},   {" 7 ", 7, 7},   {"-0,25", -0.25, 0}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(ModuleHV::StringToDouble(QString::fromLatin1(c.text)), c.value) << c.text;
        // StringToLong sends ties to even (2.5 gives 2, 3.5 gives 4). Empty or unreadable text
        // gives 0, and surrounding spaces are ignored.
        EXPECT_EQ(ModuleHV::StringToLong(QString::fromLatin1(c.text)), c.whole) << c.text;
    }
}

TEST(ModuleHV, NumberReadingUnderAPointLocale) {
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ModuleHV::GetDecimalSeparator(), QStringLiteral("."));
    EXPECT_DOUBLE_EQ(ModuleHV::StringToDouble(QStringLiteral("0.5")), 0.5);
    // A value past the 32-bit range gives 0.
    EXPECT_EQ(ModuleHV::StringToLong(QStringLiteral("99999999999")), 0); // beyond 32 bits
    // The checked form returns an empty optional for unreadable text and accepts an exponent.
    EXPECT_FALSE(ModuleHV::StringToDoubleChecked(QStringLiteral("x1")).has_value());
    EXPECT_DOUBLE_EQ(ModuleHV::StringToDoubleChecked(QStringLiteral("1.5e-01")).value_or(0), 0.15);
}

TEST(ModuleHV, LogarithmsRoundingAndOrder) {
    // Log10(0) gives 0, while Log2(0) throws RuntimeError.
    EXPECT_EQ(ModuleHV::Log10(0), 0);
    EXPECT_DOUBLE_EQ(ModuleHV::Log10(100), 2);
    EXPECT_DOUBLE_EQ(ModuleHV::Log2(8), 3);
    EXPECT_THROW(ModuleHV::Log2(0), ModuleError::RuntimeError);
    EXPECT_EQ(ModuleHV::Ceiling(2.1), 3);
    EXPECT_EQ(ModuleHV::Ceiling(-2.1), -2);
    EXPECT_EQ(ModuleHV::Floor(-2.1), -3);
    const struct {
        double x;
        int32_t order;
    } orders[] = {{1, 0}, {2, 1}, {10, 1}, {11, 2}, {0.5, 0}, {0.05, -1}, {0, 0}, {-5, 0}};
    // The order is log10(x) rounded up: 11 gives 2 and 0.05 gives -1. Zero and negative inputs
    // give 0.
    for (const auto &c : orders)
        EXPECT_EQ(ModuleHV::GetNumberOrder(c.x), c.order) << c.x;
}

TEST(ModuleHV, LogarithmOfANegativeNumberGoesToTheErrorBoxAndGivesZero) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(5); // Ignore
    // A negative argument shows one message naming the routine, and once it is answered with
    // Ignore the result is 0.
    EXPECT_EQ(ModuleHV::Log10(-1), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown().front().text.contains(QStringLiteral("Routine: Log10")));
}

TEST(ModuleHV, ApplyBoundMovesOutwardWithHalfAStepOfMargin) {
    const struct {
        double value;
        int32_t step;
        bool upper;
        double out;
    } cases[] = {{12, 5, true, 15},  {13, 5, true, 20},    {15, 5, true, 20},    {12, 5, false, 5},
                 {13, 5, false, 10}, {10, 5, false, 5},    {4.3, 10, true, 10},  {6, 10, true, 20},
                 {19, 10, true, 30}, {70.2, 10, true, 80}, {20.1, 10, false, 10}};
    // An upper bound adds half a step and rounds up to a step: 12 with step 5 gives 14.5 and so
    // 15, and 15 gives 17.5 and so 20. A lower bound subtracts half a step and rounds down: 10
    // gives 7.5 and so 5.
    for (const auto &c : cases) {
        double v = c.value;
        ModuleHV::ApplyBound(v, c.step, c.upper);
        EXPECT_EQ(v, c.out) << c.value << " " << c.step << " " << c.upper;
    }
}

TEST(ModuleHV, IndexSearches) {
    const std::vector<double> a = {0, 10, 20};
    const struct {
        double x;
        int32_t closest, previous, next;
    } cases[] = {{1, 0, 0, 1},  {14, 1, 1, 2}, {16, 2, 1, 2}, {-3, 0, 0, 0}, {25, 2, 2, 2}, {5, 1, 0, 1},
                 {15, 1, 1, 2}, {10, 1, 1, 2}, {-1, 0, 0, 0}, {20, 2, 2, 2}, {0, 0, 0, 1}};
    // On {0, 10, 20}, previous is the last index whose value is at most x, and next is the index
    // after it. Both clamp at the ends, so -3 gives 0 and 0, and 25 gives 2 and 2. Ties at 5 and
    // at 15 both give 1 as closest.
    for (const auto &c : cases) {
        EXPECT_EQ(ModuleHV::FindClosestIndex(c.x, a), c.closest) << c.x;
        EXPECT_EQ(ModuleHV::FindPreviousIndex(c.x, a), c.previous) << c.x;
        EXPECT_EQ(ModuleHV::FindNextIndex(c.x, a), c.next) << c.x;
    }
    // On a long axis the pair always brackets the value.
    std::vector<double> bins(512);
    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] = k * 100.0 / 1024;
    // With 100/1024 Hz spacing, bins[2] is about 0.195 and is at most 0.2.
    EXPECT_EQ(ModuleHV::FindPreviousIndex(0.2, bins), 2);
    EXPECT_EQ(ModuleHV::FindNextIndex(50, bins), 511);
    for (double x = 0.05; x < 49.9; x *= 1.37) {
        const int32_t p = ModuleHV::FindPreviousIndex(x, bins);
        EXPECT_LE(bins[static_cast<size_t>(p)], x);
        EXPECT_GT(bins[static_cast<size_t>(p) + 1], x);
        EXPECT_EQ(ModuleHV::FindNextIndex(x, bins), p + 1);
    }
}

TEST(ModuleHV, SearchOnAnEmptyArrayGoesToTheErrorBox) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(5);
    // An empty array reports through the error box and returns 0.
    EXPECT_EQ(ModuleHV::FindClosestIndex(1, std::vector<double>{}), 0);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(ModuleHV, DefaultSettings) {
    const HVSettings s = ModuleHV::defaultSettings();
    EXPECT_EQ(s.FreqMin, 0.2);
    EXPECT_EQ(s.FreqMax, 50);
    EXPECT_EQ(s.Points, 100);
    EXPECT_EQ(s.Windowing, 1);
    EXPECT_EQ(s.WindowingWidth, 5);
    EXPECT_EQ(s.SmoothingBandwidth, 40);
    EXPECT_EQ(s.Correct, 0);
    // The sums check all five display flags together and all three manual-range switches together.
    EXPECT_EQ(s.ShowHV + s.ShowDevs + s.ShowH + s.ShowV + s.Split, 5);
    EXPECT_EQ(s.FreqMan + s.HVMan + s.AvgMan, 0);
}
