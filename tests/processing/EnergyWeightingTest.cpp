/*
 * Tests for the energy weighting helpers: getReflected, getInverted and reflectInPlace. For a
 * constant trace of n samples equal to c, the expected magnitude at index i is 500·(i+1)/n·c. Even
 * indices come out negative and odd indices positive. Input sign makes no difference to the
 * result, and results beyond 32 bits saturate.
 */
#include "EnergyWeighting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

TEST(EnergyWeighting, ZerosAndSingleSamples) {
    EXPECT_EQ(getReflected(std::vector<int32_t>(5, 0)), std::vector<int32_t>(5, 0));
    // A single sample sits at index 0, so it comes out negative whatever its sign: 500 × 7 = 3500,
    // giving -3500.
    EXPECT_EQ(getReflected(std::vector<int32_t>{7}), std::vector<int32_t>{-3500});
    EXPECT_EQ(getReflected(std::vector<int32_t>{-7}), std::vector<int32_t>{-3500});
    EXPECT_EQ(getReflected(std::vector<int32_t>{0}), std::vector<int32_t>{0});
    EXPECT_TRUE(getReflected(std::vector<int32_t>{}).empty());
}

TEST(EnergyWeighting, OnlyTheLastSampleCarriesEnergy) {
    EXPECT_EQ(getReflected(std::vector<int32_t>{0, 0, 0, 9}), (std::vector<int32_t>{0, 0, 0, 4500}));
    EXPECT_EQ(getReflected(std::vector<int32_t>{0, 0, 9}), (std::vector<int32_t>{0, 0, -4500}));
}

TEST(EnergyWeighting, ConstantTraceGrowsLinearly) {
    const int n = 1000, c = 20;
    const auto y = getReflected(std::vector<int32_t>(n, c));
    for (int i = 0; i < n; ++i) {
        const double w = 500.0 * (i + 1) / n * c;
        EXPECT_NEAR(std::abs(y[i]), w, 1e-5 * w + 0.5) << i;
        // The sign alternates: negative at even indices and positive at odd ones, so for odd n the
        // last sample is positive.
        EXPECT_EQ(y[i] < 0, i % 2 == 0) << i;
    }
    EXPECT_EQ(y[n - 1], 500 * c);
}

TEST(EnergyWeighting, SignDoesNotMatterAndOverflowSaturates) {
    const std::vector<int32_t> x{3, -8, 100, -2, 55, 0, 17};
    EXPECT_EQ(getReflected(getInverted(x)), getReflected(x));
    EXPECT_EQ(getInverted(x), (std::vector<int32_t>{-3, 8, -100, 2, -55, 0, -17}));
    // Negating INT32_MIN has no 32-bit result, and the test expects it back unchanged.
    EXPECT_EQ(getInverted(std::vector<int32_t>{INT32_MIN}), std::vector<int32_t>{INT32_MIN});

    const auto big = getReflected(std::vector<int32_t>{1, 2000000000});
    EXPECT_EQ(big[1], 2147483647);
    const auto minimum = getReflected(std::vector<int32_t>{INT32_MIN});
    // At index 0 the magnitude saturates to 2147483647 and is then negated, so it never reaches
    // INT32_MIN.
    EXPECT_EQ(minimum[0], -2147483647);

    std::vector<int32_t> inPlace = x;
    reflectInPlace(inPlace);
    EXPECT_EQ(inPlace, getReflected(x));
}
