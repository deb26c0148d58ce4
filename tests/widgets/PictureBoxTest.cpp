/*
 * Tests PictureBox, a drawing surface backed by an image, with scale modes, a current position,
 * text output, flood fills and overlays, plus the VbColor conversions and the key and mouse
 * mapping. The fixture gives each test a white 100 by 50 picture measured in pixels. Many tests
 * compare a batch call (polyline, lines, polylineRuns) with the same segments drawn one at a time
 * through line, or with QPainter drawing the same line. They require pixel-identical images, so
 * any change to rasterizing or clipping must keep the two paths in step.
 */
#include "PictureBox.h"
#include "VbColor.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// Forces the alpha byte to opaque so a pixel compares equal to the qRgb constants below whatever
// alpha the image stores.
QRgb px(const PictureBox &pb, int x, int y) {
    return pb.image().pixel(x, y) | 0xFF000000u;
}

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);

class PictureBoxTest : public ::testing::Test {
protected:
    // The background is set after the size, and setting it clears the picture, so the whole image
    // starts white. Pixel scale makes drawing coordinates the same as image pixels.
    void SetUp() override {
        pb.setPixelSize(100, 50);
        pb.setBackColor(Qt::white);
        pb.setScaleMode(PictureBox::vbPixels);
    }
    PictureBox pb;
};

} // namespace

// The drawing survives a resize: the pixel at (10, 10) stays red, and only the new strip beyond
// 100 by 50 is painted with the background.
TEST_F(PictureBoxTest, ImageFollowsTheWidgetSizeAndKeepsItsDrawing) {
    EXPECT_EQ(pb.image().size(), QSize(100, 50));
    pb.pset(10, 10, Qt::red);
    pb.setPixelSize(120, 60);
    EXPECT_EQ(pb.image().size(), QSize(120, 60));
    EXPECT_EQ(px(pb, 10, 10), red);
    EXPECT_EQ(px(pb, 110, 55), white); // grown area takes the background colour
}

TEST_F(PictureBoxTest, LineDrawsBothEndPixels) {
    // Both end points are inclusive: x = 10 through 20 gives 11 black pixels, and the neighbours
    // at 9 and 21 stay white.
    pb.line(10, 5, 20, 5, Qt::black);
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(px(pb, x, 5), black) << x;
    EXPECT_EQ(px(pb, 9, 5), white);
    EXPECT_EQ(px(pb, 21, 5), white);
    pb.line(3, 3, 8, 13, Qt::black);
    EXPECT_EQ(px(pb, 3, 3), black);
    EXPECT_EQ(px(pb, 8, 13), black);
    // After a line, the current position is its end point.
    EXPECT_EQ(pb.currentX(), 8);
    EXPECT_EQ(pb.currentY(), 13);
}

TEST_F(PictureBoxTest, ZeroLengthLineSetsOnePixel) {
    pb.line(4, 4, 4, 4, Qt::red);
    EXPECT_EQ(px(pb, 4, 4), red);
    EXPECT_EQ(px(pb, 5, 4), white);
}

TEST_F(PictureBoxTest, FilledBoxCoversBothCornersInclusive) {
    // The corners are inclusive on both sides: columns 61 through 79 and rows 2 through 9, with
    // every pixel just outside left white.
    pb.box(61, 2, 79, 9, Qt::blue, true);
    EXPECT_EQ(px(pb, 61, 2), blue);
    EXPECT_EQ(px(pb, 79, 9), blue);
    EXPECT_EQ(px(pb, 70, 5), blue);
    EXPECT_EQ(px(pb, 60, 5), white);
    EXPECT_EQ(px(pb, 80, 5), white);
    EXPECT_EQ(px(pb, 70, 1), white);
    EXPECT_EQ(px(pb, 70, 10), white);
}

TEST_F(PictureBoxTest, OutlineBoxLeavesTheInsideWhenTheFillIsTransparent) {
    // With the default transparent fill, only the edge is drawn in the colour passed in.
    pb.box(10, 10, 20, 20, Qt::black, false);
    EXPECT_EQ(px(pb, 10, 10), black);
    EXPECT_EQ(px(pb, 20, 20), black);
    EXPECT_EQ(px(pb, 20, 10), black);
    EXPECT_EQ(px(pb, 15, 15), white);
    // With a solid fill style the inside takes the fill colour, while the edge keeps the colour
    // passed to box.
    pb.setFillStyle(PictureBox::vbFSSolid);
    pb.setFillColor(Qt::red);
    pb.box(30, 10, 40, 20, Qt::black, false);
    EXPECT_EQ(px(pb, 35, 15), red);
    EXPECT_EQ(px(pb, 30, 15), black);
}

