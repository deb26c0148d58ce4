#include "ChartDrawing.h"

#include "ClassFileOrvano.h"
#include "ClassLabels.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VbColor.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace ModuleGraphic2 {

namespace {

const QString kObject = QStringLiteral("Module - ModuleGraphic2");

int nearestPixel(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -16777216.0, 16777216.0)));
}

} // namespace

void wiggle(PictureBox *picture, std::span<const double> x, std::span<const double> y, qsizetype m,
            double zeroX, const QColor &fillColor, const QColor &borderColor, int blackArea) {
    if (!picture || (blackArea != 1 && blackArea != -1))
        return;
    const int fillStyle = picture->fillStyle();
    const QColor fill = picture->fillColor();
    picture->setFillStyle(PictureBox::vbFSSolid);
    picture->setFillColor(fillColor);
    const qsizetype count = std::min<qsizetype>(m, std::min(x.size(), y.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const double xi = x[static_cast<size_t>(i)];
        if ((blackArea == 1 && xi > zeroX) || (blackArea == -1 && xi < zeroX))
            graphicFill(picture, zeroX + (xi - zeroX) / 2, y[static_cast<size_t>(i)], fillColor, borderColor);
    }
    picture->setFillStyle(fillStyle);
    picture->setFillColor(fill);
}

void graphicFill(PictureBox *picture, double x, double y, const QColor &fillColor,
                 const QColor &borderColor) {
    if (!picture)
        return;
    if (picture->scaleMode() != PictureBox::vbPixels) {
        x = picture->widthToPixels(x);
        y = picture->heightToPixels(y);
    }
    const int fillStyle = picture->fillStyle();
    const QColor fill = picture->fillColor();
    picture->setFillStyle(PictureBox::vbFSSolid);
    picture->setFillColor(fillColor);
    picture->extFloodFill(nearestPixel(x), nearestPixel(y), borderColor, PictureBox::FloodFillMode::Border);
    picture->setFillStyle(fillStyle);
    picture->setFillColor(fill);
}

void drawGraphic(PictureBox *picture, const ClassGraphic &graphic, int blackArea) {
    ModuleError::Trace t(kObject, QStringLiteral("drawGraphic"));
    if (!picture)
        return;
    double zx = 0, zy1 = 0, zx2 = 0, zy2 = 0;
    graphic.drawGridX(0, zx, zy1, zx2, zy2);
    std::vector<double> gx, gy;
    int n = 0;
    graphic.draw(gx, gy, n);
    std::vector<QPoint> points(static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = QPoint(nearestPixel(gx[i]), nearestPixel(gy[i]));
    auto curve = [&] {
        // The lead-in from the zero line puts the pen on the first point.
        picture->line(zx, points[0].y(), points[0].x(), points[0].y());
        picture->polylineTo(points);
    };
    if (blackArea != 0) {
        picture->setForeColor(VbColor::qbColor(1));
        picture->line(zx, zy1, zx, zy2);
        if (n > 0)
            curve();
        wiggle(picture, gx, gy, n, zx, VbColor::qbColor(0), VbColor::qbColor(1), blackArea);
        picture->setForeColor(picture->backColor());
        picture->line(zx, zy1, zx, zy2);
        picture->setForeColor(VbColor::qbColor(0));
    }
    if (n > 0)
        curve();
}

void drawLabelsOfChannels(PictureBox *labelPicture, int numberOfChannels, double firstChannel,
                          double lastChannel, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("drawLabelsOfChannels"));
    if (!labelPicture)
        return;
    ClassLabels labels;
    labels.initialize(labelPicture, true);
    for (int c = 1; c <= numberOfChannels; ++c)
        labels.addOnPicturebox(c, ModuleStrings::getChannelString(c, language, false, true), true, false,
                               false, true, false, false);
    labels.setGraphicScale(0, labelPicture->scaleWidth());
    labels.setValueScale(firstChannel - 0.5, lastChannel + 0.5);
    labels.drawOnPicturebox(false);
}

void classFileOrvano2classGraphic(const ClassFileOrvano *fileOrvano, ClassGraphicArray &channelGraphics) {
    ModuleError::Trace t(kObject, QStringLiteral("classFileOrvano2classGraphic"));
    if (!fileOrvano)
        return;
    const int n = fileOrvano->numerocanali();
    const int32_t m = fileOrvano->NumeroCampioni();
    channelGraphics.clear();
    for (int i = 1; i <= n; ++i) {
        auto chart = std::make_unique<ClassGraphic>();
        const std::span<const int32_t> s = fileOrvano->channelSamples(static_cast<int16_t>(i));
        const int32_t count = std::min<int32_t>(m, static_cast<int32_t>(s.size()));
        for (int32_t j = 0; j < count; ++j)
            chart->addPoint(s[static_cast<size_t>(j)], j);
        channelGraphics.push_back(std::move(chart));
    }
}

void printTextOnPicturebox(PictureBox *picture, const QString &text, int horizontalAlignment,
                           int verticalAlignment, double x, double y) {
    ModuleError::Trace t(kObject, QStringLiteral("printTextOnPicturebox"));
    if (!picture)
        return;
    double dx = 0, dy = 0;
    if (horizontalAlignment == 0)
        dx = -picture->textWidth(text) / 2;
    else if (horizontalAlignment == 1)
        dx = -picture->textWidth(text);
    if (verticalAlignment == 0)
        dy = -picture->textHeight(text) / 2;
    else if (verticalAlignment == 1)
        dy = -picture->textHeight(text);
    picture->setCurrentX(x + dx);
    picture->setCurrentY(y + dy);
    picture->print(text);
}

void printRotateTextOnPicturebox(PictureBox *picture, double x, double y, PictureBox *workPicture,
                                 const QString &text) {
    ModuleError::Trace t(kObject, QStringLiteral("printRotateTextOnPicturebox"));
    if (!picture || !workPicture)
        return;
    PictureBox *work = workPicture;
    work->setAutoRedraw(true);
    work->setBorderStyle(0);
    work->setBackColor(VbColor::qbColor(15));
    work->setForeColor(VbColor::qbColor(12));
    work->setFontBold(true);
    {
        // Whole pixels of the fore colour only: the copy takes exactly those.
        QFont f = work->font();
        f.setStyleStrategy(QFont::NoAntialias);
        work->setFont(f);
    }
    work->setScaleMode(PictureBox::vbTwips);
    // As tall as the target is wide, so the turned text fits across it.
    work->resize(std::max(work->width(), 1), picture->width());

    std::vector<double> sizes;
    for (int s = 600; s <= 2000; s += 5) {
        work->setFontSize(s / 100.0);
        if (work->fontSize() == s / 100.0)
            sizes.push_back(s / 100.0);
    }
    if (sizes.empty())
        return;
    size_t k = sizes.size() - 1;
    work->setFontSize(sizes[k]);
    while (work->textHeight(text) > work->scaleHeight() && k > 0) {
        --k;
        work->setFontSize(sizes[k]);
    }
    work->resize(
        std::max(1, static_cast<int>(std::nearbyint(work->textWidth(text) / PictureBox::twipsPerPixel))),
        work->height());
    work->setScaleMode(PictureBox::vbPixels);
    work->cls();
    work->setCurrentX(std::floor(work->scaleWidth() / 2 - work->textWidth(text) / 2));
    work->setCurrentY(std::floor(work->scaleHeight() / 2 - work->textHeight(text) / 2));
    work->print(text);

    const double wS = work->scaleWidth(), hS = work->scaleHeight();
    const QColor fore = work->foreColor();
    const int32_t foreValue = VbColor::toVb(fore);
    const double targetHeight = picture->scaleHeight();
    const double left = std::floor(x - hS / 2), bottom = std::floor(y - wS / 2);
    const int iEnd = Vb::cint(wS), jEnd = Vb::cint(hS);
    for (int i = 0; i <= iEnd; ++i)
        for (int j = 0; j <= jEnd; ++j)
            if (work->point(i, j) == foreValue)
                picture->pset(left + j, targetHeight - i - bottom, fore);
}

} // namespace ModuleGraphic2
