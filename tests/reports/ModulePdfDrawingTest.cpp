// The drawing helpers of the report pages on a canvas at print density, by
// pixel probes: the table grid, wrapped text, the geometry strip and table,
// the map symbols and scale, NMO curves on a seismogram and the staircase of
// interval velocities on a spectrum.
#include "ReportFixture.h"

#include "GeometrySymbols.h"
#include "LayerModel.h"
#include "PictureBox.h"
#include "VbColor.h"

using namespace reporttest;

namespace {

// Fixture that draws on a prepared canvas with a 10 point font. It probes the result in
// millimetres, which toPixelX and toPixelY map to the nearest pixel.
class Canvas : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        ModulePdf::prepareCanvas(&canvas);
        ModulePdf::setFont(&canvas, 10, false, false);
    }
    // The pixel at a point in millimetres.
    QRgb at(double x, double y) const {
        return canvas.image().pixel(PictureBox::nearestPixel(canvas.toPixelX(x)),
                                    PictureBox::nearestPixel(canvas.toPixelY(y)));
    }
    // Dark means a grey value below 128. inkIn below uses the looser 200, so faint anti-aliased
    // strokes count there.
    bool dark(double x, double y) const { return qGray(at(x, y)) < 128; }
    // Any ink in the rectangle (millimetres).
    bool inkIn(double x1, double y1, double x2, double y2) const {
        const QImage &img = canvas.image();
        // The pixel rectangle is clamped to the image, so rectangles past the edge are allowed.
        const int px1 = std::max(0, PictureBox::nearestPixel(canvas.toPixelX(x1)));
        const int px2 = std::min(img.width() - 1, PictureBox::nearestPixel(canvas.toPixelX(x2)));
        const int py1 = std::max(0, PictureBox::nearestPixel(canvas.toPixelY(y1)));
        const int py2 = std::min(img.height() - 1, PictureBox::nearestPixel(canvas.toPixelY(y2)));
        for (int y = py1; y <= py2; ++y)
            for (int x = px1; x <= px2; ++x)
                if (qGray(img.pixel(x, y)) < 200)
                    return true;
        return false;
    }
    // The number of 4-connected black blobs in a band of rows (millimetres).
    int blobs(double y1, double y2) const {
        // Works on a copy, painting each visited pixel white so that every blob is counted once
        // and the canvas stays unchanged.
        QImage img = canvas.image().copy();
        const int py1 = PictureBox::nearestPixel(canvas.toPixelY(y1));
        const int py2 = std::min(img.height() - 1, PictureBox::nearestPixel(canvas.toPixelY(y2)));
        int count = 0;
        for (int y = py1; y <= py2; ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Only pixels with a grey value below 64 start or extend a blob; lighter pixels
                // are treated as gaps.
                if (qGray(img.pixel(x, y)) >= 64)
                    continue;
                ++count;
                // An explicit stack fill instead of recursion, bounded to the band's rows and the
                // image's columns.
                std::vector<QPoint> stack{{x, y}};
                while (!stack.empty()) {
                    const QPoint p = stack.back();
                    stack.pop_back();
                    if (p.x() < 0 || p.y() < py1 || p.x() >= img.width() || p.y() > py2 ||
                        qGray(img.pixel(p)) >= 64)
                        continue;
                    img.setPixel(p, qRgb(255, 255, 255));
                    stack.insert(
                        stack.end(),
                        {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
                }
            }
        return count;
    }
    PictureBox canvas;
};

} // namespace

TEST_F(Canvas, TwipsAndMillimetres) {
    // 567 twips make 10 mm.
    EXPECT_DOUBLE_EQ(ModulePdf::getTwipFromMm(10), 567);
    EXPECT_DOUBLE_EQ(ModulePdf::getMmFromTwip(567), 10);
    ModulePdf::setPictureDimensions(257, 150, &canvas);
    // 56.7 twips a millimetre at 200 dpi.
    EXPECT_EQ(canvas.image().size(), QSize(2024, 1181));
    EXPECT_NEAR(canvas.scaleWidth(), 257, 0.1);
    EXPECT_NEAR(canvas.scaleHeight(), 150, 0.1);
}