TEST_F(PictureBoxTest, PointReadsBackBgrAndMinusOneOutside) {
    pb.pset(5, 6, QColor(1, 2, 3));
    // point returns the colour as a BGR integer, the same form VbColor::rgb builds; x = 100 is one
    // past the last column, so it counts as outside, like -1.
    EXPECT_EQ(pb.point(5, 6), VbColor::rgb(1, 2, 3));
    EXPECT_EQ(pb.point(-1, 0), -1);
    EXPECT_EQ(pb.point(100, 0), -1);
}

TEST_F(PictureBoxTest, ClsFillsWithBackColourAndResetsThePosition) {
    pb.line(0, 0, 50, 20, Qt::black);
    pb.cls();
    EXPECT_EQ(px(pb, 25, 10), white);
    EXPECT_EQ(pb.currentX(), 0);
    EXPECT_EQ(pb.currentY(), 0);
}

// Twips are 15 per pixel: the 100 by 50 picture measures 1500 by 750, and pset at (150, 300) lands
// on pixel (10, 20).
TEST_F(PictureBoxTest, TwipsAreFifteenPerPixel) {
    pb.setScaleMode(PictureBox::vbTwips);
    EXPECT_DOUBLE_EQ(pb.scaleWidth(), 1500);
    EXPECT_DOUBLE_EQ(pb.scaleHeight(), 750);
    pb.pset(150, 300, Qt::red);
    EXPECT_EQ(px(pb, 10, 20), red);
    EXPECT_DOUBLE_EQ(pb.toPixelX(150), 10);
}

TEST_F(PictureBoxTest, UserScaleMapsCornersAndMayRunUpwards) {
    // Left 0, top 10, right 10, bottom 0 gives a width of 10 and a height of -10. toPixelX(5) = 5
    // / 10 * 100 = 50, and fromPixelY(25) = 10 - 25 / 50 * 10 = 5.
    pb.scale(0, 10, 10, 0); // y grows upwards
    EXPECT_EQ(pb.scaleMode(), PictureBox::vbUser);
    EXPECT_DOUBLE_EQ(pb.scaleHeight(), -10);
    EXPECT_DOUBLE_EQ(pb.toPixelX(5), 50);
    EXPECT_DOUBLE_EQ(pb.toPixelY(10), 0);
    EXPECT_DOUBLE_EQ(pb.toPixelY(0), 50);
    EXPECT_DOUBLE_EQ(pb.fromPixelY(25), 5);
    // Returning to pixels resets the origin to 0. Setting only scaleLeft then switches to a user
    // scale that keeps the 100-unit width, so x = 0 maps to pixel 10.
    pb.setScaleMode(PictureBox::vbPixels);
    EXPECT_DOUBLE_EQ(pb.scaleLeft(), 0);
    pb.setScaleLeft(-10);
    EXPECT_EQ(pb.scaleMode(), PictureBox::vbUser);
    EXPECT_DOUBLE_EQ(pb.scaleWidth(), 100);
    EXPECT_DOUBLE_EQ(pb.toPixelX(0), 10);
    // resetScale goes back to twips, the default scale, not to the pixel mode the fixture set.
    pb.resetScale();
    EXPECT_EQ(pb.scaleMode(), PictureBox::vbTwips);
}

TEST_F(PictureBoxTest, PrintPlacesTextAtCurrentPositionAndMovesDown) {
    pb.setForeColor(Qt::black);
    pb.setCurrentX(40);
    pb.setCurrentY(10);
    pb.print(QStringLiteral("W"));
    const QImage &img = pb.image();
    // Finds the top-left corner of every non-white pixel. The glyph may start up to two pixels
    // right of the current x because of the font's side bearing.
    int minX = 1000, minY = 1000;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    EXPECT_GE(minX, 40);
    EXPECT_LE(minX, 42);
    EXPECT_GE(minY, 10);
    EXPECT_LT(minY, 10 + pb.textHeight(QStringLiteral("W")));
    // A print that ends the line returns x to 0 and moves y down by one text height.
    EXPECT_DOUBLE_EQ(pb.currentX(), 0);
    EXPECT_DOUBLE_EQ(pb.currentY(), 10 + pb.textHeight(QStringLiteral("W")));
    pb.setCurrentX(5);
    // With false the line stays open: y is kept and x advances by the text width, 5 +
    // textWidth("ab").
    pb.print(QStringLiteral("ab"), false);
    EXPECT_DOUBLE_EQ(pb.currentX(), 5 + pb.textWidth(QStringLiteral("ab")));
}

TEST_F(PictureBoxTest, TextSizesFollowTheScale) {
    const double w = pb.textWidth(QStringLiteral("Frequency"));
    const double h = pb.textHeight(QStringLiteral("Frequency"));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // A CRLF makes two lines, so the height doubles. Widths scale with the mode: one pixel is 15
    // twips.
    EXPECT_DOUBLE_EQ(pb.textHeight(QStringLiteral("a\r\nb")), 2 * h);
    pb.setScaleMode(PictureBox::vbTwips);
    EXPECT_DOUBLE_EQ(pb.textWidth(QStringLiteral("Frequency")), 15 * w);
}

