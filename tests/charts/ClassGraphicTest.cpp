/*
 * Checks ClassGraphic, a chart that keeps a list of points and maps them between a value window
 * and a graphic (pixel) window. The tests cover: the default state; how a window with equal ends
 * is widened and announced through valueScaleChanged; windows fitted to the data; mapping with the
 * origin at the top-left or bottom-left; cut mode clamping x; behaviour on an empty chart; and the
 * lowest/highest trackers that start at one million. Further tests cover drawing to arrays and
 * onto a PictureBox, interpolation, the array round trip and the x grid values.
 */
#include "ClassGraphic.h"
#include "PictureBox.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

struct Window {
    double x1, x2, y1, y2;
};

// Flattens the chart's points to (x, y) pairs in list order, so a whole point list can be compared
// with one EXPECT_EQ.
std::vector<std::pair<double, double>> pointsOf(const ClassGraphic &g) {
    std::vector<std::pair<double, double>> out;
    for (const ClassPoint &p : g.points())
        out.emplace_back(p.xValue(), p.yValue());
    return out;
}

} // namespace

TEST(ClassGraphicTest, NewChartHasUnitWindowsAndEmptyTrackers) {
    ClassGraphic g;
    EXPECT_EQ(g.getGraphicRangeX1(), 0);
    EXPECT_EQ(g.getGraphicRangeX2(), 1);
    EXPECT_EQ(g.getValueRangeY1(), 0);
    EXPECT_EQ(g.getValueRangeY2(), 1);
    EXPECT_EQ(g.getNumberOfPoints(), 0);
    // The lowest tracker starts at 1000000 and the highest at -1000000, so only data below or
    // above those values replaces them.
    EXPECT_EQ(g.getLowestValueY(), 1000000);
    EXPECT_EQ(g.getHighestValueY(), -1000000);
    EXPECT_TRUE(g.isOriginToLeftTop());
    EXPECT_FALSE(g.isCutMode());
    // With both windows at 0..1 the mapping is the identity: 0.5 maps to 0.5.
    EXPECT_DOUBLE_EQ(g.getGraphicX(0.5), 0.5);
}

TEST(ClassGraphicTest, EqualValueEndsAreWidenedAndAnnounced) {
    ClassGraphic g;
    std::vector<std::tuple<double, double, double, double>> seen;
    QObject::connect(&g, &ClassGraphic::valueScaleChanged,
                     [&](double a, double b, double c, double d) { seen.emplace_back(a, b, c, d); });
    // Equal ends are widened by one: 3..3 becomes 3..4 and -2..-2 becomes -2..-1, and the signal
    // carries the widened window.
    g.setValueRanges(3, 3, -2, -2);
    EXPECT_EQ(g.getValueRangeX1(), 3);
    EXPECT_EQ(g.getValueRangeX2(), 4);
    EXPECT_EQ(g.getValueRangeY1(), -2);
    EXPECT_EQ(g.getValueRangeY2(), -1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_tuple(3.0, 4.0, -2.0, -1.0));
    // The signal is emitted even when the window is unchanged, so a listener cannot treat it as
    // meaning a change.
    g.setValueRanges(3, 4, -2, -1); // same window: announced again
    EXPECT_EQ(seen.size(), 2u);
    // Setting the graphic window or adding a point emits no valueScaleChanged, so the count stays
    // at 2.
    g.setGraphicRanges(0, 10, 0, 10);
    g.addPoint(1, 1);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ClassGraphicTest, CentredWindowsFromTheData) {
    ClassGraphic g;
    for (double x : {-2.0, 0.0, 5.0})
        g.addPoint(x, 7);
    // With x centred, the largest magnitude among -2, 0 and 5 gives -5..5; y is not centred, and
    // the constant 7 gives 7..7, widened to 7..8.
    g.setValueRangesToHighest2(true, false);
    EXPECT_EQ(g.getValueRangeX1(), -5);
    EXPECT_EQ(g.getValueRangeX2(), 5);
    EXPECT_EQ(g.getValueRangeY1(), 7);
    EXPECT_EQ(g.getValueRangeY2(), 8);
    // With the flag set, the lowest x reads -5, the centred window's end, not the data's -2.
    EXPECT_EQ(g.getLowestValueX(true), -5);
    EXPECT_EQ(g.getHighestValueX(false), 5);

    ClassGraphic zero;
    zero.addPoint(0, 0);
    zero.addPoint(0, 0);
    // All points at zero would centre to 0..0; here both axes become -1..1, not the 0..1 that
    // plain widening would give.
    zero.setValueRangesToHighest2(true, true);
    EXPECT_EQ(zero.getValueRangeX1(), -1);
    EXPECT_EQ(zero.getValueRangeX2(), 1);
    EXPECT_EQ(zero.getValueRangeY1(), -1);
    EXPECT_EQ(zero.getValueRangeY2(), 1);
}