TEST_F(Canvas, GridRowsAreNeverTallerThanFifteenMillimetres) {
    // Three rows of eight cells.
    TextTable table(3, std::vector<QString>(8, QStringLiteral("c")));
    ModulePdf::drawGrid(257, 100, table, &canvas);
    // The frame sits 5 mm in from each side, so 247 mm is shared by 8 columns.
    const double column = (257 - 10) / 8.0;
    EXPECT_DOUBLE_EQ(column, 30.875);
    for (int k = 0; k <= 8; ++k)
        EXPECT_TRUE(dark(5 + k * column, 12)) << "column line " << k;
    // Rows of 15 mm from y = 5 to 50, although the 100 mm height would allow rows of about 31.7
    // mm.
    for (double y : {5.0, 20.0, 35.0, 50.0})
        EXPECT_TRUE(dark(100, y)) << "row line at " << y;
    EXPECT_FALSE(inkIn(0, 51, 257, 100)) << "nothing below the frame";
    EXPECT_TRUE(inkIn(5 + 3 * column, 5, 5 + 4 * column, 20)) << "the cell text";

    // An empty table is refused with a RuntimeError.
    EXPECT_THROW(ModulePdf::drawGrid(257, 100, TextTable{}, &canvas), ModuleError::RuntimeError);
}

