#include "DepthPlots.h"

#include "ChartDrawing.h"
#include "ClassFileOrvano.h"
#include "LayerModel.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VbColor.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ModuleGraphic2 {

namespace {

const QString kObject = QStringLiteral("Module - ModuleGraphic2");

QColor layerRed() {
    return VbColor::qbColor(12);
}

int32_t sampleOfTime(const ClassFileOrvano &recording, double time) {
    const double s = recording.getSample(time);
    if (!(s == s))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(s, -2147483648.0, 2147483647.0)));
}

// A whole number of the bound of a grid loop, halves to even, kept in range.
int64_t gridBound(double v) {
    if (!(v == v))
        return -1;
    return static_cast<int64_t>(Vb::round(std::clamp(v, -1.0e12, 1.0e12)));
}

// Lines in the fore colour at the values 0, step, 2 step .. up to a bound,
// across the chart: at depths (along Y) or at velocities (along X).
void gridLines(PictureBox *picture, const ClassGraphic &chart, double bound, int step, bool depths) {
    double x1, y1, x2, y2;
    const int64_t last = gridBound(bound);
    // Handed to the picture in batches, which share one painter.
    std::vector<QLineF> batch;
    batch.reserve(1024);
    for (int64_t v = 0; v <= last; v += step) {
        if (depths)
            chart.drawGridY(static_cast<double>(v), x1, y1, x2, y2);
        else
            chart.drawGridX(static_cast<double>(v), x1, y1, x2, y2);
        batch.emplace_back(x1, y1, x2, y2);
        if (batch.size() == 1024) {
            picture->lines(batch);
            batch.clear();
        }
    }
    picture->lines(batch);
}

} // namespace

void drawTimeDepthConnection(const std::vector<ClassNormalMoveOut> &nmos, const ClassFileOrvano &fileOrvano,
                             const SampleLine &sampleLine, const ClassGraphic &depthGraphic,
                             PictureBox *picture, bool showLayerNumbers, bool useIntervalVelocity) {
    ModuleError::Trace t(kObject, QStringLiteral("drawTimeDepthConnection"));
    if (!picture)
        return;
    const int width = picture->drawWidth();
    picture->cls();
    picture->setDrawWidth(3);
    const double w = picture->scaleWidth(), h = picture->scaleHeight();
    double depth = 0;
    // The numbers already printed, as their top and bottom: a number that would
    // overlap one of them is moved below it when there is room, else left out
    // (two picks a few milliseconds apart).
    std::vector<std::pair<double, double>> numbers;
    for (size_t i = 1; i <= nmos.size(); ++i) {
        const int32_t sample = sampleOfTime(fileOrvano, nmos[i - 1].time0());
        double x1 = 0, yTime = 0, x2 = 0, y2 = 0;
        // Whether the time lies in the shown window does not matter here: a line
        // from outside the strip is cut by its edge.
        if (sampleLine)
            sampleLine(sample, fileOrvano.NumeroCampioni(), w, h, x1, yTime, x2, y2);
        depth += ModuleReflection::getLayerDepth(static_cast<int>(i), nmos, 0, useIntervalVelocity);
        double gx1, yDepth, gx2, gy2;
        depthGraphic.drawGridY(depth, gx1, yDepth, gx2, gy2);
        picture->line(0, yTime, w, yDepth, layerRed());
        if (showLayerNumbers) {
            picture->setFontBold(true);
            const QString number = QString::number(i);
            const double height = picture->textHeight(number);
            double centre = yTime + (yDepth - yTime) / 2;
            for (const auto &[top, bottom] : numbers)
                if (centre - height / 2 <= bottom && top <= centre + height / 2)
                    centre = bottom + height / 2 + 1;
            const bool clear = std::none_of(numbers.begin(), numbers.end(), [&](const auto &n) {
                return centre - height / 2 <= n.second && n.first <= centre + height / 2;
            });
            if (clear && centre + height / 2 <= h) {
                printTextOnPicturebox(picture, number, 0, 0, w / 2, centre);
                numbers.emplace_back(centre - height / 2, centre + height / 2);
            }
            picture->setFontBold(false);
        }
    }
    picture->setDrawWidth(width);
}

