// Depth and layer plots from NMO picks, with a seismogram view that puts the
// line of sample s at y = H s / N and shows samples 0..799.

#include "DepthPlots.h"
#include "ClassFileOrvano.h"
#include "PictureBox.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace ModuleGraphic2;

namespace {

std::unique_ptr<PictureBox> picture(int w, int h) {
    auto p = std::make_unique<PictureBox>();
    p->setScaleMode(PictureBox::vbPixels);
    p->setPixelSize(w, h);
    p->setBackColor(Qt::white);
    return p;
}

QRgb at(PictureBox &p, int x, int y) {
    return p.image().pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb kRed = 0xFF0000;

bool seismogramLine(int32_t s, int32_t n, double w, double h, double &x1, double &y1, double &x2,
                    double &y2) {
    x1 = 0;
    x2 = w;
    y1 = y2 = h * s / n;
    return s >= 0 && s < 800;
}

std::vector<ClassNormalMoveOut> picks(std::initializer_list<std::pair<double, double>> timeVelocity) {
    std::vector<ClassNormalMoveOut> out;
    for (auto [t, v] : timeVelocity) {
        out.emplace_back();
        out.back().initialize(t, v);
    }
    return out;
}

struct Plots {
    ClassFileOrvano recording;
    ClassGraphic depth; // depths 0..600 m over 300 pixels
    Plots() {
        recording.setSps(1000);
        recording.initialize(1, 1000);
        for (int d = 0; d <= 600; d += 5)
            depth.addPoint(0, d);
        depth.setValueRanges(-1, 1, 0, 600);
        depth.setGraphicRanges2(0, 100, 0, 300, true);
    }
};

int redInRow(PictureBox &p, int y) {
    int n = 0;
    for (int x = 0; x < p.image().width(); ++x)
        n += at(p, x, y) == kRed ? 1 : 0;
    return n;
}

} // namespace

TEST(DepthPlots, TimeLinesReflectorsAndTheirConnection) {
    Plots s;
    // Layers of 100 m (0.2 s at 1000 m/s) and 400 m (0.4 s at 2000 m/s
    // stacking); a third pick at 0.9 s lies outside the shown window.
    const auto nmos = picks({{0.2, 1000}, {0.6, 2000}});
    auto seismogram = picture(100, 500);
    drawTimeLayers(nmos, s.recording, seismogram.get(), seismogramLine);
    EXPECT_EQ(redInRow(*seismogram, 100), 100);
    EXPECT_EQ(redInRow(*seismogram, 300), 100);
    EXPECT_EQ(redInRow(*seismogram, 200), 0);
    auto late = picture(100, 500);
    drawTimeLayers(picks({{0.9, 1000}}), s.recording, late.get(), seismogramLine);
    EXPECT_EQ(redInRow(*late, 450), 0);
    EXPECT_EQ(seismogram->drawWidth(), 1);

    auto depthPicture = picture(100, 300);
    drawReflectors(nmos, s.depth, depthPicture.get(), false);
    EXPECT_EQ(redInRow(*depthPicture, 50), 100);  // 100 m
    EXPECT_EQ(redInRow(*depthPicture, 250), 100); // 500 m
    EXPECT_EQ(redInRow(*depthPicture, 150), 0);
    auto interval = picture(100, 300);
    drawReflectors(nmos, s.depth, interval.get(), true);
    // Interval velocity of layer 2: sqrt((2000^2 x 0.6 - 1000^2 x 0.2) / 0.4).
    const double deeper = 100 + 0.4 * std::sqrt(5.5e6) / 2;
    EXPECT_GT(redInRow(*interval, static_cast<int>(std::nearbyint(deeper / 2))), 0);
    EXPECT_EQ(redInRow(*interval, 250), 0);

    auto strip = picture(60, 500);
    strip->pset(1, 1, Qt::green); // cleared first
    drawTimeDepthConnection(nmos, s.recording, seismogramLine, s.depth, strip.get(), true, false);
    EXPECT_EQ(at(*strip, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(at(*strip, 0, 100), kRed);
    EXPECT_EQ(at(*strip, 59, 50), kRed);
    EXPECT_EQ(at(*strip, 0, 300), kRed);
    EXPECT_EQ(at(*strip, 59, 250), kRed);
    // Layer numbers in the fore colour at the middles (30, 75) and (30, 275).
    auto darkNear = [&](int cx, int cy) {
        for (int y = cy - 10; y <= cy + 10; ++y)
            for (int x = cx - 10; x <= cx + 10; ++x)
                if (qGray(strip->image().pixel(x, y)) < 100 && at(*strip, x, y) != kRed)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkNear(30, 75));
    EXPECT_TRUE(darkNear(30, 275));
    EXPECT_FALSE(strip->font().bold());
    EXPECT_EQ(strip->drawWidth(), 1);

    strip->setFontBold(true);
    drawTimeDepthConnection(nmos, s.recording, seismogramLine, s.depth, strip.get(), false, false);
    EXPECT_FALSE(darkNear(30, 75));
    EXPECT_TRUE(strip->font().bold()); // left as it was

    drawTimeDepthConnection({}, s.recording, seismogramLine, s.depth, strip.get(), true, false);
    EXPECT_EQ(redInRow(*strip, 100), 0);
}

TEST(DepthPlots, LayerNumbersOfNearPicksDoNotOverlap) {
    // Picks 10 ms apart on this tall strip (30 ms on the window's): their lines'
    // middles lie under 4 pixels apart, less than a number's height. Each
    // number keeps a band of its own.
    Plots s;
    auto strip = picture(60, 500);
    drawTimeDepthConnection(picks({{0.2, 1000}, {0.21, 1000}, {0.22, 1000}}), s.recording, seismogramLine,
                            s.depth, strip.get(), true, false);
    strip->setFontBold(true);
    const double height = strip->textHeight(QStringLiteral("2"));
    strip->setFontBold(false);
    // The rows holding the numbers' ink (dark, not the red lines), as runs.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < 500; ++y) {
        bool dark = false;
        for (int x = 15; x < 45 && !dark; ++x)
            dark = qGray(strip->image().pixel(x, y)) < 100 && at(*strip, x, y) != kRed;
        if (!dark)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    ASSERT_GE(runs.size(), 2u);
    for (const auto &[top, bottom] : runs)
        EXPECT_LE(bottom - top + 1, height) << "numbers overlap in rows " << top << ".." << bottom;
    // The first number stays at the middle of its line.
    EXPECT_LE(runs.front().first, 75);
    EXPECT_GE(runs.front().second, 75);
}

TEST(DepthPlots, DepthChartGridEveryTenMetres) {
    ClassGraphic chart; // curve 25 pixels left of the zero line, down to 54.5 m
    for (double d = 0; d <= 54.5; d += 0.5)
        chart.addPoint(-0.5, d);
    chart.setValueRanges(-1, 1, 0, 60);
    chart.setGraphicRanges2(0, 100, 0, 120, true);
    auto p = picture(100, 120);
    drawDepth(p.get(), chart, 0);
    auto darkIn = [&](int y) {
        int n = 0;
        for (int x = 60; x < 100; ++x)
            n += at(*p, x, y) == 0 ? 1 : 0;
        return n;
    };
    for (int y = 0; y < 120; ++y) {
        if (y % 20 == 0 && y <= 100) {
            EXPECT_GT(darkIn(y), 5) << y; // 0, 10 .. 50 m
        } else {
            EXPECT_EQ(darkIn(y), 0) << y;
        }
    }
    int on = 0, off = 0;
    for (int y = 1; y < 120; y += 1)
        if (y % 20 != 0)
            (at(*p, 50, y) == 0 ? on : off)++;
    EXPECT_GT(on, 10); // the dotted zero line
    EXPECT_GT(off, 10);
    EXPECT_EQ(p->drawStyle(), PictureBox::vbSolid);
}

TEST(DepthPlots, LayerBarsAndTheirGrid) {
    ClassGraphic layers;
    const double rows[][3] = {{1000, 0, 10}, {1500, 10, 30}, {2600, 30, 60}};
    for (const auto &r : rows) {
        layers.addPoint(r[0], r[1]);
        layers.addPoint(r[0], r[2]);
    }
    layers.setValueRanges(0, 3000, 0, 60);
    layers.setGraphicRanges2(0, 300, 0, 120, true);
    auto p = picture(300, 120);
    drawLayers(p.get(), layers, 35);
    constexpr QRgb grey = 0x808080;
    EXPECT_EQ(at(*p, 55, 10), grey);
    EXPECT_EQ(at(*p, 140, 40), grey);
    EXPECT_EQ(at(*p, 210, 90), grey);
    EXPECT_NE(at(*p, 280, 90), grey);
    EXPECT_NE(at(*p, 140, 10), grey);
    // Depth lines every 10 m down to 35 m (rows 0, 20, 40, 60), none at 40 m.
    auto darkIn = [&](int y) {
        int n = 0;
        for (int x = 270; x < 300; ++x)
            n += at(*p, x, y) == 0 ? 1 : 0;
        return n;
    };
    for (int y : {20, 60})
        EXPECT_GT(darkIn(y), 3) << y;
    EXPECT_EQ(darkIn(80), 0);
    // Velocity lines every 250 m/s: 250 m/s is at x = 25.
    int on = 0;
    for (int y = 70; y < 120; ++y)
        on += at(*p, 25, y) == 0 ? 1 : 0;
    EXPECT_GT(on, 5);
    EXPECT_EQ(p->fillStyle(), PictureBox::vbFSTransparent);
    EXPECT_EQ(p->drawStyle(), PictureBox::vbSolid);
}

TEST(DepthPlots, PhotoFittedIntoItsFrame) {
    struct Case {
        double w, h, maxW, maxH, wantW, wantH;
    };
    const Case cases[] = {
        {3000, 2000, 1500, 1500, 1500, 1000},
        {1000, 800, 1500, 1500, 1000, 800},
        {2000, 3000, 1500, 1500, 1000, 1500},
        {3000, 3000, 1500, 1500, 1500, 1500},
        {100, 100, 0, 1500, 0, 0},
    };
    for (const Case &c : cases) {
        double w = -1, h = -1;
        scaleImage(c.w, c.h, c.maxW, c.maxH, w, h);
        EXPECT_DOUBLE_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(h, c.wantH) << c.w << "x" << c.h;
    }
}
