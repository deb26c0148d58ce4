/*
 * Draws the H/V plot into a PictureBox from an HvAnalysis, using the ranges and mapping factors
 * that HvPlotScale::compute writes into m_state. PlotHVGraph clears the picture and lets compute
 * fill m_state. It then draws the grid through PlotHVGrid and each enabled curve through
 * PlotHVLine, so the curves lie over the grid. Every drawing call reads m_state, so compute must
 * run first in each redraw. The mean spectra use the average scale and offset, while the reference
 * and the H/V curves share the H/V scale and offset.
 */
#include "HvPlot.h"

#include "Dsp.h"
#include "ModuleError.h"
#include "ModuleHV.h"
#include "PictureBox.h"

#include <QPoint>
#include <cmath>
#include <vector>

namespace {
const QString kObject = QStringLiteral("Form - FrmHV");
const QColor kGreen(0, 255, 0), kMagenta(255, 0, 255), kRed(255, 0, 0), kCyan(0, 255, 255),
    kYellow(255, 255, 0), kGrey(204, 204, 204);
} // namespace

void HvPlot::PlotHVGraph(PictureBox &picture, const HvAnalysis &analysis, bool showReference) {
    ModuleError::Trace trace(kObject, QStringLiteral("PlotHVGraph"));
    // The picture is cleared before any check, so a picture smaller than 2 by 2 pixels, or a scale
    // that is not Ready, leaves it blank.
    picture.cls();
    const int width = picture.pixelWidth(), height = picture.pixelHeight();
    if (width < 2 || height < 2)
        return;
    if (HvPlotScale::compute(m_state, analysis, showReference, width, height) != HvPlotScale::Outcome::Ready)
        return;
    trace.step(10, [&] { PlotHVGrid(picture, analysis); });
    const HVSettings &s = analysis.Settings();
    const std::vector<double> &logF = analysis.HVLogFrequencies();
    const double avgScale = m_state.AvgYScale, avgOffset = m_state.AvgYOffset;
    // With split off, one H curve is drawn in green; with split on, H1 is drawn in green and H2 in
    // magenta in its place.
    if (s.ShowH == 1 && s.Split == 0)
        PlotHVLine(picture, logF, analysis.AverageH(), avgScale, avgOffset, kGreen, PictureBox::vbSolid);
    if (s.ShowH == 1 && s.Split != 0) {
        PlotHVLine(picture, logF, analysis.AverageH1(), avgScale, avgOffset, kGreen, PictureBox::vbSolid);
        PlotHVLine(picture, logF, analysis.AverageH2(), avgScale, avgOffset, kMagenta, PictureBox::vbSolid);
    }
    if (s.ShowV == 1)
        PlotHVLine(picture, logF, analysis.AverageV(), avgScale, avgOffset, kRed, PictureBox::vbSolid);
    // The reference is drawn on the H/V axis against its own frequencies, so it needs no sampling
    // in common with the average.
    if (showReference && analysis.ReferenceLoaded())
        PlotHVLine(picture, analysis.ReferenceLogFrequencies(), analysis.ReferenceHV(), m_state.HVYScale,
                   m_state.HVYOffset, kCyan, PictureBox::vbSolid);
    if (s.ShowHV == 1) {
        // The average is drawn two pixels wide, and its two dotted deviation curves appear only
        // together with it.
        PlotHVLine(picture, logF, analysis.HVAverage(), m_state.HVYScale, m_state.HVYOffset, kYellow,
                   PictureBox::vbSolid, 2);
        if (s.ShowDevs == 1) {
            PlotHVLine(picture, logF, analysis.HVDeviationP(), m_state.HVYScale, m_state.HVYOffset, kYellow,
                       PictureBox::vbDot);
            PlotHVLine(picture, logF, analysis.HVDeviationM(), m_state.HVYScale, m_state.HVYOffset, kYellow,
                       PictureBox::vbDot);
        }
    }
    picture.refresh();
}

void HvPlot::PlotHVLine(PictureBox &picture, std::span<const double> x, std::span<const double> y,
                        double yScale, double yOffset, const QColor &color, int16_t style, int width) {
    ModuleError::Trace trace(kObject, QStringLiteral("PlotHVLine"));
    // Spans of different lengths draw only their common leading points, and an empty span draws
    // nothing.
    const size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return;
    std::vector<Dsp::PixelPoint> mapped(n);
    Dsp::mapPoints(mapped, x.first(n), y.first(n), m_state.XScale, m_state.XOffset, yScale, yOffset);
    std::vector<QPoint> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = QPoint(mapped[i].x, mapped[i].y);
    picture.setForeColor(color);
    picture.setDrawStyle(style);
    picture.setDrawWidth(width);
    picture.polyline(points);
    // Resetting the width keeps later lines one pixel wide after a wide curve, such as the grid of
    // the next redraw.
    picture.setDrawWidth(1);
}