TEST_F(PictureBoxTest, TextWidthsFollowTheFontAndTheDensity) {
    // Each width as a fresh measure of the font gives it, also after the font,
    // its size or the density changed since the same text was measured.
    const QString text = QStringLiteral("Channel 12: 345.5 m");
    // Measures with the image as the paint device, so the result depends on the picture's
    // resolution, not only on the font; pixelsToWidth converts the pixels into scale units.
    const auto measured = [&](const PictureBox &b) {
        const QFontMetrics fm(b.font(), &b.image());
        return b.pixelsToWidth(fm.horizontalAdvance(text));
    };
    EXPECT_DOUBLE_EQ(pb.textWidth(text), measured(pb));
    pb.setFontSize(16);
    EXPECT_DOUBLE_EQ(pb.textWidth(text), measured(pb));
    pb.setFontBold(true);
    EXPECT_DOUBLE_EQ(pb.textWidth(text), measured(pb));
    pb.setFontName(QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(pb.textWidth(text), measured(pb));
    const double screen = pb.textWidth(text);
    // 300 dpi against the default 96 is more than three times the pixels for the same text, which
    // is why the width must at least double.
    pb.setPixelDensity(300);
    EXPECT_DOUBLE_EQ(pb.textWidth(text), measured(pb));
    EXPECT_GT(pb.textWidth(text), 2 * screen);
}

TEST_F(PictureBoxTest, FontNamesOfTheWindowsMapToDefaultFamilies) {
    // Both spellings of the sans serif family must map to the same result, a known family such as
    // Arial passes through unchanged, and Courier New maps to a non-empty name.
    EXPECT_EQ(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")),
              PictureBox::mapFontFamily(QStringLiteral("Microsoft Sans Serif")));
    EXPECT_NE(PictureBox::mapFontFamily(QStringLiteral("Courier New")), QString());
    EXPECT_EQ(PictureBox::mapFontFamily(QStringLiteral("Arial")), QStringLiteral("Arial"));
}

TEST_F(PictureBoxTest, TimesNewRomanTakesTheMetricCompatibleSerifWhenInstalled) {
    const QString serif = PictureBox::mapFontFamily(QStringLiteral("Times New Roman"));
    // The expected result depends on the fonts installed on the machine running the test.
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Serif")))
        EXPECT_EQ(serif, QStringLiteral("Liberation Serif"));
    else
        EXPECT_EQ(serif, QStringLiteral("Times New Roman"));
}

TEST_F(PictureBoxTest, APrintDensityScalesUnitsAndFonts) {
    PictureBox screen, page;
    // Both pictures get the same font and millimetre scale; only the page's density is changed
    // afterwards.
    for (PictureBox *b : {&screen, &page}) {
        b->setFontName(QStringLiteral("Times New Roman"));
        b->setFontSize(12);
        b->setScaleMode(PictureBox::vbMillimeters);
    }
    page.setPixelDensity(200);
    EXPECT_DOUBLE_EQ(page.pixelDensity(), 200);
    EXPECT_DOUBLE_EQ(screen.pixelDensity(), 96);
    // Each picture is 1 inch square in pixels at its own density (96 at 96 dpi, 200 at 200 dpi),
    // so both measure 25.4 mm.
    screen.setPixelSize(96, 96);
    page.setPixelSize(200, 200);
    // One inch either way.
    EXPECT_NEAR(screen.scaleWidth(), 25.4, 1e-9);
    EXPECT_NEAR(page.scaleWidth(), 25.4, 1e-9);
    EXPECT_NEAR(page.toPixelX(25.4), 200, 1e-9);
    // The same text is as long on paper at either density (within a pixel of the screen).
    const QString text = QStringLiteral("Survey information");
    // 25.4 / 96 mm is one screen pixel, so the text may differ by two screen pixels in either
    // size.
    EXPECT_NEAR(page.textWidth(text), screen.textWidth(text), 25.4 / 96 * 2);
    EXPECT_NEAR(page.textHeight(text), screen.textHeight(text), 25.4 / 96 * 2);
}

TEST_F(PictureBoxTest, FloodFillStopsAtItsBorder) {
    pb.box(10, 10, 30, 30, Qt::blue, false);
    // Fills from the seed outward until it meets pixels of the border colour, here the blue
    // outline from 10 to 30.
    pb.floodFill(20, 20, Qt::black, Qt::blue);
    EXPECT_EQ(px(pb, 20, 20), black);
    EXPECT_EQ(px(pb, 11, 11), black);
    EXPECT_EQ(px(pb, 29, 29), black);
    EXPECT_EQ(px(pb, 10, 20), blue); // the border stays
    EXPECT_EQ(px(pb, 9, 20), white); // outside untouched
    EXPECT_EQ(px(pb, 50, 40), white);
    // floodFill must restore the fill style it changed for the fill.
    EXPECT_EQ(pb.fillStyle(), PictureBox::vbFSTransparent); // given back
}

TEST_F(PictureBoxTest, FloodFillAgainOnAFilledAreaEnds) {
    pb.box(10, 10, 30, 30, Qt::blue, false);
    pb.floodFill(20, 20, Qt::black, Qt::blue);
    // Filling the same area again with the colour it already holds must end, and a later fill with
    // another colour still replaces it.
    pb.floodFill(20, 20, Qt::black, Qt::blue);
    pb.floodFill(20, 20, Qt::red, Qt::blue);
    EXPECT_EQ(px(pb, 15, 25), red);
}

TEST_F(PictureBoxTest, FillingAFilledAreaAgainSeesWhatWasDrawnSince) {
    pb.box(10, 10, 30, 30, Qt::blue, false);
    pb.floodFill(20, 20, Qt::black, Qt::blue);
    pb.floodFill(21, 21, Qt::black, Qt::blue); // same area, nothing drawn since: no change
    EXPECT_EQ(px(pb, 12, 12), black);
    pb.pset(15, 15, Qt::white);
    pb.floodFill(20, 20, Qt::black, Qt::blue);
    EXPECT_EQ(px(pb, 15, 15), black);
    pb.floodFill(20, 20, Qt::red, Qt::blue); // another colour fills again
    EXPECT_EQ(px(pb, 15, 15), red);
    // A fill in another area in between still fills this one when asked.
    pb.box(40, 10, 60, 30, Qt::blue, false);
    pb.floodFill(50, 20, Qt::black, Qt::blue);
    // This pixel is changed behind PictureBox's own drawing calls, so the next fill must read the
    // image as it stands.
    pb.image().setPixel(12, 12, qRgb(255, 255, 255)); // drawn straight into the image
    pb.floodFill(20, 20, Qt::red, Qt::blue);
    EXPECT_EQ(px(pb, 12, 12), red);
}

TEST_F(PictureBoxTest, FloodFillSeedOnBorderOrOutsideFillsNothing) {
    pb.box(10, 10, 30, 30, Qt::blue, false);
    // A seed on the border colour, or outside the picture, fills nothing.
    pb.floodFill(10, 20, Qt::black, Qt::blue);
    pb.floodFill(-5, 20, Qt::black, Qt::blue);
    EXPECT_EQ(px(pb, 20, 20), white);
    EXPECT_EQ(px(pb, 50, 40), white);
}

TEST_F(PictureBoxTest, FloodFillIsFourConnected) {
    // A diagonal line is a wall for a four-connected fill.
    for (int i = 0; i < 50; ++i)
        pb.pset(i, i, Qt::blue);
    // The seed at (40, 5) lies above the diagonal (x > y). The region below it is closed by the
    // diagonal, the left edge and the bottom, since the line reaches (49, 49) on the last row.
    pb.floodFill(40, 5, Qt::black, Qt::blue);
    EXPECT_EQ(px(pb, 40, 5), black);
    EXPECT_EQ(px(pb, 5, 40), white);
}

TEST_F(PictureBoxTest, SurfaceFillReplacesOnlyTheSeedColour) {
    pb.box(0, 0, 49, 49, Qt::red, true);
    pb.setFillStyle(PictureBox::vbFSSolid);
    pb.setFillColor(Qt::black);
    // Surface mode replaces every connected pixel of the seed colour with the fill colour. The red
    // square covers 0 to 49, so its last pixel turns black and column 50 stays white.
    pb.extFloodFill(5, 5, Qt::red, PictureBox::FloodFillMode::Surface);
    EXPECT_EQ(px(pb, 49, 49), black);
    EXPECT_EQ(px(pb, 50, 49), white);
    pb.extFloodFill(70, 5, Qt::red, PictureBox::FloodFillMode::Surface); // seed not red
    EXPECT_EQ(px(pb, 70, 5), white);
}

TEST_F(PictureBoxTest, PolylineDrawsEveryPointAndEndsOnTheLast) {
    // The three points at x = 1 turn back on themselves; the column from y = 10 to 40 must be
    // fully covered, and the path ends on the last point.
    const std::vector<QPoint> pts{{0, 25}, {1, 10}, {1, 40}, {1, 20}, {2, 30}, {50, 30}};
    pb.polyline(pts);
    for (int y = 10; y <= 40; ++y)
        EXPECT_EQ(px(pb, 1, y), black) << y;
    EXPECT_EQ(px(pb, 0, 25), black);
    EXPECT_EQ(px(pb, 50, 30), black);
    EXPECT_EQ(px(pb, 51, 30), white);
    EXPECT_DOUBLE_EQ(pb.currentX(), 50);
    EXPECT_DOUBLE_EQ(pb.currentY(), 30);
}

TEST_F(PictureBoxTest, DenseColumnsDrawTheSamePixelsAsEverySegment) {
    // Many points per pixel column: the polyline must equal the same points drawn
    // one segment at a time with the line operation.
    std::vector<QPoint> pts;
    // i / 31 puts about 31 points into each of roughly 97 columns, with y swinging up to 20 pixels
    // around row 25.
    for (int i = 0; i < 3000; ++i)
        pts.emplace_back(i / 31, 25 + static_cast<int>(20 * std::sin(i * 0.037) * std::cos(i * 0.0031)));
    pb.polyline(pts);
    const QImage fast = pb.image().copy();
    pb.cls();
    for (size_t i = 1; i < pts.size(); ++i)
        pb.line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), Qt::black);
    // Whole-image equality: a single differing pixel anywhere fails the test.
    EXPECT_EQ(fast, pb.image());
}

