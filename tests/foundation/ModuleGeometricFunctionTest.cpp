/*
 * Checks two straight-line helpers on hand-worked cases: the coefficient divides the change in x
 * by the change in y, and the unknown y is interpolated on the line through two points.
 */
#include "ModuleGeometricFunction.h"

#include <gtest/gtest.h>

using namespace ModuleGeometricFunction;

// 400 is 100 / 0.25, the change in x over the change in y; swapping the two points still gives
// 400, and equal y values give 0.
TEST(ModuleGeometricFunction, AngularCoefficient) {
    const struct {
        double x1, y1, x2, y2, out;
    } cases[] = {
        {0, 0, 100, 0.25, 400}, {0, 0.25, 100, 0.25, 0}, {100, 0.25, 0, 0, 400}, {0, 0.5, 50, 0.25, -200}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(getAngularCoefficient(c.x1, c.y1, c.x2, c.y2), c.out);
}

// Worked case: 0.25 + (0 - 10) * 0.25 / 20 = 0.125. Equal x values give 0.
TEST(ModuleGeometricFunction, PointOnTheLine) {
    const struct {
        double x1, y1, x2, y2, x, out;
    } cases[] = {{10, 0.25, 30, 0.5, 0, 0.125},
                 {10, 0.25, 30, 0.5, 20, 0.375},
                 {10, 0.25, 10, 0.5, 0, 0},
                 {10, 0.25, 30, 0.5, 30, 0.5},
                 {-10, 1, 10, -1, 5, -0.5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(getUnkownY(c.x1, c.y1, c.x2, c.y2, c.x), c.out);
}