TEST_F(Canvas, TextBoxWrapsEveryLineOnceAndEnds) {
    ModulePdf::setFont(&canvas, 12, false, false);
    struct Case {
        const char *name;
        QString text;
        double width;
        int lines; // text lines printed, -1: at least 3
    };
    // Text lines are probed every 5 mm from y = 5. The 23 slots reach the 120 mm canvas bottom. An
    // empty line between two lines leaves no gap.
    const Case cases[] = {
        {"empty text", QString(), 100, 0},
        {"an empty line takes no height", QStringLiteral("first\r\n\r\nsecond"), 100, 2},
        {"words wrapped at blanks",
         QStringLiteral("one two three four five six seven eight nine ten eleven twelve"), 40, -1},
        {"one word wider than the box", QStringLiteral("Supercalifragilisticexpialidocious"), 10, -1},
        {"a box narrower than one letter", QStringLiteral("WWW"), 0.1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModulePdf::setPictureDimensions(150, 120, &canvas);
        canvas.cls();
        ModulePdf::drawTextBox(c.text, &canvas, 10, c.width, 5, 5);
        int lines = 0;
        // A slot without ink must have no ink anywhere below it, so the text never leaves a gap
        // and then goes on.
        for (int k = 0; k < 23; ++k)
            if (inkIn(0, 5 + 5 * k + 0.5, 150, 5 + 5 * k + 4.5))
                ++lines;
            else
                EXPECT_FALSE(inkIn(0, 5 + 5 * k + 0.5, 150, 120)) << "a gap before line " << k;
        if (c.lines >= 0)
            EXPECT_EQ(lines, c.lines);
        else
            EXPECT_GE(lines, 3);
        if (c.width >= 10)
            EXPECT_FALSE(inkIn(10 + c.width + 0.3, 0, 150, 120)) << "ink past the box";
    }
}

TEST_F(Canvas, LabelAndValue) {
    ModulePdf::setPictureDimensions(100, 20, &canvas);
    canvas.cls();
    // An empty label with the value "|value". The bar gives a thin first stroke whose position is
    // easy to probe.
    ModulePdf::drawTextLabelValue(20, 10, QString(), QStringLiteral("|value"), &canvas);
    // Nothing is inked left of 20.9 mm, and the bar lies between 21 and 21.6 mm. The font is left
    // upright afterwards.
    EXPECT_FALSE(inkIn(0, 0, 20.9, 20));
    EXPECT_TRUE(inkIn(21, 0, 21.6, 20));
    EXPECT_FALSE(canvas.font().italic());
}

TEST_F(Canvas, GeometryTables) {
    for (bool cmp : {false, true}) {
        SCOPED_TRACE(cmp ? "CMP gather" : "shot record");
        // A section with four channels, either as a CMP gather or as a shot record.
        auto r = makeSection(4, 50, 1000, cmp);
        const TextTable t = ModulePdf::geometryTable(*r, 1);
        // One header row plus one row per channel, with Italian captions for the channel and shot
        // columns.
        ASSERT_EQ(t.size(), 5u);
        EXPECT_EQ(t[0],
                  (std::vector<QString>{QStringLiteral("Canale"), QStringLiteral("X"), QStringLiteral("Y"),
                                        QStringLiteral("Z"), QStringLiteral("Scoppio"), QStringLiteral("X"),
                                        QStringLiteral("Y"), QStringLiteral("Z")}));
        for (int i = 1; i <= 4; ++i) {
            const auto ch = static_cast<int16_t>(i);
            EXPECT_EQ(t[static_cast<size_t>(i)][0], QString::number(i));
            EXPECT_EQ(t[static_cast<size_t>(i)][1], r->CoordinataX(ch));
            if (cmp) {
                EXPECT_EQ(t[static_cast<size_t>(i)][4], QString::number(i));
                EXPECT_EQ(t[static_cast<size_t>(i)][5], r->channelShotX(ch));
            } else if (i == 1) {
                EXPECT_EQ(t[1][4], QStringLiteral("1"));
                EXPECT_EQ(t[1][5], r->shotX());
            } else {
                EXPECT_TRUE(t[static_cast<size_t>(i)][4].isEmpty());
                EXPECT_TRUE(t[static_cast<size_t>(i)][5].isEmpty());
            }
        }
    }
}

TEST_F(Canvas, GeometryStripShowsReceiversShotsAndTheMidpoint) {
    struct Case {
        bool cmp;
        int stars;
    };
    for (const Case c : {Case{false, 1}, Case{true, 4}}) {
        SCOPED_TRACE(c.cmp ? "CMP gather" : "shot record");
        auto r = makeSection(4, 50, 1000, c.cmp);
        for (int i = 1; i <= 4; ++i) {
            // Receivers 10 m apart, right of their shots (0, -10, -20, -30 on a gather).
            r->setCoordinataX(static_cast<int16_t>(i), QString::number(10 * i + 10));
            if (c.cmp)
                r->setChannelShotX(static_cast<int16_t>(i), QString::number(10 - 10 * i));
        }
        ModulePdf::drawGeometryOfCmp(*r, 257, 55, &canvas);
        // Shot stars are counted as separate blobs in the 40.5..45.5 mm band: one for a record,
        // four for a gather.
        EXPECT_EQ(blobs(40.5, 45.5), c.stars);
        EXPECT_TRUE(inkIn(4.5, 21, 5.5, 34)) << "scale bar";
        EXPECT_TRUE(inkIn(251.5, 21, 252.5, 34)) << "scale bar";
        double s1 = 0, s2 = 0;
        // The lowest position is -30 on a gather and 0 on a record, and the highest is 50,
        // matching the coordinates set above.
        ModuleReflection::optimizeToScale(c.cmp ? -30 : 0, 50, s1, s2);
        // The scale runs inside the bar, from 10 mm to 10 mm before the right edge.
        const auto along = [&](double v) { return 10 + (v - s1) / (s2 - s1) * (canvas.scaleWidth() - 20); };
        const double midpoint = 10; // between receiver 20 and shot 0
        const double x = along(midpoint);
        // The marker is expected on a gather only, and no marker ink may lie left of it.
        EXPECT_EQ(inkIn(x - 0.3, 6.5, x + 0.3, 8), c.cmp) << "CMP marker";
        EXPECT_FALSE(inkIn(0, 6.5, x - 1, 8));
        // Each receiver: a triangle whose flat side is up, empty inside.
        const double rx = along(20);
        EXPECT_TRUE(dark(rx, 10));
        // Dark at 10 mm but clear at 12 mm, so the triangle is outline only.
        EXPECT_FALSE(dark(rx, 12));
    }
}

TEST_F(Canvas, BothEndsOfTheGeometryStripKeepTheirSymbolAndScaleNumber) {
    // The shot at the scale's start and the last receiver at its end: both
    // symbols lie wholly inside the bar's ends, clear of its edges, and both
    // ends carry their scale number (the bar's edges are at 5 mm from the
    // canvas's, the scale's ends 5 mm further in).
    struct Case {
        double shot, spacing, start, end;
    };
    // Shot at 0 with receivers 25 to 100 gives a 0..100 scale. Shot at -5 with receivers -2.5 to 5
    // gives a -5..5 scale. Either way the shot and the last receiver lie on the scale's two ends.
    for (const Case &c : {Case{0, 25, 0, 100}, Case{-5, 2.5, -5, 5}}) {
        SCOPED_TRACE(c.shot);
        auto r = makeSection(4, 50, 1000, false);
        r->setShotX(QString::number(c.shot));
        for (int i = 1; i <= 4; ++i)
            r->setCoordinataX(static_cast<int16_t>(i), QString::number(c.shot + c.spacing * i));
        double s1 = 0, s2 = 0;
        ModuleReflection::optimizeToScale(c.shot, c.shot + 4 * c.spacing, s1, s2);
        ASSERT_EQ(s1, c.start);
        ASSERT_EQ(s2, c.end);
        ModulePdf::drawGeometryOfCmp(*r, 257, 55, &canvas);
        // The scale's ends in millimetres, 10 mm in from each side of the canvas.
        const double first = 10, last = canvas.scaleWidth() - 10;
        EXPECT_FALSE(inkIn(0, 0, 1.5, 55)) << "ink at the left edge";
        EXPECT_FALSE(inkIn(255.5, 0, 257, 55)) << "ink at the right edge";
        EXPECT_EQ(blobs(40.5, 45.5), 1) << "the shot's star";
        EXPECT_TRUE(inkIn(first - 2.5, 40.5, first + 2.5, 45.5)) << "the star at the start of the scale";
        EXPECT_FALSE(inkIn(0, 38, 6.5, 47)) << "the star clear of the bar's left edge";
        EXPECT_TRUE(inkIn(last - 2.5, 10, last + 2.5, 15)) << "the receiver at the end of the scale";
        EXPECT_FALSE(inkIn(250.5, 8, 257, 17)) << "the receiver clear of the bar's right edge";
        EXPECT_TRUE(inkIn(first - 3, 26, first + 3, 29)) << "the scale number at the start";
        EXPECT_TRUE(inkIn(last - 3, 26, last + 3, 29)) << "the scale number at the end";
    }
}

TEST_F(Canvas, ScalesOfTheGeometryStrip) {
    struct Case {
        double lowest, highest, start, end;
    };
    // Each case maps a lowest and highest position to the expected scale ends. For example, 0..0
    // still gets the 0..10 scale, and 3..7 widens to 1..11.
    const Case cases[] = {
        {-5, 115, -13, 117}, {0, 115, 0, 120},        {0, 0, 0, 10},
        {3, 7, 1, 11},       {-5, 5, -5, 5},          {-100, -50, -100, 0},
        {120, 235, 22, 242}, {1000, 1100, 100, 1100}, {-20000, -19900, -20000, 0},
    };
    for (const Case &c : cases) {
        double s1 = 0, s2 = 0;
        ModuleReflection::optimizeToScale(c.lowest, c.highest, s1, s2);
        EXPECT_DOUBLE_EQ(s1, c.start) << c.lowest << ".." << c.highest;
        EXPECT_DOUBLE_EQ(s2, c.end) << c.lowest << ".." << c.highest;
    }
    // Very large values are checked only to be covered by the scale.
    double s1 = 0, s2 = 0;
    ModuleReflection::optimizeToScale(-3.0e12, 5.0e12, s1, s2);
    EXPECT_LE(s1, -3.0e12);
    EXPECT_GE(s2, 5.0e12);
}

TEST_F(Canvas, Symbols) {
    ModulePdf::setPictureDimensions(60, 20, &canvas);
    canvas.cls();
    // Codes 1 to 4 give a filled star, an empty triangle with its flat side up, an empty circle
    // and a filled triangle.
    ModuleReflection::drawObject(1, canvas, 10, 10, 5, 5);
    ModuleReflection::drawObject(2, canvas, 20, 10, 5, 5);
    ModuleReflection::drawObject(3, canvas, 30, 10, 5, 5);
    ModuleReflection::drawObject(4, canvas, 40, 10, 5, 5);
    EXPECT_TRUE(dark(10, 10)) << "a filled star";
    EXPECT_TRUE(dark(20, 7.5)) << "the triangle's flat side is up";
    EXPECT_FALSE(dark(20, 9)) << "an empty triangle";
    EXPECT_FALSE(dark(30, 10)) << "an empty circle";
    EXPECT_TRUE(dark(30, 7.5));
    EXPECT_TRUE(dark(39, 10)) << "a filled triangle";
    // After this snapshot a star centred at y = -0.1 and the codes 0 and 5 must leave the image
    // unchanged.
    const QImage before = canvas.image().copy();
    ModuleReflection::drawObject(1, canvas, 50, -0.1, 5, 5);
    ModuleReflection::drawObject(0, canvas, 50, 10, 5, 5);
    ModuleReflection::drawObject(5, canvas, 50, 10, 5, 5);
    EXPECT_EQ(canvas.image(), before);
}

TEST_F(Canvas, MoveoutDistanceIsTheFullOffsetOfEachTrace) {
    auto gather = makeSection(4, 50, 1000, true);
    // Receiver 27.5 + 2.5 c, shot 27.5 - 2.5 c: the offset is 5 c.
    for (int c = 1; c <= 4; ++c)
        EXPECT_DOUBLE_EQ(gather->moveoutDistance(static_cast<int16_t>(c)), 5.0 * c);
    auto record = makeSection(4, 50, 1000, false);
    for (int c = 1; c <= 4; ++c)
        EXPECT_DOUBLE_EQ(record->moveoutDistance(static_cast<int16_t>(c)),
                         record->distanza(static_cast<int16_t>(c)));
}

TEST_F(Canvas, MoveoutCurvesFollowThePicksOnTheSeismogram) {
    auto gather = makeSection(12, 500, 1000, true);
    auto view = makeView(*gather);
    const NmoList picks = defaultPicks();
    ModulePdf::drawWaveform(*gather, *view, 55.75, 140, &canvas);
    ModulePdf::drawNmoOnWaveform(*gather, *view, &canvas, picks);
    const QColor curve = VbColor::qbColor(4);
    for (const ClassNormalMoveOut &p : picks)
        for (int ch : {1, 6, 12}) {
            // The pick's curve time at the gather offset 5*ch, which the previous test shows.
            const double t = p.time0() + p.computeTimeCorrection(5.0 * ch);
            double gx = 0, gy = 0;
            // Time multiplied by 1000 is taken as the sample index and then mapped to millimetres
            // on the canvas.
            ASSERT_TRUE(view->getPointFromChannelAndSample(ch, static_cast<int32_t>(std::lround(t * 1000)),
                                                           12, 500, canvas.scaleWidth(), canvas.scaleHeight(),
                                                           gx, gy));
            // The pixel there must have the curve colour qbColor(4).
            EXPECT_EQ(QColor(at(gx, gy)), curve) << p.time0() << " channel " << ch;
        }
    // The drawing color is black again afterwards.
    EXPECT_EQ(canvas.foreColor(), QColor(Qt::black));
}

TEST_F(Canvas, PicksAndIntervalVelocitiesOnTheSpectrum) {
    auto gather = makeSection(12, 500, 1000, true);
    auto view = makeView(*gather);
    ModulePdf::setPictureDimensions(55.75, 140, &canvas);
    canvas.cls();
    // Only the first default pick.
    const NmoList one(defaultPicks().begin(), defaultPicks().begin() + 1);
    ModulePdf::drawNmoOnSpectrum(one, *gather, *view, &canvas, 0, 5000);
    // A vertical line at 1500 of the 0..5000 velocity range, probed from the top to near the
    // bottom.
    const double x = 1500.0 / 5000 * canvas.scaleWidth();
    for (double y : {0.5, 10.0, 70.0, 139.0})
        EXPECT_TRUE(dark(x, y)) << "the stacking-velocity line at " << y;
    double x1, y1, x2, y2;
    ASSERT_TRUE(
        view->sample2GraphicLine(100, 500, canvas.scaleWidth(), canvas.scaleHeight(), x1, y1, x2, y2));
    // The pick's square lies on that line, at the row of sample 100.
    EXPECT_TRUE(inkIn(x - 0.4, y1 - 0.4, x + 0.4, y1 + 0.4)) << "the pick's square";

    canvas.cls();
    const NmoList &two = defaultPicks();
    ModulePdf::drawNmoOnSpectrum(two, *gather, *view, &canvas, 0, 5000);
    // Between picks 1 and 2 the dotted line runs down the second layer's interval velocity.
    const double xi = ModuleReflection::getIntervalVelocity(2, two) / 5000 * canvas.scaleWidth();
    double ya, yb, dummy;
    view->sample2GraphicLine(100, 500, canvas.scaleWidth(), canvas.scaleHeight(), dummy, ya, dummy, dummy);
    view->sample2GraphicLine(200, 500, canvas.scaleWidth(), canvas.scaleHeight(), dummy, yb, dummy, dummy);
    int inked = 0, steps = 0;
    // Probed every 0.127 mm between the rows of samples 100 and 200, with 1 mm left out at each
    // end.
    for (double y = ya + 1; y < yb - 1; y += 0.127, ++steps)
        inked += dark(xi, y) ? 1 : 0;
    // Between a quarter and all of the probes must be dark, which holds for a dotted line and
    // fails for a solid or missing one.
    EXPECT_GT(inked, steps / 4) << "dotted, not solid and not missing";
    EXPECT_LT(inked, steps);
    // The draw style is solid again afterwards.
    EXPECT_EQ(canvas.drawStyle(), PictureBox::vbSolid);
}
