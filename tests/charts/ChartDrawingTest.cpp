// Shared chart drawing: curves with their variable-area fill, charts from a
// recording, channel labels and aligned or turned texts, probed on the images.

#include "ChartDrawing.h"
#include "ClassFileOrvano.h"
#include "PictureBox.h"
#include "VbColor.h"

#include <QRect>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace ModuleGraphic2;

namespace {

std::unique_ptr<PictureBox> picture(int w, int h, QColor back = Qt::white) {
    auto p = std::make_unique<PictureBox>();
    p->setScaleMode(PictureBox::vbPixels);
    p->setPixelSize(w, h);
    p->setBackColor(back);
    return p;
}

QRgb at(PictureBox &p, int x, int y) {
    return p.image().pixel(x, y) & 0xFFFFFF;
}

// A vertical curve in a 200 x 100 picture: x = 60 sin(2 pi y / 50) around the
// zero line at x = 100, one point per pixel row.
std::unique_ptr<ClassGraphic> sineChart() {
    auto g = std::make_unique<ClassGraphic>();
    for (int y = 0; y < 100; ++y)
        g->addPoint(60 * std::sin(2 * M_PI * y / 50), y);
    g->setValueRanges(-100, 100, 0, 100);
    g->setGraphicRanges2(0, 200, 0, 100, true);
    return g;
}

QRect boundsOf(PictureBox &p, QRgb colour) {
    QRect r;
    const QImage &img = p.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == colour)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

QRect boundsOfDark(PictureBox &p) {
    QRect r;
    const QImage &img = p.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace

TEST(ChartDrawing, CurveWithoutFillInTheForeColourOnly) {
    auto p = picture(200, 100);
    p->setForeColor(Qt::red);
    const auto g = sineChart();
    drawGraphic(p.get(), *g, 0);
    EXPECT_EQ(at(*p, 100, 0), 0xFF0000u);  // the curve starts on the zero line
    EXPECT_EQ(at(*p, 160, 12), 0xFF0000u); // its peak at y = 12.5
    EXPECT_EQ(at(*p, 100, 40), 0xFFFFFFu); // no zero line
    EXPECT_EQ(at(*p, 130, 12), 0xFFFFFFu); // no fill
    EXPECT_EQ(p->foreColor(), QColor(Qt::red));
}

TEST(ChartDrawing, FillOfOneSideBetweenTheZeroLineAndTheCurve) {
    for (int mode : {1, -1}) {
        SCOPED_TRACE(mode);
        auto p = picture(200, 100);
        const auto g = sineChart();
        drawGraphic(p.get(), *g, mode);
        // The positive lobe (right) is rows 1..24, the negative one rows 26..49.
        const int filledRow = mode == 1 ? 12 : 37, emptyRow = mode == 1 ? 37 : 12;
        const int filledX = mode == 1 ? 130 : 70, emptyX = mode == 1 ? 70 : 130;
        EXPECT_EQ(at(*p, filledX, filledRow), 0u);
        EXPECT_EQ(at(*p, emptyX, emptyRow), 0xFFFFFFu);
        // The zero line is erased where neither the curve nor the fill lies.
        EXPECT_EQ(at(*p, 100, emptyRow), 0xFFFFFFu);
        // The curve is black on top, and the fore colour ends black.
        EXPECT_EQ(at(*p, mode == 1 ? 40 : 160, emptyRow), 0u);
        EXPECT_EQ(p->foreColor(), QColor(Qt::black));
        EXPECT_EQ(boundsOf(*p, 0x000080).isEmpty(), true); // no dark-blue border is left
    }
}

TEST(ChartDrawing, ASeedOnTheZeroLineFillsNothing) {
    auto p = picture(100, 100);
    p->line(50, 0, 50, 99, VbColor::qbColor(1));
    const std::vector<double> x{50, 50}, y{10, 20};
    wiggle(p.get(), x, y, 2, 50, Qt::black, VbColor::qbColor(1), 1);
    wiggle(p.get(), x, y, 2, 50, Qt::black, VbColor::qbColor(1), -1);
    EXPECT_TRUE(boundsOf(*p, 0).isEmpty());
    EXPECT_EQ(p->fillStyle(), PictureBox::vbFSTransparent); // given back
}

TEST(ChartDrawing, FillFromAPointInTwipsIsConvertedToPixels) {
    auto p = picture(100, 100);
    p->setScaleMode(PictureBox::vbTwips);
    p->line(0, 50 * 15, 1500, 50 * 15, VbColor::qbColor(1)); // a border across at row 50
    graphicFill(p.get(), 20 * 15, 70 * 15, Qt::black, VbColor::qbColor(1));
    EXPECT_EQ(at(*p, 10, 90), 0u);
    EXPECT_EQ(at(*p, 10, 10), 0xFFFFFFu);
}

TEST(ChartDrawing, OneVerticalChartPerChannelOfARecording) {
    ClassGraphicArray charts;
    classFileOrvano2classGraphic(nullptr, charts);
    EXPECT_TRUE(charts.empty());
    ClassFileOrvano r;
    r.setSps(1000);
    r.initialize(3, 5);
    for (int c = 1; c <= 3; ++c)
        for (int i = 0; i < 5; ++i)
            r.setCampione(static_cast<int16_t>(c), i, 10 * c + i);
    charts.push_back(std::make_unique<ClassGraphic>());
    classFileOrvano2classGraphic(&r, charts);
    ASSERT_EQ(charts.size(), 3u);
    for (int c = 1; c <= 3; ++c) {
        const auto &pts = charts[static_cast<size_t>(c - 1)]->points();
        ASSERT_EQ(pts.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pts[static_cast<size_t>(i)], ClassPoint(10 * c + i, i));
    }
}

TEST(ChartDrawing, ChannelLabelsCentredOnTheirColumns) {
    auto p = picture(600, 30);
    drawLabelsOfChannels(p.get(), 8, 3, 8, 0); // 3..8 shown: value scale 2.5 .. 8.5
    // Dark pixels gather around the centres 50, 150 .. 550 of the six columns.
    const QImage &img = p->image();
    for (int col = 0; col < 6; ++col) {
        int dark = 0, darkAway = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = col * 100; x < col * 100 + 100; ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    (std::abs(x - (col * 100 + 50)) <= 12 ? dark : darkAway)++;
                }
        EXPECT_GT(dark, 0) << col;
        EXPECT_EQ(darkAway, 0) << col;
    }
}

TEST(ChartDrawing, TextAlignedOnAPoint) {
    struct Case {
        int h, v;
    };
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{-1, -1}, Case{7, 7}}) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.v);
        auto p = picture(200, 100);
        p->setForeColor(Qt::black);
        const QString text = QStringLiteral("HHHH");
        const double tw = p->textWidth(text), th = p->textHeight(text);
        printTextOnPicturebox(p.get(), text, c.h, c.v, 100, 50);
        const QRect ink = boundsOfDark(*p);
        ASSERT_FALSE(ink.isEmpty());
        const double left = c.h == 0 ? 100 - tw / 2 : (c.h == 1 ? 100 - tw : 100);
        const double top = c.v == 0 ? 50 - th / 2 : (c.v == 1 ? 50 - th : 50);
        // The ink lies inside the text's box.
        EXPECT_GE(ink.left(), std::floor(left));
        EXPECT_LE(ink.right(), std::ceil(left + tw));
        EXPECT_GE(ink.top(), std::floor(top));
        EXPECT_LE(ink.bottom(), std::ceil(top + th));
    }
}

TEST(ChartDrawing, RotatedTextReadsUpwardCentredAndLeavesTheRestAlone) {
    auto target = picture(60, 200, QColor(0, 200, 0));
    target->pset(5, 5, Qt::blue);
    PictureBox work;
    const QImage before = target->image().copy();
    printRotateTextOnPicturebox(target.get(), 30, 80, &work, QStringLiteral("12345"));
    const QRect ink = boundsOf(*target, 0xFF0000);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width()); // the text runs along the height
    EXPECT_NEAR(ink.center().x(), 30, 3);
    EXPECT_NEAR(ink.center().y(), 200 - 80, 3);
    // Every pixel that is not text is as it was.
    const QImage &after = target->image();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 60; ++x) {
            if ((after.pixel(x, y) & 0xFFFFFF) != 0xFF0000) {
                ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }
}
