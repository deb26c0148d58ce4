/*
 * Turns computed spectra into one chart per channel, draws those charts side by side with a
 * logarithmic frequency grid and labels, and reads values back under the mouse. fftGraphics builds
 * the charts. drawFFT stores each chart's column in it through setGraphicRanges2 and then draws
 * it. FFTPictureMouseMove finds the chart under the pointer from those stored columns. FftTab
 * links computing and drawing through its toDraw flag.
 */
#include "SpectrumPlot.h"

#include "ClassLabels.h"
#include "ClassString.h"
#include "ModuleError.h"
#include "ModuleMath.h"
#include "ModuleStrings.h"
#include "PictureBox.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ModuleGraphic2 {

ClassGraphicArray fftGraphics(const std::vector<ModuleElaborazioniFormeDOnda::SpectrumChart> &charts) {
    ClassGraphicArray graphics;
    std::vector<size_t> order;
    // Starts at 1, so chart 0 gives no graphic; the order buffer is reused for each chart.
    for (size_t c = 1; c < charts.size(); ++c) {
        auto g = std::make_unique<ClassGraphic>();
        // The points go in along the frequency axis. The 0 Hz bin sits at 1 Hz
        // on the logarithmic axis, below the bins under 1 Hz of a long trace:
        // taken in bin order, the curve would climb back over its own start and
        // leave the filled side open, and the fill would black out every column
        // to its right.
        const size_t n = std::min(charts[c].x.size(), charts[c].y.size());
        // Indices of the first n bins, stable-sorted by y, so bins with equal y keep their bin
        // order.
        order.resize(n);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return charts[c].y[a] < charts[c].y[b]; });
        for (size_t i : order)
            g->addPoint(charts[c].x[i], charts[c].y[i]);
        // The curve goes back to its zero line at its highest frequency. A
        // recording sampled slowly ends its spectrum above the bottom of the
        // picture: left open there, the filled side would run round the end
        // of the curve and black out the whole column.
        if (n > 0)
            g->addPoint(0.0, charts[c].y[order.back()]);
        // The value window comes from the computed chart, not from the points added.
        g->setValueRanges(charts[c].x1, charts[c].x2, charts[c].y1, charts[c].y2);
        graphics.push_back(std::move(g));
    }
    return graphics;
}

namespace {
const QString kObject = QStringLiteral("Module - ModuleGraphic2");
}

std::vector<double> getLogarithmicScale() {
    std::vector<double> ticks;
    ticks.reserve(36);
    // The decade is the outer loop, so the ticks come out in ascending order.
    for (int e = -1; e <= 2; ++e)
        for (int m = 1; m <= 9; ++m)
            ticks.push_back(std::pow(10.0, e) * m);
    return ticks;
}

void drawFFT(PictureBox *spectraPicture, PictureBox *channelLabelPicture, PictureBox *frequencyLabelPicture,
             int language, const ClassGraphicArray &channelGraphics) {
    ModuleError::Trace t(kObject, QStringLiteral("drawFFT"));
    if (!spectraPicture)
        return;
    const std::vector<double> ticks = getLogarithmicScale();
    const int n = static_cast<int>(channelGraphics.size());
    // The picture is cleared before the empty check, so an empty array leaves it blank.
    spectraPicture->cls();
    if (n == 0)
        return;
    const double w = spectraPicture->scaleWidth(), h = spectraPicture->scaleHeight();
    for (int i = 1; i <= n; ++i) {
        ClassGraphic &chart = *channelGraphics[static_cast<size_t>(i - 1)];
        // Each column takes an equal share of the width: with a width of 800 and 4 charts, chart 2
        // spans 200..400 over the full height.
        chart.setGraphicRanges2(w / n * (i - 1), w / n * i, 0, h, true);
        drawGraphic(spectraPicture, chart, 1);
        spectraPicture->setDrawStyle(PictureBox::vbDot);
        double x1, y1, x2, y2;
        // A dotted line at amplitude 0, then one at the logarithm of each tick frequency.
        chart.drawGridX(0, x1, y1, x2, y2);
        spectraPicture->line(x1, y1, x2, y2);
        for (double f : ticks) {
            chart.drawGridY(ModuleMath::Log10(f), x1, y1, x2, y2);
            spectraPicture->line(x1, y1, x2, y2);
        }
        spectraPicture->setDrawStyle(PictureBox::vbSolid);
    }
    drawLabelsOfChannels(channelLabelPicture, n, 1.0, n, language);
    if (!frequencyLabelPicture)
        return;
    ClassString text;
    text.setLingua(language);
    ClassLabels labels;
    labels.initialize(frequencyLabelPicture, false);
    // Each label sits at the logarithm of its frequency and shows the frequency itself with one
    // decimal.
    for (double f : ticks)
        labels.addOnPicturebox(ModuleMath::Log10(f), text.getFormatInUsa(f, QStringLiteral("0.0")), false,
                               false, true, true, false, false);
    labels.setGraphicScale(0, frequencyLabelPicture->scaleHeight());
    // The first chart's lowest y and log10(400) span the label picture's full height.
    labels.setValueScale(channelGraphics.front()->getLowestValueY(), ModuleMath::Log10(400));
    labels.drawOnPicturebox(false);
}

