// The rectangles of the viewer's layout and the choice among them, as tables.

#include "ViewerLayout.h"
#include "ClassControls.h"

#include <gtest/gtest.h>

using ViewerLayout::Placement;
using ViewerLayout::Rect;

namespace {

// One row per numbered rectangle, each given at the designed size and at a larger size.
struct Row {
    int number;
    Rect atDesign;
    Rect grown; // the client area 1500 twips wider and 900 twips taller
};

// Left, top, width, height in twips. X1 = 465 and X2 = 1200 are the columns of
// the upright error strip and of the channel labels.
const Row kRows[] = {
    {0, {945, 945, 7665, 5175}, {945, 945, 9165, 6075}},
    {1, {945, 1485, 10455, 4635}, {945, 1485, 11955, 5535}},
    {2, {945, 945, 10455, 5175}, {945, 945, 11955, 6075}},
    {3, {90, 405, 8520, 5715}, {90, 405, 10020, 6615}},
    {4, {90, 405, 11310, 5715}, {90, 405, 12810, 6615}},
    {5, {1200, 405, 7410, 5715}, {1200, 405, 8910, 6615}},
    {6, {1200, 405, 10200, 5715}, {1200, 405, 11700, 6615}},
    {7, {465, 45, 8145, 6075}, {465, 45, 9645, 6975}},
    {8, {465, 45, 10935, 6075}, {465, 45, 12435, 6975}},
    {9, {945, 45, 7695, 285}, {945, 45, 9195, 285}},
    {10, {945, 45, 10455, 285}, {945, 45, 11955, 285}},
    {11, {90, 45, 8550, 285}, {90, 45, 10050, 285}},
    {12, {90, 45, 11310, 285}, {90, 45, 12810, 285}},
    {13, {90, 45, 285, 6075}, {90, 45, 285, 6975}},
    {14, {90, 405, 285, 5715}, {90, 405, 285, 6615}},
    {15, {3195, 405, 645, 195}, {3195, 405, 645, 195}},
    {16, {465, 405, 645, 195}, {465, 405, 645, 195}},
    {17, {1665, 1215, 645, 195}, {1665, 1215, 645, 195}},
    {18, {1665, 675, 645, 195}, {1665, 675, 645, 195}},
    {19, {465, 1215, 645, 195}, {465, 1215, 645, 195}},
    {20, {90, 1290, 765, 195}, {90, 1290, 765, 195}},
    {21, {90, 45, 765, 195}, {90, 45, 765, 195}},
};

} // namespace

// Stretching rectangles gain the extra size. Row 0 goes from 7665×5175 to 9165×6075: 1500 wider
// and 900 taller. Strips 9–12 only widen, 13–14 only grow taller, and 15–21 keep their size.
TEST(ViewerLayout, RectanglesAtTheDesignedSizeAndGrown) {
    const auto design = ViewerLayout::rectanglesFor(ViewerLayout::kDesignWidth, ViewerLayout::kDesignHeight);
    const auto grown =
        ViewerLayout::rectanglesFor(ViewerLayout::kDesignWidth + 1500, ViewerLayout::kDesignHeight + 900);
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(design[static_cast<size_t>(row.number)], row.atDesign);
        EXPECT_EQ(grown[static_cast<size_t>(row.number)], row.grown);
    }
}

TEST(ViewerLayout, ShrinkingNeverGivesANegativeSize) {
    // 1000×500 twips is far below the designed size, so the stretching rectangles would shrink
    // below zero.
    const auto tiny = ViewerLayout::rectanglesFor(1000, 500);
    for (const Rect &r : tiny) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
    }
    // Row 0 is clamped to 0×0 instead of going negative.
    EXPECT_EQ(tiny[0].width, 0);
    EXPECT_EQ(tiny[0].height, 0);
    EXPECT_EQ(tiny[15], (Rect{3195, 405, 645, 195})); // fixed ones stay
}

TEST(ViewerLayout, ChoiceOfRectanglesByDisplayState) {
    struct Case {
        bool alongX, qv, labels, stratigraphy;
        Placement expected;
    };
    // Each case gives five rectangle numbers. With channels along the X axis and QV on, the choice
    // ignores labels and stratigraphy and the third number is -1. Otherwise labels and
    // stratigraphy pick the first two numbers, for example no labels and no stratigraphy give 12
    // and 4.
    const Case cases[] = {
        // Channels along the horizontal axis.
        {true, true, true, true, {10, 1, -1, 17, 20}},
        {true, true, false, false, {10, 1, -1, 17, 20}},
        {true, false, true, true, {9, 0, 15, 18, 20}},
        {true, false, true, false, {10, 2, 15, 18, 20}},
        {true, false, false, true, {11, 3, 15, 18, 20}},
        {true, false, false, false, {12, 4, 15, 18, 20}},
        // Channels down the vertical axis, QV or not.
        {false, false, true, true, {14, 5, 16, 19, 21}},
        {false, true, true, false, {14, 6, 16, 19, 21}},
        {false, false, false, true, {13, 7, 16, 19, 21}},
        {false, true, false, false, {13, 8, 16, 19, 21}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.alongX << c.qv << c.labels << c.stratigraphy);
        EXPECT_EQ(ViewerLayout::placement(c.alongX, c.qv, c.labels, c.stratigraphy), c.expected);
    }
}

TEST(ViewerLayout, RegisteredInALayoutObjectTheyFollowItsResize) {
    ClassControls layout;
    layout.setParentFormDimensions(ViewerLayout::kDesignWidth, ViewerLayout::kDesignHeight);
    ViewerLayout::registerRectangles(layout, ViewerLayout::designedPlaces());
    // Through the layout object, row 7 goes from 8145×6075 to 8445×5925 (+300 wide, −150 tall).
    // Strip 9 only widens and strip 13 only shortens.
    layout.resize2(ViewerLayout::kDesignWidth + 300, ViewerLayout::kDesignHeight - 150);
    EXPECT_EQ(ViewerLayout::rectangle(layout, 7), (Rect{465, 45, 8445, 5925}));
    EXPECT_EQ(ViewerLayout::rectangle(layout, 9), (Rect{945, 45, 7995, 285}));
    EXPECT_EQ(ViewerLayout::rectangle(layout, 13), (Rect{90, 45, 285, 5925}));
    // A number never registered gives an empty Rect.
    EXPECT_EQ(ViewerLayout::rectangle(layout, 99), Rect{});
}

TEST(ViewerLayout, TracesMoveClearOfAStripAtTheirLeft) {
    const Rect traces{465, 45, 8145, 6075};
    struct Case {
        const char *what;
        Rect strip, expected;
    };
    // The strip's right edge is 360 + 780 = 1140, so the traces start at 1140 with width 8145 −
    // (1140 − 465) = 7470. A strip that only touches an edge leaves the traces unchanged. A strip
    // that reaches past their right end leaves a width of 1.
    const Case cases[] = {
        {"printed channel labels over the first columns", {360, 405, 780, 5715}, {1140, 45, 7470, 6075}},
        {"a strip ending where the traces begin", {90, 45, 375, 6075}, traces},
        {"a strip above the traces", {465, 0, 780, 45}, traces},
        {"a strip right of the traces", {8610, 45, 300, 6075}, traces},
        {"a strip wider than the traces", {0, 45, 9000, 100}, {9000, 45, 1, 6075}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewerLayout::rightOfStrip(traces, c.strip), c.expected) << c.what;
}