void HvPlot::PlotHVGrid(PictureBox &picture, const HvAnalysis &analysis) {
    ModuleError::Trace trace(kObject, QStringLiteral("PlotHVGrid"));
    const HVSettings &s = analysis.Settings();
    const double w = picture.pixelWidth(), h = picture.pixelHeight();
    const double left = m_state.PlotLogFreqMin, right = m_state.PlotLogFreqMax;
    const bool hv = s.ShowHV == 1;
    // In H/V mode the value range comes from the H/V limits, otherwise from the average (dB)
    // limits.
    const double top = hv ? m_state.PlotHVMax : m_state.PlotAvgMax;
    const double bottom = hv ? m_state.PlotHVMin : m_state.PlotAvgMin;
    // The grid's own system spans the whole picture: its edges are the range ends.
    const auto px = [&](double x) { return (x - left) / (right - left) * w; };
    // py turns a value into a pixel row: top lands on row 0 and bottom on row h, so larger values
    // sit higher.
    const auto py = [&](double v) { return (top - v) / (top - bottom) * h; };
    const auto vertical = [&](double x, const QColor &color, int style) {
        picture.setDrawStyle(style);
        picture.line(px(x), 0, px(x), h, color);
    };
    const auto horizontal = [&](double v, int style) {
        picture.setDrawStyle(style);
        picture.line(0, py(v), w, py(v), kGrey);
    };
    picture.setDrawWidth(1);
    picture.setFontTransparent(true);

    // One dotted line at every multiple 1 to 9 of each decade.
    const double fStart = std::pow(10.0, ModuleHV::Floor(left));
    // fStart and fEnd widen the range out to whole decades: with left -1 and right 1.7 (0.1 to
    // about 50 Hz), fStart is 0.1, fEnd is 100 and decades is 3, so lines go at 0.2 to 0.9, 1 to
    // 9, 10 to 90 and 100 to 900 Hz, and those beyond right map past the right edge.
    const double fEnd = std::pow(10.0, ModuleHV::Ceiling(right));
    const int decades = static_cast<int>(std::lround(ModuleHV::Log10(fEnd) - ModuleHV::Log10(fStart)));
    // The pair i 0, j 1 is fStart itself, at or left of the left edge, and is skipped.
    for (int i = 0; i <= decades; ++i)
        for (int j = 1; j <= 9; ++j)
            if (!(j == 1 && i == 0))
                vertical(ModuleHV::Log10(j) + ModuleHV::Log10(fStart * std::pow(10.0, i)), kGrey,
                         PictureBox::vbDot);
    // Decade labels standing on the bottom edge.
    picture.setForeColor(kGrey);
    // Only the inner decades are labelled: with fStart 0.1 and decades 3, i runs over 1 and 2,
    // giving labels at 1 Hz and 10 Hz, each centred on its line.
    for (int i = 1; i <= decades - 1; ++i) {
        const double x = ModuleHV::Log10(fStart) + i;
        const QString text = ModuleHV::DoubleToString(std::pow(10.0, x), 3, false) + QStringLiteral(" Hz");
        picture.setCurrentX(px(x) - picture.textWidth(text) / 2);
        picture.setCurrentY(h - picture.textHeight(text));
        picture.print(text);
    }

    // Value lines: solid at exactly 1, dotted elsewhere, and at 0.
    double step = std::pow(10.0, ModuleHV::GetNumberOrder(top) - 1);
    // The step is raised to at least 1, so value lines fall on whole numbers, and k*step equals 1
    // only when the step is 1, which gives the one solid line at value 1.
    if (step < 1)
        step = 1;
    for (int k = 1; k * step < top; ++k)
        horizontal(k * step, k * step == 1 ? PictureBox::vbSolid : PictureBox::vbDot);
    // The second loop draws the negative lines down to the bottom limit, as needed on a dB scale;
    // the zero line is drawn apart from both loops.
    for (int k = 1; - k * step > bottom; ++k)
        horizontal(-k * step, PictureBox::vbDot);
    horizontal(0, PictureBox::vbDot);

    picture.setForeColor(kYellow);
    // The top-left label shows the upper limit of the active axis, with the dB unit added for the
    // spectra.
    const QString topText =
        hv ? ModuleHV::DoubleToString(m_state.PlotHVMax, 3, false)
           : ModuleHV::DoubleToString(m_state.PlotAvgMax, 2, false) + QStringLiteral(" dB wrt 1 count");
    picture.setCurrentX(5);
    picture.setCurrentY(5);
    picture.print(topText);
    const QString zero = QStringLiteral("0");
    picture.setCurrentX(5);
    // The "0" sits 5 pixels above the zero line's row.
    picture.setCurrentY(py(0) - 5 - picture.textHeight(zero));
    picture.print(zero);

    const double peak = analysis.PeakFrequency();
    // A peak of 0 or less means no f0 is chosen, so no marker is drawn.
    if (peak > 0) {
        const double x = px(ModuleHV::Log10(peak));
        picture.setDrawStyle(PictureBox::vbSolid);
        picture.line(x, 0, x, h, kGreen);
        const QString text = ModuleHV::DoubleToString(peak, 3, true) + QStringLiteral(" Hz");
        double labelLeft = x + 5;
        // The label goes 5 pixels right of the marker unless it would pass the right edge, and
        // then 5 pixels left: with w 600, x 580 and a text 60 wide, 645 exceeds 600, so the label
        // starts at 515.
        if (labelLeft + picture.textWidth(text) > w)
            labelLeft = x - 5 - picture.textWidth(text);
        picture.setForeColor(kGreen);
        picture.setCurrentX(labelLeft);
        picture.setCurrentY(picture.textHeight(text) + 5);
        picture.print(text);
    }
    picture.setDrawStyle(PictureBox::vbSolid);
}
