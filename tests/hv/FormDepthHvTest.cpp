/*
 * Exercises the depth H/V window. A fixture builds a chart with one resonance peak, attaches it
 * and a label set to the window, shows the window and sets the band to the full strip. The tests
 * then press the band buttons, read pixels of the strip's image and move the mouse to check the
 * status bar. Amplitudes lie on the x axis and log10 frequency on the y axis, with frequency
 * rising upward. The last test uses a bare window with no chart.
 */
#include "FormDepthHv.h"

#include "ClassGraphic.h"
#include "ClassLabels.h"
#include "ClassStatusBar.h"
#include "PictureBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A strip shown with an H/V curve whose amplitudes run over the x range.
struct Shown {
    // Amplitudes follow 1 + (A - 1)·exp(-(log10(f/3))²/0.02): a peak of A at 3 Hz that falls
    // toward 1 away from it, sampled from 0.5 Hz to 40 Hz in 10 % steps. The x range is 0 to A and
    // the y range spans 0.45 to 45 Hz in log10.
    explicit Shown(double highestAmplitude = 5) {
        for (double f = 0.5; f <= 40; f *= 1.1)
            chart.addPoint(1 + (highestAmplitude - 1) * std::exp(-std::pow(std::log10(f / 3), 2) / 0.02),
                           std::log10(f));
        chart.setValueRanges(0, highestAmplitude, std::log10(0.45), std::log10(45));
        // The window keeps the addresses of chart and labels. The full band is set only after the
        // window is shown and its pending events are processed.
        window.setHvSpectra(&chart);
        labels.initialize(window.pctFrequencyLabels, false);
        window.setFrequencyLabels(&labels);
        window.show();
        QApplication::processEvents();
        window.setHVBorderAsFull();
    }
    QRgb pixel(int x, int y) const { return window.pctHV->image().pixel(x, y); }
    // chart and labels are declared before window, so they are destroyed after it and the pointers
    // the window holds stay valid until its end.
    ClassGraphic chart;
    ClassLabels labels;
    FormDepthHv window;
};

const QRgb kDarkBlue = qRgb(0, 0, 128), kBlue = qRgb(0, 0, 255);

} // namespace

TEST(FormDepthHv, BandButtons) {
    Shown s;
    FormDepthHv &w = s.window;
    const double height = w.pctHV->scaleHeight();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form4"));
    // Each Increase widens the band by one unit at both ends, so five clicks give top -5 and
    // bottom height + 5.
    for (int i = 0; i < 5; ++i)
        w.cmdIncrease->click();
    EXPECT_EQ(w.topBorder(), -5);
    EXPECT_EQ(w.bottomBorder(), height + 5);
    w.cmdNormal->click();
    EXPECT_EQ(w.topBorder(), 0);
    EXPECT_EQ(w.bottomBorder(), height);
    // Each move shifts both borders by one unit without changing the span, so up, up, down leaves
    // the top at -1.
    w.cmdMoveUp->click();
    w.cmdMoveUp->click();
    w.cmdMoveDown->click();
    EXPECT_EQ(w.topBorder(), -1);
    EXPECT_EQ(w.bottomBorder() - w.topBorder(), height);
    w.cmdNormal->click();
    // Each Decrease narrows the band by one unit at both ends, so height/2 + 2 clicks carry the
    // borders past each other. With a height of 100, 52 clicks give top 52 and bottom 48.
    for (int i = 0; i < static_cast<int>(height / 2) + 2; ++i)
        w.cmdDecrease->click();
    EXPECT_GT(w.topBorder(), w.bottomBorder()); // upside down: no limits
    // The labels follow the band.
    EXPECT_EQ(s.labels.graphic1(), w.topBorder());
    EXPECT_EQ(s.labels.graphic2(), w.bottomBorder());
}