TEST_F(PictureBoxTest, DenseRowsDrawTheSamePixelsAsEverySegment) {
    // A trace running down the picture: many points per pixel row, in and out of
    // the picture at both sides and at the bottom.
    for (const int amplitude : {20, 70}) {
        std::vector<QPoint> pts;
        // With amplitude 70 around x = 50, x runs from -20 to 120, past both sides, and i / 55
        // takes y up to 54, past the last row, 49.
        for (int i = 0; i < 3000; ++i)
            pts.emplace_back(50 + static_cast<int>(amplitude * std::sin(i * 0.041) * std::cos(i * 0.0027)),
                             i / 55);
        pb.cls();
        pb.polyline(pts);
        const QImage fast = pb.image().copy();
        pb.cls();
        pb.line(pts[0].x(), pts[0].y(), pts[0].x(), pts[0].y(), Qt::black);
        for (size_t i = 1; i < pts.size(); ++i)
            pb.line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), Qt::black);
        ASSERT_EQ(fast, pb.image()) << amplitude;
    }
}

TEST_F(PictureBoxTest, WanderingPathsDrawTheSamePixelsAsEverySegment) {
    // Paths that turn back, repeat points and leave the picture.
    uint32_t seed = 7;
    // A fixed linear congruential sequence, so every run draws the same paths; the upper 16 bits
    // are reduced to [0, range).
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<QPoint> pts;
        QPoint p(next(100), next(50));
        for (int i = 0; i < 400; ++i) {
            // Steps by at most one column and four rows. One time in 40 the path jumps anywhere in
            // x from -20 to 119 and y from -20 to 69, often off the picture.
            p += QPoint(next(3) - 1, next(9) - 4);
            if (next(40) == 0)
                p = QPoint(next(140) - 20, next(90) - 20);
            pts.push_back(p);
        }
        pb.cls();
        pb.polyline(pts);
        const QImage fast = pb.image().copy();
        pb.cls();
        pb.line(pts[0].x(), pts[0].y(), pts[0].x(), pts[0].y(), Qt::black);
        for (size_t i = 1; i < pts.size(); ++i)
            pb.line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), Qt::black);
        ASSERT_EQ(fast, pb.image()) << round;
    }
}

