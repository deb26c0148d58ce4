// The spectra side by side: ticks, columns, fill, dotted frequency lines,
// labels and the status-bar readout.

#include "SpectrumPlot.h"
#include "ModuleMath.h"
#include "PictureBox.h"

#include <QWidget>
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

// Channel i: amplitude 50 i at every frequency from 1 Hz to 400 Hz except a
// dip to 0 above 100 Hz; value windows as the analysis windows set them.
ClassGraphicArray spectra(int n) {
    ClassGraphicArray charts;
    for (int i = 1; i <= n; ++i) {
        auto g = std::make_unique<ClassGraphic>();
        for (double f = 1; f <= 400; f += 1)
            g->addPoint(f > 100 ? 0 : 50.0 * i, ModuleMath::Log10(f));
        g->setValueRanges(0, 200, ModuleMath::Log10(1), ModuleMath::Log10(400));
        charts.push_back(std::move(g));
    }
    return charts;
}

int rowOf(double frequency, int height) {
    return static_cast<int>(std::nearbyint(ModuleMath::Log10(frequency) * height / ModuleMath::Log10(400)));
}

} // namespace

TEST(SpectrumPlot, ThirtySixTicksOverFourDecades) {
    const std::vector<double> ticks = getLogarithmicScale();
    ASSERT_EQ(ticks.size(), 36u);
    EXPECT_EQ(ticks[0], 0.1);
    EXPECT_EQ(ticks[2], 0.1 * 3); // the product, not the literal 0.3
    EXPECT_NE(ticks[2], 0.3);
    EXPECT_EQ(ticks[9], 1);
    EXPECT_EQ(ticks[35], 900);
}

TEST(SpectrumPlot, ColumnsFillsAndDottedFrequencyLines) {
    auto pic = picture(300, 260);
    auto channels = picture(300, 20);
    auto frequencies = picture(40, 260);
    const ClassGraphicArray charts = spectra(3);
    drawFFT(pic.get(), channels.get(), frequencies.get(), 0, charts);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(charts[static_cast<size_t>(i - 1)]->getGraphicRangeX1(), 100.0 * (i - 1));
        EXPECT_DOUBLE_EQ(charts[static_cast<size_t>(i - 1)]->getGraphicRangeX2(), 100.0 * i);
    }
    auto dark = [&](int x, int y) { return (pic->image().pixel(x, y) & 0xFFFFFF) == 0; };
    // Channel 2 is filled black from its column's left edge (x = 100) to its
    // amplitude 100 of 200 (x = 150) below 100 Hz, and empty above.
    const int row50 = rowOf(50, 260) + 2, row200 = rowOf(200, 260) + 2;
    EXPECT_TRUE(dark(101, row50));
    EXPECT_TRUE(dark(140, row50));
    EXPECT_FALSE(dark(170, row50));
    EXPECT_FALSE(dark(140, row200));
    // A dotted line across the empty part of each column at every tick inside
    // the range (2, 3 .. 300 Hz), nothing between ticks.
    auto darkInRow = [&](int y) {
        int n = 0;
        for (int x = 160; x < 200; ++x)
            n += dark(x, y) ? 1 : 0;
        return n;
    };
    for (double f : {200.0, 300.0}) {
        const int n = darkInRow(rowOf(f, 260));
        EXPECT_GT(n, 5) << f;
        EXPECT_LT(n, 40) << f; // dotted, not solid
    }
    EXPECT_EQ(darkInRow((rowOf(200, 260) + rowOf(300, 260)) / 2), 0);
    // Labels on both strips.
    auto anyDark = [](PictureBox &p) {
        for (int y = 0; y < p.image().height(); ++y)
            for (int x = 0; x < p.image().width(); ++x)
                if (qGray(p.image().pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(anyDark(*channels));
    EXPECT_TRUE(anyDark(*frequencies));
}

TEST(SpectrumPlot, NoChartDrawsAClearedPicture) {
    auto pic = picture(100, 100);
    pic->pset(5, 5, Qt::black);
    drawFFT(pic.get(), nullptr, nullptr, 0, {});
    EXPECT_EQ(pic->image().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(SpectrumPlot, StatusBarReadsTheColumnUnderTheMouse) {
    QWidget form;
    form.resize(1200, 100);
    auto *bar = new StatusBarControl(&form);
    bar->resize(1200, 20);
    ClassStatusBar status = getInitializedFFTStatusBar(bar, &form, 0);
    status.resizePanelsOfStatusBar(bar);
    ASSERT_EQ(bar->panelCount(), 3);
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Channel:"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Frequency: "));
    EXPECT_EQ(bar->panelText(3), QStringLiteral("Module: "));

    auto pic = picture(300, 260);
    const ClassGraphicArray charts = spectra(3);
    drawFFT(pic.get(), nullptr, nullptr, 0, charts);
    FFTPictureMouseMove(250, 130, 0, charts, status);
    // Column 3 (200..300): amplitude (250 - 200) x 200 / 100 = 100; frequency
    // 10 ^ (130 x log10(400) / 260) = 20 Hz.
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Channel:3"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Frequency: 20.0"));
    EXPECT_EQ(bar->panelText(3), QStringLiteral("Module: 100.0"));
    for (double x : {0.0, 100.0, 200.0, 300.0}) {
        FFTPictureMouseMove(x, 10, 0, charts, status);
        EXPECT_EQ(bar->panelText(1), QStringLiteral("Channel:3")) << x;
    }

    ClassStatusBar italian = getInitializedFFTStatusBar(bar, &form, 1);
    italian.resizePanelsOfStatusBar(bar);
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Canale:"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Frequenza: "));
    EXPECT_EQ(bar->panelText(3), QStringLiteral("Valore: "));
}