void drawDepth(PictureBox *picture, const ClassGraphic &depthGraphic, int blackArea) {
    ModuleError::Trace t(kObject, QStringLiteral("drawDepth"));
    if (!picture)
        return;
    drawGraphic(picture, depthGraphic, blackArea);
    picture->setDrawStyle(PictureBox::vbDot);
    gridLines(picture, depthGraphic, depthGraphic.getHighestValueY(), 10, true);
    double x1, y1, x2, y2;
    depthGraphic.drawGridX(0, x1, y1, x2, y2);
    picture->line(x1, y1, x2, y2);
    picture->setDrawStyle(PictureBox::vbSolid);
}

void drawLayers(PictureBox *picture, const ClassGraphic &layerGraphic, double highestDepth) {
    ModuleError::Trace t(kObject, QStringLiteral("drawLayers"));
    if (!picture)
        return;
    picture->cls();
    std::vector<double> gx, gy;
    int n = 0;
    layerGraphic.draw(gx, gy, n);
    picture->setFillStyle(PictureBox::vbFSSolid);
    picture->setFillColor(VbColor::qbColor(8));
    // Two points per layer: an unpaired last point has no bar.
    for (int i = 0; i + 1 <= n - 1; i += 2)
        picture->box(gx[static_cast<size_t>(i)], gy[static_cast<size_t>(i)], 0,
                     gy[static_cast<size_t>(i + 1)], false);
    picture->setFillStyle(PictureBox::vbFSTransparent);
    picture->setDrawStyle(PictureBox::vbDot);
    gridLines(picture, layerGraphic, layerGraphic.getValueRangeX2(), 250, false);
    gridLines(picture, layerGraphic, highestDepth, 10, true);
    picture->setDrawStyle(PictureBox::vbSolid);
}

void drawTimeLayers(const std::vector<ClassNormalMoveOut> &nmos, const ClassFileOrvano &fileOrvano,
                    PictureBox *picture, const SampleLine &sampleLine) {
    ModuleError::Trace t(kObject, QStringLiteral("drawTimeLayers"));
    if (!picture || !sampleLine)
        return;
    const int width = picture->drawWidth();
    picture->setDrawWidth(3);
    const double w = picture->scaleWidth(), h = picture->scaleHeight();
    for (const ClassNormalMoveOut &pick : nmos) {
        double x1, y1, x2, y2;
        if (sampleLine(sampleOfTime(fileOrvano, pick.time0()), fileOrvano.NumeroCampioni(), w, h, x1, y1, x2,
                       y2))
            picture->line(x1, y1, x2, y2, layerRed());
    }
    picture->setDrawWidth(width);
}

void drawReflectors(const std::vector<ClassNormalMoveOut> &nmos, const ClassGraphic &depthGraphic,
                    PictureBox *picture, bool useIntervalVelocity) {
    ModuleError::Trace t(kObject, QStringLiteral("drawReflectors"));
    if (!picture)
        return;
    const int width = picture->drawWidth();
    picture->setDrawWidth(3);
    double depth = 0;
    // The numbers already printed, as their top and bottom: a number that would
    // overlap one of them is moved below it when there is room, else left out
    // (two picks a few milliseconds apart).
    std::vector<std::pair<double, double>> numbers;
    for (size_t i = 1; i <= nmos.size(); ++i) {
        depth += ModuleReflection::getLayerDepth(static_cast<int>(i), nmos, 0, useIntervalVelocity);
        double x1, y1, x2, y2;
        depthGraphic.drawGridY(depth, x1, y1, x2, y2);
        picture->line(x1, y1, x2, y2, layerRed());
    }
    picture->setDrawWidth(width);
}

void scaleImage(double imageWidth, double imageHeight, double maximumWidth, double maximumHeight,
                double &returnWidth, double &returnHeight) {
    if (!(maximumWidth > 0) || !(maximumHeight > 0)) {
        returnWidth = 0;
        returnHeight = 0;
        return;
    }
    const double rw = imageWidth / maximumWidth;
    const double rh = imageHeight / maximumHeight;
    if (!(rw > 1) && !(rh > 1)) {
        returnWidth = imageWidth;
        returnHeight = imageHeight;
        return;
    }
    const double r = rw > rh ? rw : rh;
    returnWidth = imageWidth / r;
    returnHeight = imageHeight / r;
}

} // namespace ModuleGraphic2
