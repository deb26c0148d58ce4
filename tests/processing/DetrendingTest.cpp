/*
 * Checks polynomial detrending. calculateTrend fits a trend of the given degree, and
 * detrendChannel subtracts it from an integer channel. A failure shows one message through the
 * scripted dialogs and leaves the data untouched. The matrix helpers are checked on a 2 by 2 case.
 */
#include "Detrending.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

TEST(Detrending, StraightLineLeavesZeros) {
    std::vector<int32_t> line(500);
    for (int j = 0; j < 500; ++j)
        line[j] = 1000 - 37 * j;
    // A degree-1 fit reproduces 1000 - 37 j exactly, so every residual is zero.
    ASSERT_TRUE(detrendChannel(line, 1));
    for (int32_t v : line)
        EXPECT_EQ(v, 0);
}

TEST(Detrending, QuadraticTrendOfDegreeTwo) {
    std::vector<double> y(300);
    for (int j = 0; j < 300; ++j)
        y[j] = 5.0 + 0.25 * j - 0.01 * j * j;
    std::vector<double> trend;
    ASSERT_TRUE(calculateTrend(y, 2, trend));
    for (int j = 0; j < 300; ++j)
        EXPECT_NEAR(trend[j], y[j], 1e-6);
}

TEST(Detrending, DegreeBelowOneShowsTheMessage) {
    testsupport::ScriptedDialogs dialogs;
    std::vector<int32_t> s{1, 2, 3, 4};
    const auto before = s;
    EXPECT_FALSE(detrendChannel(s, 0));
    EXPECT_FALSE(detrendChannel(s, -2));
    EXPECT_EQ(s, before);
    // One message is shown per failed call.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Error calculating trend.\r\nError #9 - Subscript out of "
                             "range.\r\nTry to reduce the fitting polynomial degree."));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly);
}

TEST(Detrending, PowerSumsBeyondTheDoubleRangeFail) {
    testsupport::ScriptedDialogs dialogs;
    std::vector<double> y(1000, 1.0), trend{42};
    // Degree 60 needs sums of j to the power 120, and 999^120 is beyond the double range.
    EXPECT_FALSE(calculateTrend(y, 60, trend)); // 999^120 overflows
    EXPECT_EQ(trend, std::vector<double>{42});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(
        QStringLiteral("Error calculating trend.\r\nError #6 - Overflow.")));
}

TEST(Detrending, MatrixRoutines) {
    const Matrix a{{4, 7}, {2, 6}};
    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is 6, -7, -2, 4 over 10.
    const Matrix inv = MxInverse(a);
    EXPECT_NEAR(inv[0][0], 0.6, 1e-15);
    EXPECT_NEAR(inv[0][1], -0.7, 1e-15);
    EXPECT_NEAR(inv[1][0], -0.2, 1e-15);
    EXPECT_NEAR(inv[1][1], 0.4, 1e-15);
    EXPECT_EQ(a, (Matrix{{4, 7}, {2, 6}})); // argument unchanged
    // Row by column: 4 + 14 = 18 and 2 + 12 = 14.
    EXPECT_EQ(MxMultiplyCV(a, {1, 2}), (std::vector<double>{18, 14}));
    // No pivot search: a zero on the diagonal is a division by zero.
    EXPECT_THROW(MxInverse(Matrix{{0, 1}, {1, 0}}), ModuleError::RuntimeError);
}
