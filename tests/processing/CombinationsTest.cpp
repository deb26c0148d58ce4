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

TEST(Combinations, ADifferenceBeyond32BitsAnywhereInAChannelIsTheOverflowError) {
    // Pairs at the edges of the 32-bit range, with the difference they make
    // (nothing when it does not fit), at every position of channels of many
    // lengths: the channel is worked in vector steps and a remainder.
    const struct {
        int32_t a, b;
        bool fits;
    } pairs[] = {{INT32_MIN, 0, true},         {INT32_MIN, 1, false},         {INT32_MIN, -1, true},
                 {INT32_MAX, 0, true},         {INT32_MAX, -1, false},        {INT32_MAX, 1, true},
                 {-1, INT32_MIN, true},        {0, INT32_MIN, false},         {0, -INT32_MAX, true},
                 {INT32_MIN, INT32_MIN, true}, {INT32_MAX, INT32_MIN, false}, {INT32_MIN, INT32_MAX, false},
                 {-2, INT32_MAX, false},       {-1, INT32_MAX, true}};
    for (size_t n : {size_t(1), size_t(3), size_t(4), size_t(8), size_t(9), size_t(17), size_t(33)}) {
        for (size_t at = 0; at < n; ++at) {
            for (const auto &p : pairs) {
                std::vector<int32_t> a(n), b(n);
                for (size_t k = 0; k < n; ++k) {
                    a[k] = static_cast<int32_t>(1000 * k) - 7;
                    b[k] = -static_cast<int32_t>(k);
                }
                a[at] = p.a;
                b[at] = p.b;
                std::vector<int32_t> out(n, 12345);
                if (!p.fits) {
                    EXPECT_FALSE(subtractTraces(a, b, out)) << n << " " << at;
                    EXPECT_THROW(differenceOfTraces(a, b, n), ModuleError::RuntimeError) << n << " " << at;
                    continue;
                }
                ASSERT_TRUE(subtractTraces(a, b, out)) << n << " " << at;
                for (size_t k = 0; k < n; ++k)
                    EXPECT_EQ(out[k], static_cast<int64_t>(a[k]) - b[k]) << n << " " << at << " " << k;
                EXPECT_EQ(differenceOfTraces(a, b, n), out);
            }
        }
    }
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
    // A gain that would take a sample beyond 32 bits (here 1.25, with the zero
    // line scaled too) is lowered until the largest magnitude is 2147483647,
    // on either side: the channel keeps its shape.
    std::vector<int32_t> huge{2000000000, 1};
    scaleToAmplitude(huge, -2000000000, 1e10);
    EXPECT_EQ(huge, (std::vector<int32_t>{2147483647, 1}));
    std::vector<int32_t> deep{-2000000000, 5, -3};
    scaleToAmplitude(deep, 2000000000, 1e10);
    EXPECT_EQ(deep, (std::vector<int32_t>{-2147483647, 5, -3}));
    // At the edge the largest sample is 2147483647 itself.
    std::vector<int32_t> edge{-1000, 1000, 0};
    scaleToAmplitude(edge, 0, 2.0 * 2147483647);
    EXPECT_EQ(edge, (std::vector<int32_t>{-2147483647, 2147483647, 0}));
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