TEST(ClassGraphicTest, GraphicRangeWithEqualEndsKeepsThePreviousOne) {
    ClassGraphic g;
    g.setGraphicRanges(5, 15, 1, 2);
    // Equal x ends are rejected, so x keeps 5..15, while the y ends in the same call still take
    // effect.
    g.setGraphicRanges(100, 100, 0, 50);
    EXPECT_EQ(g.getGraphicRangeX1(), 5);
    EXPECT_EQ(g.getGraphicRangeX2(), 15);
    EXPECT_EQ(g.getGraphicRangeY1(), 0);
    EXPECT_EQ(g.getGraphicRangeY2(), 50);
}

TEST(ClassGraphicTest, MappingForBothOrigins) {
    ClassGraphic g;
    g.setGraphicRanges(0, 200, 0, 100);
    g.setValueRanges(0, 10, 0, 1);
    // 5 of 0..10 over 0..200 gives 100; 0.25 of 0..1 over 0..100 gives 25 with the origin at the
    // top-left.
    EXPECT_DOUBLE_EQ(g.getGraphicX(5), 100);
    EXPECT_DOUBLE_EQ(g.getGraphicY(0.25), 25);
    // With the origin at the bottom-left, y is flipped: 100 - 25 = 75, and getYValue maps 75 back
    // to 0.25.
    g.setGraphicRanges2(0, 200, 0, 100, false);
    EXPECT_DOUBLE_EQ(g.getGraphicY(0.25), 75);
    EXPECT_DOUBLE_EQ(g.getYValue(75), 0.25);

    ClassGraphic h;
    // An offset graphic window adds its start: 400 + 5/10 x 200 = 500, and getXValue subtracts it
    // again.
    h.setGraphicRanges(400, 600, 0, 1);
    h.setValueRanges(0, 10, 0, 1);
    EXPECT_DOUBLE_EQ(h.getGraphicX(5), 500);
    EXPECT_DOUBLE_EQ(h.getXValue(500), 5);
}

TEST(ClassGraphicTest, CutModeClampsXOnly) {
    ClassGraphic g;
    g.setGraphicRanges(0, 200, 0, 100);
    g.setValueRanges(0, 10, 0, 1);
    g.setIsCutMode(true);
    // Cut mode clamps x into the graphic window: 15 would map to 300 and becomes 200, and -3 would
    // map to -60 and becomes 0.
    EXPECT_DOUBLE_EQ(g.getGraphicX(15), 200);
    EXPECT_DOUBLE_EQ(g.getGraphicX(-3), 0);
    double x1, y1, x2, y2;
    // The vertical grid line sits at the clamped x and spans the graphic y window, 0..100.
    g.drawGridX(15, x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, 200);
    EXPECT_DOUBLE_EQ(x2, 200);
    EXPECT_DOUBLE_EQ(y1, 0);
    EXPECT_DOUBLE_EQ(y2, 100);
    // y is not clamped: 3 maps to 300, beyond the window's 100.
    EXPECT_DOUBLE_EQ(g.getGraphicY(3), 300);
    g.drawGridY(0.5, x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 200);
    EXPECT_DOUBLE_EQ(y1, 50);
    g.setIsCutMode(false);
    // With cut mode off, 15 maps to 300 again.
    EXPECT_DOUBLE_EQ(g.getGraphicX(15), 300);
}

