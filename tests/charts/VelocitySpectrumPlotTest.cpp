// The velocity-spectrum colour map, its palette and its grid.

#include "VelocitySpectrumPlot.h"
#include "MoveOut.h"
#include "PictureBox.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace ModuleGraphic2;
using ModuleElaborazioniFormeDOnda::VelocitySpectrum;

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

} // namespace

TEST(VelocitySpectrumPlot, FiveRampsThenBlack) {
    struct Case {
        int32_t index;
        int r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 255},     {255, 0, 255, 255}, {256, 0, 255, 255}, {511, 0, 255, 0},   {512, 0, 255, 0},
        {767, 255, 255, 0}, {768, 255, 255, 0}, {1023, 255, 0, 0},  {1024, 255, 0, 0},  {1279, 255, 0, 255},
        {1280, 0, 0, 0},    {100, 0, 100, 255}, {600, 88, 255, 0},  {900, 255, 123, 0}, {-1, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(calcRGBColor(c.index), c.r + c.g * 256 + c.b * 65536) << c.index;
}

TEST(VelocitySpectrumPlot, CellsByEnergyAndWindow) {
    // Velocities 1000..3000 in steps of 500 over 400 pixels (0.2 pixel per m/s),
    // times 10..20 ms over 100 pixels (10 per ms).
    VelocitySpectrum s(3000, 30, 1000, 500, 1);
    auto cell = [&](int v, int t, double e) { s.setCell(static_cast<size_t>((v - 1000) / 500), t - 1, e); };
    cell(1000, 10, 100); // highest energy: magenta
    cell(1500, 10, 150); // above it: black
    cell(2000, 10, -5);  // below the lowest: blue
    cell(2500, 10, 50);  // the middle: index 640 (green to yellow)
    cell(1000, 20, 100); // the row of highestTime is not drawn
    auto pic = picture(400, 100);
    drawVelocitySpectra(s, 0, 100, 10, 20, 1000, 3000, 500, pic.get());
    EXPECT_EQ(at(*pic, 50, 5), 0xFF00FFu);
    EXPECT_EQ(at(*pic, 150, 5), 0x000000u);
    EXPECT_EQ(at(*pic, 250, 5), 0x0000FFu);
    const int middle = calcRGBColor(640);
    EXPECT_EQ(at(*pic, 350, 5),
              static_cast<QRgb>(((middle & 0xFF) << 16) | (middle & 0xFF00) | (middle >> 16)));
    EXPECT_EQ(at(*pic, 50, 95), 0x0000FFu); // row 19: energy 0 is blue
    // Equal energies: the whole map is blue.
    drawVelocitySpectra(s, 7, 7, 10, 20, 1000, 3000, 500, pic.get());
    for (int x : {10, 150, 390})
        EXPECT_EQ(at(*pic, x, 50), 0x0000FFu);
    // No velocity or time width: only cleared.
    drawVelocitySpectra(s, 0, 100, 10, 10, 1000, 3000, 500, pic.get());
    EXPECT_EQ(at(*pic, 50, 5), 0xFFFFFFu);
}

TEST(VelocitySpectrumPlot, GridAtFixedVelocitiesAndTenthsOfTheRecording) {
    VelocitySpectrum s(3000, 100, 1000, 500, 1);
    auto pic = picture(400, 200);
    drawVelocityGrid(s, 0, 100, 1000, 3000, pic.get());
    auto gridInColumn = [&](int x) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            n += at(*pic, x, y) == 0x000080 ? 1 : 0;
        return n;
    };
    auto gridInRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < 400; ++x)
            n += at(*pic, x, y) == 0x000080 ? 1 : 0;
        return n;
    };
    for (int x : {0, 100, 200, 300}) // 1000, 1500, 2000, 2500 m/s
        EXPECT_GT(gridInColumn(x), 20) << x;
    EXPECT_LE(gridInColumn(50), 10); // crossed only by the ten dotted time lines
    for (int y = 0; y < 200; ++y) {
        if (y % 20 == 0) {
            EXPECT_GT(gridInRow(y), 40) << y;
        } else {
            EXPECT_LE(gridInRow(y), 4) << y;
        }
    }
    EXPECT_EQ(pic->drawStyle(), PictureBox::vbSolid);

    // A spectrum of one row gets one time line, at 0.
    VelocitySpectrum single(3000, 0, 1000, 500, 1);
    auto one = picture(400, 200);
    drawVelocityGrid(single, 0, 100, 1000, 3000, one.get());
    for (int y = 0; y < 200; ++y) {
        int n = 0;
        for (int x = 30; x < 70; ++x)
            n += at(*one, x, y) == 0x000080 ? 1 : 0;
        EXPECT_EQ(n > 0, y == 0) << y;
    }
}

// The map is filled pixel by pixel; it must look exactly as if every cell were
// painted as a filled box in turn, time after time and velocity after velocity,
// whatever the sizes, the scale mode and the window.
TEST(VelocitySpectrumPlot, SameAsPaintingEveryCell) {
    struct Case {
        const char *name;
        int w, h;
        int32_t lowest, highest, step, timeStep;
        double t1, t2;
        bool twips;
    };
    const Case cases[] = {
        {"cells narrower than pixels", 160, 100, 100, 5000, 5, 1, 0, 200, false},
        {"cells wider than pixels", 317, 211, 0, 500, 25, 3, 0, 40, false},
        {"time zoom, uneven sizes", 203, 97, 100, 2000, 100, 2, 37.5, 61.2, false},
        {"twip scale", 180, 120, 200, 3000, 50, 1, 0, 120, true},
    };
    for (const Case &c : cases) {
        VelocitySpectrum s(c.highest, 200, c.lowest == 0 ? c.step : c.lowest, c.step, c.timeStep);
        for (size_t v = 0; v < s.velocities().size(); ++v)
            for (size_t t = 0; t < s.times().size(); ++t)
                s.setCell(v, t,
                          std::sin(0.37 * static_cast<double>(v) + 0.11 * static_cast<double>(t)) * 50 + 20);
        auto fast = picture(c.w, c.h);
        auto slow = picture(c.w, c.h);
        if (c.twips) {
            fast->setScaleMode(PictureBox::vbTwips);
            slow->setScaleMode(PictureBox::vbTwips);
        }
        drawVelocitySpectra(s, -10, 60, c.t1, c.t2, c.lowest, c.highest, c.step, fast.get());
        // The reference: one filled box per cell, as the map is defined.
        slow->cls();
        const double wV = static_cast<float>(slow->scaleWidth() / (c.highest - c.lowest));
        const double hT = static_cast<float>(slow->scaleHeight() / (c.t2 - c.t1));
        for (double t = 0; t <= 200; t += 1) {
            if (!(t >= c.t1 && t < c.t2))
                continue;
            for (int32_t v = c.lowest; v <= c.highest; v += c.step) {
                const double e = s.value(v, static_cast<int32_t>(t));
                const int index = std::max(0, static_cast<int>(std::nearbyint((e + 10) * 1279 / 70)));
                const int32_t rgb = calcRGBColor(index);
                const double x = wV * (v - c.lowest), y = (t - c.t1) * hT;
                slow->box(x, y, x + wV * c.step, y + hT, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16),
                          true);
            }
        }
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differing += at(*fast, x, y) != at(*slow, x, y);
        EXPECT_EQ(differing, 0) << c.name;
    }
}