TEST_F(PictureBoxTest, SegmentsOutsideThePictureAreClipped) {
    // Segments start far outside the picture, one by 100000000 rows, yet they must still reach the
    // edge pixels of row 25 and column 50.
    const std::vector<QPoint> pts{{-500, 25}, {500, 25}, {50, -100000000}, {50, 100000000}};
    pb.polyline(pts);
    EXPECT_EQ(px(pb, 0, 25), black);
    EXPECT_EQ(px(pb, 99, 25), black);
    EXPECT_EQ(px(pb, 50, 0), black);
    EXPECT_EQ(px(pb, 50, 49), black);
}

TEST_F(PictureBoxTest, PolylineToStartsAtTheCurrentPosition) {
    pb.setCurrentX(0);
    pb.setCurrentY(0);
    const std::vector<QPoint> pts{{0, 10}};
    // The start is the current position (0, 0), so the line runs from y = 0 to 10 in column 0.
    pb.polylineTo(pts);
    for (int y = 0; y <= 10; ++y)
        EXPECT_EQ(px(pb, 0, y), black);
}

TEST_F(PictureBoxTest, DottedStyleLeavesGaps) {
    pb.setDrawStyle(PictureBox::vbDot);
    pb.line(0, 5, 60, 5, Qt::black);
    int blackCount = 0;
    for (int x = 0; x <= 60; ++x)
        blackCount += px(pb, x, 5) == black;
    // A dotted line of 61 pixels must leave gaps but keep more than 10 dots.
    EXPECT_GT(blackCount, 10);
    EXPECT_LT(blackCount, 50);
}