TEST(FormDepthHv, GridBordersAndCurve) {
    Shown s(5);
    FormDepthHv &w = s.window;
    // Vertical grid lines at amplitudes 1 to 4 (step 1 over 0 .. 5), dark blue dots.
    for (int v = 1; v <= 4; ++v) {
        const int x = static_cast<int>(std::lround(s.chart.getGraphicX(v)));
        bool found = false;
        for (int y = 0; y < w.pctHV->pixelHeight() && !found; ++y)
            found = s.pixel(x, y) == kDarkBlue;
        EXPECT_TRUE(found) << v;
    }
    // Horizontal tick at 10 Hz.
    const int y10 = static_cast<int>(std::lround(s.chart.getGraphicY(1.0)));
    bool tick = false;
    for (int x = 0; x < w.pctHV->pixelWidth() && !tick; ++x)
        tick = s.pixel(x, y10) == kDarkBlue;
    EXPECT_TRUE(tick);
    // The band's borders in blue after a move.
    w.cmdMoveDown->click();
    // Moving down shifts the top border from 0 to 1, so row 1 is searched for the blue line.
    bool border = false;
    for (int x = 0; x < w.pctHV->pixelWidth() && !border; ++x)
        border = s.pixel(x, 1) == kBlue;
    EXPECT_TRUE(border);
    // The curve's peak (5 at 3 Hz) in the fore colour, two pixels wide.
    const QPoint peak(static_cast<int>(std::lround(s.chart.getGraphicX(s.chart.getHighestValueX(false)))),
                      static_cast<int>(std::lround(s.chart.getGraphicY(std::log10(3)))));
    // The peak pixel is found through the chart's own mapping, and at least two of the 25 pixels
    // around it must be in the fore colour.
    int dark = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            dark += s.pixel(peak.x() + dx, peak.y() + dy) == w.pctHV->foreColor().rgb();
    EXPECT_GE(dark, 2);
}

TEST(FormDepthHv, WideRangesStepByTenths) {
    // With the x range 0 to 100 the grid step becomes a tenth of the range, 10, so amplitude 50
    // must carry a line.
    Shown s(100);
    const int x50 = static_cast<int>(std::lround(s.chart.getGraphicX(50)));
    bool found = false;
    for (int y = 0; y < s.window.pctHV->pixelHeight() && !found; ++y)
        found = s.pixel(x50, y) == kDarkBlue;
    EXPECT_TRUE(found);
}

TEST(FormDepthHv, MouseReadsFrequencyAndModuleInsideTheStripOnly) {
    Shown s;
    FormDepthHv &w = s.window;
    double module = 0, logFrequency = 0;
    // The bottom-right corner maps to the highest amplitude and the lowest frequency. A point just
    // past the right edge, a point above the top, or a missing chart each give false.
    const double width = w.pctHV->scaleWidth(), height = w.pctHV->scaleHeight();
    EXPECT_TRUE(w.getClassGraphicXYFromPicturebox(w.pctHV, &s.chart, width, height, module, logFrequency));
    EXPECT_NEAR(module, 5, 1e-9);
    EXPECT_NEAR(logFrequency, std::log10(0.45), 1e-9); // origin at the bottom
    EXPECT_FALSE(w.getClassGraphicXYFromPicturebox(w.pctHV, &s.chart, width + 1, 10, module, logFrequency));
    EXPECT_FALSE(w.getClassGraphicXYFromPicturebox(w.pctHV, &s.chart, 10, -1, module, logFrequency));
    EXPECT_FALSE(w.getClassGraphicXYFromPicturebox(w.pctHV, nullptr, 10, 10, module, logFrequency));
    // Half the width on the top row reads half the highest amplitude, 2.5, at the top of the
    // frequency range, 45 Hz.
    QTest::mouseMove(w.pctHV, QPoint(static_cast<int>(width / 2), 0));
    EXPECT_EQ(w.sbrHv->panelText(1).right(4), QStringLiteral("45.0"));
    EXPECT_EQ(w.sbrHv->panelText(2).right(3), QStringLiteral("2.5"));
}

TEST(FormDepthHv, WithoutAChartTheStripIsOnlyCleared) {
    // No chart is attached. After a button click every sampled pixel, one in seven each way, is
    // the background, and the readout shows its label with no value.
    FormDepthHv w;
    w.show();
    QApplication::processEvents();
    w.cmdIncrease->click();
    const QImage &image = w.pctHV->image();
    const QRgb background = w.pctHV->backColor().rgb();
    for (int x = 0; x < image.width(); x += 7)
        for (int y = 0; y < image.height(); y += 7)
            ASSERT_EQ(image.pixel(x, y), background);
    QTest::mouseMove(w.pctHV, QPoint(5, 5));
    EXPECT_EQ(w.sbrHv->panelText(1), QStringLiteral("Frequency: "));
}