TEST(SpectrumPlot, TheZeroHertzBinOfALongTraceLeavesTheOtherColumnsWhite) {
    // A trace of 1024 samples at 1000 per second: bins every 0.977 Hz, the
    // first above 0 Hz under 1 Hz, and the 0 Hz bin put at 1 Hz by the axis.
    std::vector<ModuleElaborazioniFormeDOnda::SpectrumChart> computed(4);
    for (size_t c = 1; c < computed.size(); ++c) {
        auto &chart = computed[c];
        for (int k = 0; k < 512; ++k) {
            const double f = k * 1000.0 / 1024;
            chart.x.push_back(k == 0 ? 10 : k == 1 ? 90 : 100.0 * std::exp(-std::abs(f - 20) / 5));
            chart.y.push_back(ModuleMath::Log10(f));
        }
        chart.x1 = 0;
        chart.x2 = 100;
        chart.y1 = ModuleMath::Log10(0.9);
        chart.y2 = ModuleMath::Log10(400);
    }
    const ClassGraphicArray charts = fftGraphics(computed);
    ASSERT_EQ(charts.size(), 3u);
    // The points run down the frequency axis.
    const auto &points = charts[0]->points();
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(points[i - 1].yValue(), points[i].yValue()) << i;
    auto pic = picture(300, 260);
    drawFFT(pic.get(), nullptr, nullptr, 0, charts);
    // Above 100 Hz the spectra are low: most of each column is white there.
    int white = 0, all = 0;
    for (int y = rowOf(100, 260); y < 260; ++y)
        for (int x = 0; x < 300; ++x, ++all)
            white += qGray(pic->image().pixel(x, y)) >= 128 ? 1 : 0;
    EXPECT_GT(white, all / 2);
}

TEST(SpectrumPlot, ASpectrumEndingAboveTheBottomOfThePictureLeavesItsColumnsWhite) {
    // 100 samples at 200 per second, as a slow recording gives: bins every
    // 2 Hz up to 98 Hz, the curve ending well above the 400 Hz of the bottom,
    // away from its zero line (the noise of the recording).
    std::vector<ModuleElaborazioniFormeDOnda::SpectrumChart> computed(4);
    for (size_t c = 1; c < computed.size(); ++c) {
        auto &chart = computed[c];
        for (int k = 0; k < 50; ++k) {
            const double f = k * 200.0 / 100;
            chart.x.push_back(10.0 + 90.0 * std::exp(-std::abs(f - 20) / 5));
            chart.y.push_back(ModuleMath::Log10(f));
        }
        chart.x1 = 0;
        chart.x2 = 100;
        chart.y1 = 0;
        chart.y2 = ModuleMath::Log10(400);
    }
    auto pic = picture(300, 260);
    drawFFT(pic.get(), nullptr, nullptr, 0, fftGraphics(computed));
    // Each column is white right of its curve, above and below the curve's end.
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        int white = 0, all = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = column * 100 + 60; x < column * 100 + 98; ++x, ++all)
                white += qGray(pic->image().pixel(x, y)) >= 128 ? 1 : 0;
        EXPECT_GT(white, all * 3 / 4) << "the column is filled";
    }
}