TEST_F(PictureBoxTest, ManyLinesDrawTheSamePixelsAsLineByLine) {
    // Each style and width: the batch must equal the lines drawn one at a time,
    // a dotted pattern starting again at every line.
    std::vector<QLineF> grid;
    for (int y = -3; y <= 53; y += 2)
        grid.emplace_back(3, y, 96, y); // one off each edge
    for (int x = 0; x <= 100; x += 7)
        grid.emplace_back(x, 0, x, 49);
    grid.emplace_back(10, 10, 10, 10); // a single pixel
    grid.emplace_back(-20, -40, 130, 77);
    grid.emplace_back(30, 20, 5, 44);
    const struct {
        int style, width;
    } cases[] = {
        {PictureBox::vbDot, 1}, {PictureBox::vbDash, 1}, {PictureBox::vbSolid, 1}, {PictureBox::vbSolid, 3}};
    for (const auto &c : cases) {
        pb.setDrawStyle(c.style);
        pb.setDrawWidth(c.width);
        pb.setForeColor(Qt::blue);
        pb.cls();
        pb.lines(grid);
        const QImage batch = pb.image().copy();
        // A batch leaves the current position at the end of its last line, (5, 44).
        EXPECT_DOUBLE_EQ(pb.currentX(), 5);
        EXPECT_DOUBLE_EQ(pb.currentY(), 44);
        pb.cls();
        for (const QLineF &l : grid)
            pb.line(l.x1(), l.y1(), l.x2(), l.y2());
        EXPECT_EQ(batch, pb.image()) << c.style << " " << c.width;
    }
}

TEST_F(PictureBoxTest, PatternedLinesDrawWhatThePainterDraws) {
    // Every patterned style, lines of a grid and lines crossing or touching the
    // edges, each drawn alone and in one batch, against the painter drawing the
    // same line with the same pen on a copy of the picture.
    pb.setPixelSize(120, 90);
    // Vertical lines end at y = 90, one past the last row of the 120 by 90 picture, and others sit
    // just outside the left and right edges.
    std::vector<QLine> cases;
    for (int x = 0; x < 120; x += 7)
        cases.emplace_back(x, 0, x, 90); // a grid's column, one past the bottom
    for (int y = -2; y < 92; y += 5)
        cases.emplace_back(0, y, 120, y);
    for (int x = -3; x <= 3; ++x)
        cases.emplace_back(x, 10, x, 60); // at and beyond the left edge
    for (int x = 116; x <= 123; ++x)
        cases.emplace_back(x, 5, x, 80);
    cases.emplace_back(10, 10, 90, 70);
    cases.emplace_back(90, 70, 10, 10);
    cases.emplace_back(5, 80, 110, 3);
    cases.emplace_back(20, 40, 21, 41);
    cases.emplace_back(60, -50, 61, 200);
    cases.emplace_back(-40, 30, 200, 31);
    cases.emplace_back(30, 20, 30, 20 + 3); // shorter than one pattern
    cases.emplace_back(50, 45, 50 - 3, 45);
    const int styles[] = {PictureBox::vbDot, PictureBox::vbDash, PictureBox::vbDashDot,
                          PictureBox::vbDashDotDot};
    // Pairs each picture style with the painter's pen style at the same index; the painter's pen
    // uses a square cap and width 1 to match.
    const Qt::PenStyle penStyles[] = {Qt::DotLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine};
    for (size_t k = 0; k < std::size(styles); ++k) {
        pb.setDrawStyle(styles[k]);
        pb.setForeColor(Qt::blue);
        QImage expected(pb.image().size(), QImage::Format_RGB32);
        std::vector<QLineF> batch;
        pb.cls();
        expected.fill(Qt::white);
        for (const QLine &l : cases) {
            SCOPED_TRACE(testing::Message()
                         << k << ": " << l.x1() << "," << l.y1() << " " << l.x2() << "," << l.y2());
            // Alone on the picture, then over the others.
            PictureBox alone;
            alone.setPixelSize(120, 90);
            alone.setBackColor(Qt::white);
            alone.setScaleMode(PictureBox::vbPixels);
            alone.setDrawStyle(styles[k]);
            // First drawn in red on a fresh picture and compared with the painter on white; then
            // drawn in blue on pb over the earlier lines, with the painter doing the same on
            // expected.
            alone.line(l.x1(), l.y1(), l.x2(), l.y2(), Qt::red);
            QImage painted(alone.image().size(), QImage::Format_RGB32);
            painted.fill(Qt::white);
            QPen pen(Qt::red);
            pen.setWidth(1);
            pen.setCapStyle(Qt::SquareCap);
            pen.setStyle(penStyles[k]);
            {
                QPainter p(&painted);
                p.setPen(pen);
                p.drawLine(l);
            }
            ASSERT_EQ(alone.image(), painted);
            pb.line(l.x1(), l.y1(), l.x2(), l.y2());
            pen.setColor(Qt::blue);
            QPainter p(&expected);
            p.setPen(pen);
            p.drawLine(l);
            batch.emplace_back(l);
        }
        EXPECT_EQ(pb.image(), expected);
        pb.cls();
        // The same lines as one batch must match the line-by-line result, the pattern starting
        // again at each line.
        pb.lines(batch);
        EXPECT_EQ(pb.image(), expected);
    }
}

