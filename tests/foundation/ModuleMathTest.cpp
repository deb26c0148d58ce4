/*
 * Pins the numeric helpers to exact values: complex numbers and their conjugate, widening reals to
 * complex, zero padding before a transform, degree conversion with a fixed constant, and a base-10
 * logarithm built from natural logarithms. Bad input either throws a RuntimeError or, for the
 * logarithm, shows a box through the scripted dialogs and returns 0.
 */
#include "ModuleMath.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ModuleMath;

TEST(ModuleMath, ComplexStartsAtZeroAndConjugates) {
    const Complex zero;
    EXPECT_EQ(zero, (Complex{0, 0}));
    EXPECT_EQ(CConj(Complex{3, 4}), (Complex{3, -4}));
    EXPECT_EQ(CConj(Complex{-1, -2}), (Complex{-1, 2}));
}

TEST(ModuleMath, VectorToComplex) {
    const double values[] = {1.5, -2};
    const std::vector<Complex> expected = {{1.5, 0}, {-2, 0}};
    EXPECT_EQ(VectorToComplex(values), expected);
    EXPECT_THROW(VectorToComplex({}), ModuleError::RuntimeError);
}

TEST(ModuleMath, ZeroPaddingToAPowerOfTwo) {
    // The padded length is the next power of two at least as large, and never below 128: 129 gives
    // 256, while 128 and 1024 stay as they are.
    const struct {
        size_t in;
        size_t out;
    } cases[] = {{1, 128}, {100, 128}, {128, 128}, {129, 256}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto &c : cases) {
        std::vector<Complex> v(c.in);
        for (size_t i = 0; i < c.in; ++i)
            v[i] = Complex{double(i) + 1, -double(i)};
        VectorFFTZeroPadding(v);
        ASSERT_EQ(v.size(), c.out) << c.in;
        // Element i was built as {i + 1, -i}, so the last original element must still be {in, -(in
        // - 1)} after padding.
        EXPECT_EQ(v[c.in - 1], (Complex{double(c.in), -double(c.in - 1)}));
        for (size_t i = c.in; i < c.out; ++i)
            ASSERT_EQ(v[i], Complex{}) << i;
    }
    std::vector<Complex> empty;
    EXPECT_THROW(VectorFFTZeroPadding(empty), ModuleError::RuntimeError);
}

TEST(ModuleMath, DegreesToRadiansWithTheFifteenDigitConstant) {
    EXPECT_EQ(getAngleAsRadiant(90), 1.570796326794895);
    EXPECT_EQ(getAngleAsRadiant(180), 3.14159265358979);
    EXPECT_EQ(getAngleAsRadiant(0), 0);
    // The constant has only fifteen digits, so 180 degrees lands just below M_PI.
    EXPECT_LT(getAngleAsRadiant(180), M_PI);
}

TEST(ModuleMath, Log10IsTheRatioOfNaturalLogarithmsAndZeroAtZero) {
    EXPECT_EQ(Log10(0), 0);
    EXPECT_EQ(Log10(1), 0);
    EXPECT_EQ(Log10(400), std::log(400.0) / std::log(10.0));
    // The ratio, not the library's own base-10 logarithm: 1000 gives a hair under 3.
    EXPECT_EQ(Log10(1000), std::log(1000.0) / std::log(10.0));
    EXPECT_NEAR(Log10(0.3), std::log10(0.3), 1e-15);
}

TEST(ModuleMath, Log10OfANegativeNumberIsReportedAndGivesZero) {
    // With the box answered Ignore, the call returns 0 after exactly one box that names the
    // routine.
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_EQ(Log10(-2), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Routine: Log10")));
}