TEST(ClassGraphicTest, EmptyChart) {
    ClassGraphic g;
    // The outputs are pre-filled with 9 to show that draw on an empty chart leaves them untouched
    // while setting the count to 0.
    std::vector<double> gx{9}, gy{9};
    int n = -1;
    g.draw(gx, gy, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(gx, std::vector<double>{9});
    std::vector<std::vector<double>> arr{{1}};
    // With no points, getPoints returns false and leaves the array as it was.
    EXPECT_FALSE(g.getPoints(arr));
    EXPECT_EQ(arr.size(), 1u);
    // With no data, the window copies the untouched trackers, so x ends up reversed:
    // 1000000..-1000000.
    g.setValueRangesToHighest();
    EXPECT_EQ(g.getValueRangeX1(), 1000000);
    EXPECT_EQ(g.getValueRangeX2(), -1000000);
}

TEST(ClassGraphicTest, TrackersStartAtAMillion) {
    ClassGraphic g;
    // No x is below the starting tracker of 1000000, so the lowest x stays there while the highest
    // becomes 3000000.
    g.addPoint(2000000, 0);
    g.addPoint(3000000, 0);
    EXPECT_EQ(g.getLowestValueX(false), 1000000);
    EXPECT_EQ(g.getHighestValueX(false), 3000000);
}

TEST(ClassGraphicTest, DrawMapsEveryPoint) {
    ClassGraphic g;
    g.setGraphicRanges(0, 100, 0, 10);
    g.setValueRanges(0, 1, 0, 1);
    g.addPoint(0.5, 0.5);
    g.addPoint(1, 0);
    std::vector<double> gx, gy;
    int n = 0;
    // Each point is mapped in list order: (0.5, 0.5) gives (50, 5) and (1, 0) gives (100, 0).
    g.draw(gx, gy, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(gx, (std::vector<double>{50, 100}));
    EXPECT_EQ(gy, (std::vector<double>{5, 0}));
}

TEST(ClassGraphicTest, DrawOnPictureboxRoundsHalvesToEven) {
    PictureBox pb;
    pb.setPixelSize(10, 10);
    pb.setBackColor(Qt::white);
    pb.setScaleMode(PictureBox::vbPixels);
    ClassGraphic g;
    g.setGraphicRanges(0, 10, 0, 10);
    g.setValueRanges(0, 10, 0, 10);
    // The mapped coordinates are rounded half to even, so the repeated 2.5 lands on pixel 2 and
    // 3.5 on pixel 4.
    g.addPoint(2.5, 1); // x rounds to 2
    g.addPoint(2.5, 1);
    g.addPoint(3.5, 5); // x rounds to 4
    g.drawOnPicturebox(&pb);
    EXPECT_EQ(pb.image().pixel(2, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(pb.image().pixel(3, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pb.image().pixel(4, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(pb.image().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);

    // A chart with no points leaves the picture untouched.
    ClassGraphic empty;
    PictureBox blank;
    blank.setPixelSize(5, 5);
    blank.setBackColor(Qt::white);
    empty.drawOnPicturebox(&blank);
    EXPECT_EQ(blank.image().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ClassGraphicTest, InterpolWithWholeRatioRepeatsInnerPoints) {
    ClassGraphic g;
    g.addPoint(0, 0);
    g.addPoint(2, 4);
    g.addPoint(4, 0);
    // Segment 0..2 yields x 0, 1, 2 and segment 2..4 yields 2, 3, 4, so the shared point (2, 4)
    // appears twice.
    g.interpol(2);
    const std::vector<std::pair<double, double>> want{{0, 0}, {1, 2}, {2, 4}, {2, 4}, {3, 2}, {4, 0}};
    EXPECT_EQ(pointsOf(g), want);
}

TEST(ClassGraphicTest, InterpolWithFractionalRatioLosesSegmentEnds) {
    ClassGraphic g;
    g.addPoint(0, 0);
    g.addPoint(5, 5);
    // From 0..5 with 2.5 the points land at x 0, 2 and 4, and the end point (5, 5) is not kept.
    g.interpol(2.5);
    const std::vector<std::pair<double, double>> want{{0, 0}, {2, 2}, {4, 4}};
    EXPECT_EQ(pointsOf(g), want);
}

TEST(ClassGraphicTest, InterpolOnOnePointOrNoneAndTrackers) {
    ClassGraphic one;
    one.addPoint(3, 9);
    // A single point yields an empty list, yet the y tracker still holds 9.
    one.interpol(10);
    EXPECT_EQ(one.getNumberOfPoints(), 0);
    EXPECT_EQ(one.getHighestValueY(), 9); // still the old list
    ClassGraphic none;
    none.interpol(10);
    EXPECT_EQ(none.getNumberOfPoints(), 0);
    ClassGraphic two;
    two.addPoint(0, 0);
    two.addPoint(1, 1);
    // A ratio of zero keeps both points.
    two.interpol(0);
    EXPECT_EQ(two.getNumberOfPoints(), 2);
}

TEST(ClassGraphicTest, PointsArrayRoundTrip) {
    ClassGraphic g;
    g.addPoint(1, 10);
    g.addPoint(2, 20);
    std::vector<std::vector<double>> arr;
    // Row 0 holds the x values and row 1 the y values, in point order.
    ASSERT_TRUE(g.getPoints(arr));
    EXPECT_EQ(arr[0], (std::vector<double>{1, 2}));
    EXPECT_EQ(arr[1], (std::vector<double>{10, 20}));
    ClassGraphic h;
    h.addPoint(-100, 500);
    // h's own point (-100, 500) is replaced, and the trackers follow the new list: lowest x 1,
    // highest y 20.
    h.setPoints(arr);
    EXPECT_EQ(pointsOf(h), pointsOf(g));
    EXPECT_EQ(h.getLowestValueX(false), 1);
    EXPECT_EQ(h.getHighestValueY(), 20);
}

TEST(ClassGraphicTest, XGridValues) {
    ClassGraphic g;
    g.setValueRanges(-10, 10, 0, 1);
    // The values pair up mirrored around zero in steps of 2, from -0.0 and 0 out to ±10: 12 values
    // in all.
    EXPECT_EQ(g.getValuesOfXGrid(), (std::vector<double>{-0.0, 0, -2, 2, -4, 4, -6, 6, -8, 8, -10, 10}));
    // Here the values step by 0.378, and the tenth value is 1.512.
    g.setValueRanges(-1.89, 1.89, 0, 1);
    const std::vector<double> v = g.getValuesOfXGrid();
    ASSERT_EQ(v.size(), 10u);
    EXPECT_NEAR(v.back(), 1.512, 1e-12);
    // A window lying wholly below zero yields no grid values.
    g.setValueRanges(-3, -1, 0, 1);
    EXPECT_TRUE(g.getValuesOfXGrid().empty());
    g.setValueRanges(-1, 0, 0, 1);
    EXPECT_EQ(g.getValuesOfXGrid().size(), 2u); // a zero step still ends
}