TEST_F(PictureBoxTest, SolidLinesCrossingTheEdgesKeepTheirPixelsInside) {
    // Straight lines running past the edges: their pixels inside, each once.
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{50, -20, 50, 80},  {50, 80, 50, -20}, {0, 49, 0, 50},   {99, -1, 99, 0},
                 {-30, 10, 130, 10}, {130, 49, -1, 49}, {-5, 20, -5, 30}, {100, 20, 100, 30},
                 {20, -5, 30, -5},   {20, 50, 30, 50}};
    for (const auto &c : cases) {
        pb.cls();
        pb.line(c.x1, c.y1, c.x2, c.y2, Qt::black);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                // The expected pixels are those of the line clamped to the picture; every other
                // pixel must stay white.
                const bool on = c.x1 == c.x2
                                    ? x == c.x1 && y >= std::min(c.y1, c.y2) && y <= std::max(c.y1, c.y2)
                                    : y == c.y1 && x >= std::min(c.x1, c.x2) && x <= std::max(c.x1, c.x2);
                ASSERT_EQ(px(pb, x, y), on ? black : white) << c.x1 << "," << c.y1 << " " << x << "," << y;
            }
    }
}

TEST_F(PictureBoxTest, RunsDrawTheSamePixelsAsTheirPolyline) {
    // Runs one line apart, as dense traces give them, with jumps, repeated and
    // turning lines, runs off the picture and joins far beyond it, along rows
    // and along columns, with the plain pen and with the others.
    uint32_t seed = 11;
    // Same generator as above, with a different seed.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    const struct {
        int style, width;
    } pens[] = {{PictureBox::vbSolid, 1},
                {PictureBox::vbInsideSolid, 1},
                {PictureBox::vbDot, 1},
                {PictureBox::vbSolid, 3}};
    for (const bool rows : {true, false}) {
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(testing::Message() << (rows ? "rows " : "columns ") << round);
            // Pens cycle by round, so each style and width meets both rows and columns.
            const auto &pen = pens[static_cast<size_t>(round) % std::size(pens)];
            const int lines = rows ? 50 : 100, across = rows ? 100 : 50;
            std::vector<PictureBox::PixelRun> runs;
            // Runs may start up to 5 lines outside the picture on either side.
            int line = next(lines + 10) - 5, centre = next(across);
            const int swing = 1 + next(round % 3 == 0 ? 200 : 12);
            for (int i = 0; i < 300; ++i) {
                const int roll = next(100);
                // 2 in 100 rolls jump up to 10 lines, 2 in 100 repeat the line, and the rest step
                // one line, forward in even rounds and backward in odd rounds.
                line += roll < 2 ? next(21) - 10 : (roll < 4 ? 0 : (round % 2 == 0 ? 1 : -1));
                // A roll of 99 moves the centre anywhere from one picture width before the picture
                // to two widths past it.
                if (roll == 99)
                    centre = next(3 * across) - across;
                PictureBox::PixelRun r;
                r.line = line;
                const int a = centre + next(2 * swing + 1) - swing, b = centre + next(2 * swing + 1) - swing;
                r.low = std::min(a, b);
                r.high = std::max(a, b);
                r.first = r.low + next(r.high - r.low + 1);
                r.last = r.low + next(r.high - r.low + 1);
                if (roll == 98) { // not ordered: the points alone count
                    std::swap(r.low, r.high);
                    r.first = r.high - 3;
                }
                // A roll of 97 puts the whole run 100000000 away, above or below.
                if (roll == 97)
                    r.first = r.last = r.low = r.high = 100000000 * (next(2) == 0 ? 1 : -1);
                runs.push_back(r);
            }
            pb.setDrawStyle(pen.style);
            pb.setDrawWidth(pen.width);
            pb.cls();
            pb.polylineRuns(runs, rows);
            const QImage fast = pb.image().copy();
            const double endX = pb.currentX(), endY = pb.currentY();
            std::vector<QPoint> points;
            // Each run stands for the points first, low, high and last in that order, with rows
            // putting line on y and columns putting it on x.
            for (const PictureBox::PixelRun &r : runs)
                for (const int a : {r.first, r.low, r.high, r.last})
                    points.push_back(rows ? QPoint(a, r.line) : QPoint(r.line, a));
            pb.cls();
            pb.polyline(points);
            ASSERT_EQ(fast, pb.image());
            EXPECT_DOUBLE_EQ(endX, pb.currentX());
            EXPECT_DOUBLE_EQ(endY, pb.currentY());
        }
    }
}

