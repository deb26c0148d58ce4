#include "RecordingStack.h"

#include <gtest/gtest.h>
#include <limits>

TEST(RecordingStack, FloorDivisionRoundsTowardsMinusInfinity) {
    struct Case {
        int64_t numerator, denominator, quotient;
    } cases[] = {{7, 2, 3},
                 {-7, 2, -4},
                 {-5, 5, -1},
                 {-1, 3, -1},
                 {0, 4, 0},
                 {-6, 3, -2},
                 {std::numeric_limits<int64_t>::min() + 1, 2, std::numeric_limits<int64_t>::min() / 2}};
    for (const Case &k : cases)
        EXPECT_EQ(RecordingStack::floorDivide(k.numerator, k.denominator), k.quotient) << k.numerator;
}

TEST(RecordingStack, CountsPerChannelAndGivesSumOrFloorAverage) {
    RecordingStack stack(3, 2);
    const std::vector<int32_t> a{-2, 3}, b{-3, 4};
    stack.add(1, a);
    stack.add(1, b);
    stack.add(2, a);
    EXPECT_EQ(stack.count(1), 2);
    EXPECT_EQ(stack.count(3), 0);
    std::vector<int32_t> out(2, 99);
    stack.result(1, true, out);
    EXPECT_EQ(out, (std::vector<int32_t>{-3, 3}));
    stack.result(1, false, out);
    EXPECT_EQ(out, (std::vector<int32_t>{-5, 7}));
    stack.result(2, true, out);
    EXPECT_EQ(out, a);
    stack.result(3, false, out);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 0}));
}

TEST(RecordingStack, SumsBeyond32BitsAreKept) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    RecordingStack stack(1, 1);
    const std::vector<int32_t> v{top};
    for (int i = 0; i < 4; ++i)
        stack.add(1, v);
    EXPECT_FALSE(stack.fits(false));
    EXPECT_TRUE(stack.fits(true));
    std::vector<int32_t> out(1);
    stack.result(1, true, out);
    EXPECT_EQ(out[0], top);
}
