#include "Combinations.h"
#include "ModuleError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

TEST(Combinations, InterleaveAndDifference) {
    const std::vector<int32_t> a{1, 2, 3}, b{10, 20, 30, 40};
    EXPECT_EQ(interleaveTraces(a, b, 3), (std::vector<int32_t>{1, 10, 2, 20, 3, 30}));
    EXPECT_EQ(differenceOfTraces(a, b, 3), (std::vector<int32_t>{-9, -18, -27}));
    EXPECT_THROW(interleaveTraces(a, b, 4), ModuleError::RuntimeError);
    EXPECT_EQ(differenceOfTraces(std::vector<int32_t>{INT32_MAX}, std::vector<int32_t>{1}, 1)[0],
              INT32_MAX - 1);
    EXPECT_THROW(differenceOfTraces(std::vector<int32_t>{INT32_MAX}, std::vector<int32_t>{-1}, 1),
                 ModuleError::RuntimeError);
    EXPECT_THROW(differenceOfTraces(std::vector<int32_t>{INT32_MIN}, std::vector<int32_t>{1}, 1),
                 ModuleError::RuntimeError);
}

TEST(Combinations, ScaleToAmplitude) {
    // Deviations -250 .. +400 from the zero line 100, amplitude 1000: g = 1.25.
    std::vector<int32_t> s{100 - 250, 100 + 400, 100, 101};
    scaleToAmplitude(s, 100, 1000);
    EXPECT_EQ(s, (std::vector<int32_t>{-188, 625, 125, 126})); // -187.5 -> -188, 126.25 -> 126
    // A channel on its zero line keeps g = 1.
    std::vector<int32_t> flat{7, 7, 7};
    scaleToAmplitude(flat, 7, 1000);
    EXPECT_EQ(flat, (std::vector<int32_t>{7, 7, 7}));
    // The larger magnitude is the negative one.
    std::vector<int32_t> neg{-500, 100};
    scaleToAmplitude(neg, 0, 100);
    EXPECT_EQ(neg, (std::vector<int32_t>{-50, 10}));
    std::vector<int32_t> huge{2000000000, 1};
    const auto before = huge;
    EXPECT_THROW(scaleToAmplitude(huge, -2000000000, 1e10), ModuleError::RuntimeError);
    EXPECT_EQ(huge, before);
}

TEST(Combinations, ScaleToAmplitudeRescalesEverySampleAsItsDefinitionReads) {
    // Against the rescaling sample by sample: the deviations' extremes from
    // 30000 and -30000 on, g from the larger one, each value rounded half to
    // even. Noise, halves, zero lines off the samples and a channel within
    // the starting extremes.
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0, 1e6);
    for (int round = 0; round < 40; ++round) {
        std::vector<int32_t> s(static_cast<size_t>(1 + round * 37));
        for (int32_t &v : s)
            v = static_cast<int32_t>(round % 4 == 3 ? noise(gen) / 1e3 : noise(gen));
        const double zero = round % 5 == 0 ? 0.0 : noise(gen) / (round % 3 + 1) + 0.5;
        const double amplitude = round % 7 == 0 ? 3 : 1e6 * (round + 1) / 7.0;
        double lo = 30000.0, hi = -30000.0;
        for (const int32_t v : s) {
            lo = std::min(lo, v - zero);
            hi = std::max(hi, v - zero);
        }
        const double g = std::abs(hi) >= std::abs(lo) ? (hi == 0.0 ? 1.0 : amplitude / std::abs(hi) / 2.0)
                                                      : (lo == 0.0 ? 1.0 : amplitude / std::abs(lo) / 2.0);
        std::vector<int32_t> expected;
        for (const int32_t v : s)
            expected.push_back(static_cast<int32_t>(std::nearbyint(v * g)));
        scaleToAmplitude(s, zero, amplitude);
        ASSERT_EQ(s, expected) << round;
    }
}