TEST_F(PictureBoxTest, WideDrawWidthDrawsAThickLine) {
    pb.setDrawWidth(5);
    // Width 5 centred on y = 20 covers rows 18 to 22, so row 25 stays white.
    pb.line(10, 20, 80, 20, Qt::black);
    EXPECT_EQ(px(pb, 40, 18), black);
    EXPECT_EQ(px(pb, 40, 22), black);
    EXPECT_EQ(px(pb, 40, 25), white);
}

TEST_F(PictureBoxTest, OverlaysNeverTouchTheImage) {
    // addOverlay returns an id that removeOverlay later takes.
    const int id = pb.addOverlay(PictureOverlay::line({0, 10}, {99, 10}, Qt::red));
    pb.addOverlay(PictureOverlay::arrow({10, 40}, {60, 40}, 8, Qt::blue));
    // Overlays appear only in composedImage; image itself stays white.
    EXPECT_EQ(px(pb, 50, 10), white);
    const QImage shown = pb.composedImage();
    EXPECT_EQ(shown.pixel(50, 10) | 0xFF000000u, red);
    // Pixel (58, 40) lies on the blue arrow drawn from (10, 40) to (60, 40) with size 8.
    EXPECT_EQ(shown.pixel(58, 40) | 0xFF000000u, blue);
    pb.removeOverlay(id);
    EXPECT_EQ(pb.composedImage().pixel(50, 10) | 0xFF000000u, white);
    EXPECT_EQ(pb.overlayCount(), 1);
    pb.clearOverlays();
    EXPECT_EQ(pb.overlayCount(), 0);
}

TEST_F(PictureBoxTest, SettingTheBackColourClearsThePicture) {
    pb.pset(3, 3, Qt::black);
    pb.setBackColor(Qt::red);
    EXPECT_EQ(px(pb, 3, 3), red);
}

TEST(VbColorTest, ConvertsBgrValuesAndThePalette) {
    // Colours are BGR integers: 0x0000FF is red and 0xFF0000 is blue; qbColor takes a palette
    // index, with 1 navy, 12 red, and 16 giving black.
    EXPECT_EQ(VbColor::fromVb(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(VbColor::fromVb(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(VbColor::toVb(QColor(0, 0, 128)), 0x800000);
    EXPECT_EQ(VbColor::rgb(1, 2, 3), 0x030201);
    EXPECT_EQ(VbColor::qbColor(1), QColor(0, 0, 128));
    EXPECT_EQ(VbColor::qbColor(12), QColor(255, 0, 0));
    EXPECT_EQ(VbColor::qbColor(16), QColor(0, 0, 0));
}

TEST(PictureBoxKeys, KeyCodesOfTheWindows) {
    // Keys map to Windows virtual-key codes, and the modifier mask adds Shift 1 and Ctrl 2, giving
    // 3.
    EXPECT_EQ(PictureBox::vbKeyCode(Qt::Key_Return), 13);
    EXPECT_EQ(PictureBox::vbKeyCode(Qt::Key_F1), 112);
    EXPECT_EQ(PictureBox::vbKeyCode(Qt::Key_A), 65);
    EXPECT_EQ(PictureBox::vbKeyCode(Qt::Key_Left), 37);
    EXPECT_EQ(PictureBox::vbShift(Qt::ShiftModifier | Qt::ControlModifier), 3);
}

TEST(PictureBoxEvents, MouseAndKeysArriveInScaleUnits) {
    PictureBox pb;
    pb.setPixelSize(200, 100);
    pb.show();
    std::vector<std::tuple<int, int, double, double>> downs;
    int clicks = 0, keys = 0, lastKey = 0;
    QObject::connect(&pb, &PictureBox::mouseDown,
                     [&](int b, int s, double x, double y) { downs.emplace_back(b, s, x, y); });
    QObject::connect(&pb, &PictureBox::click, [&] { ++clicks; });
    QObject::connect(&pb, &PictureBox::keyDown, [&](int k, int) {
        ++keys;
        lastKey = k;
    });
    QTest::mouseClick(&pb, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    ASSERT_EQ(downs.size(), 1u);
    // Button 1 is the left button and shift 1 is Shift. At the default twips scale, pixel (10, 20)
    // becomes (150, 300).
    EXPECT_EQ(downs[0], std::make_tuple(1, 1, 150.0, 300.0)); // twips by default
    EXPECT_EQ(clicks, 1);
    pb.setScaleMode(PictureBox::vbPixels);
    QTest::mouseClick(&pb, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_EQ(downs[1], std::make_tuple(2, 0, 7.0, 8.0));
    QTest::keyClick(&pb, Qt::Key_F2);
    EXPECT_EQ(keys, 1);
    // F2 follows F1's code of 112, giving 113.
    EXPECT_EQ(lastKey, 113);
}