void FFTPictureMouseMove(double x, double y, int language, const ClassGraphicArray &channelGraphics,
                         ClassStatusBar &statusBar) {
    ModuleError::Trace t(kObject, QStringLiteral("FFTPictureMouseMove"));
    ClassString text;
    text.setLingua(language);
    for (size_t i = 0; i < channelGraphics.size(); ++i) {
        const ClassGraphic &chart = *channelGraphics[i];
        // The borders are compared in single precision and the test is strict: with columns
        // 200..400 and 400..600, x = 400 matches neither.
        const float left = static_cast<float>(chart.getGraphicRangeX1());
        const float right = static_cast<float>(chart.getGraphicRangeX2());
        if (!(left < x && right > x))
            continue;
        const double amplitude = chart.getXValue(x);
        // y maps back to a logarithm, which 10^y turns into hertz.
        const double frequency = std::pow(10.0, chart.getYValue(y));
        statusBar.setReadout(1,
                             ModuleStrings::getChannelString(static_cast<int>(i) + 1, language, false, true));
        statusBar.setReadout(2, text.getFormatInUsa(frequency, QStringLiteral("0.0")));
        statusBar.setReadout(3, text.getFormatInUsa(amplitude, QStringLiteral("0.0")));
        return;
    }
}

ClassStatusBar getInitializedFFTStatusBar(StatusBarControl *statusbarControl, QWidget *formContainer,
                                          int language) {
    ModuleError::Trace t(kObject, QStringLiteral("getInitializedFFTStatusBar"));
    ClassStatusBar bar;
    bar.initialize(statusbarControl, formContainer);
    // The panels are added in the order that readouts 1, 2 and 3 of FFTPictureMouseMove fill.
    bar.initializePanel(ModuleStrings::getChannelString(0, language, true, false));
    bar.initializePanel(
        ModuleStrings::getString3(QStringLiteral("Frequency: "), QStringLiteral("Frequenza: "), language));
    bar.initializePanel(
        ModuleStrings::getString3(QStringLiteral("Module: "), QStringLiteral("Valore: "), language));
    return bar;
}

void FftTab::update(const ClassFileOrvano &recording, bool compute, PictureBox *spectraPicture,
                    PictureBox *channelLabelPicture, PictureBox *frequencyLabelPicture, int language) {
    // A computation replaces every graphic and forces a redraw.
    if (compute) {
        graphics = fftGraphics(ModuleElaborazioniFormeDOnda::computeFFT(recording));
        ++computations;
        toDraw = true;
    }
    // toDraw is cleared even when drawFFT returned at once for a missing picture.
    if (toDraw) {
        drawFFT(spectraPicture, channelLabelPicture, frequencyLabelPicture, language, graphics);
        toDraw = false;
    }
}

} // namespace ModuleGraphic2
