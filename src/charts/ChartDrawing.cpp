/*
 * Draws charts, their variable-area fills and texts onto PictureBox surfaces, and turns a
 * recording into one chart per channel. drawGraphic maps a ClassGraphic to coordinates, rounds
 * them to pixels for the polyline and, with a black area, hands the unrounded coordinates to
 * wiggle. wiggle picks one seed per point on the filled side, and fillFromSeeds floods each seed
 * through graphicFill. Every flood sets a solid style and the fill colour on the picture, then
 * puts back the style and colour it found.
 */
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
#include <utility>

namespace ModuleGraphic2 {

namespace {

const QString kObject = QStringLiteral("Module - ModuleGraphic2");

// Border fills from the seeds that seedOf(i, x, y) gives for points 0..n - 1.
// A seed on the border colour fills nothing and one on the fill colour lies in
// a lobe that is already filled (a fill cannot change a filled area): neither
// is filled again, so a lobe costs one fill however many points seed it.
template <class SeedOf>
void fillFromSeeds(PictureBox *picture, size_t n, const QColor &fillColor, const QColor &borderColor,
                   SeedOf seedOf) {
    // OR-ing in 0xFF000000 makes every compared colour opaque, so a pixel matches the fill or
    // border colour by red, green and blue alone, whatever alpha it carries.
    const QRgb fill = 0xFF000000u | fillColor.rgb(), border = 0xFF000000u | borderColor.rgb();
    const bool inPixels = picture->scaleMode() == PictureBox::vbPixels;
    const QImage &image = std::as_const(*picture).image();
    for (size_t i = 0; i < n; ++i) {
        double x = 0, y = 0;
        // seedOf returns false when point i gives no seed, such as a point on the unfilled side;
        // otherwise it writes the seed into x and y.
        if (!seedOf(i, x, y))
            continue;
        QRgb under = 0;
        if (inPixels) {
            // Rounded as graphicFill rounds it, so the pixel checked is the one the flood starts
            // from; in other scales point() is asked instead, and its -1 skips the seed.
            const int px = PictureBox::nearestPixel(x), py = PictureBox::nearestPixel(y);
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                continue; // off the picture: nothing to fill
            under = 0xFF000000u | reinterpret_cast<const QRgb *>(image.constScanLine(py))[px];
        } else {
            const int32_t color = picture->point(x, y);
            if (color == -1)
                continue;
            under = 0xFF000000u | VbColor::fromVb(color).rgb();
        }
        if (under == fill || under == border)
            continue;
        graphicFill(picture, x, y, fillColor, borderColor);
    }
}

// A negative count gives 0, and a count longer than either array is cut to the shorter: 100 points
// with 80 x values give 80.
size_t pointCount(int32_t numberOfPoints, const std::vector<double> &x, const std::vector<double> &y) {
    return std::min({static_cast<size_t>(std::max(numberOfPoints, 0)), x.size(), y.size()});
}

} // namespace

void fillFromPixelSeeds(PictureBox *picture, std::span<const QPoint> seeds, const QColor &fillColor,
                        const QColor &borderColor) {
    if (!picture || seeds.empty())
        return;
    const QRgb fill = 0xFF000000u | fillColor.rgb(), border = 0xFF000000u | borderColor.rgb();
    const QImage &image = std::as_const(*picture).image();
    const int w = image.width(), h = image.height();
    // Saved once and restored after all seeds, not around each flood as in graphicFill.
    const int savedStyle = picture->fillStyle();
    const QColor savedColor = picture->fillColor();
    picture->setFillStyle(PictureBox::vbFSSolid);
    picture->setFillColor(fillColor);
    for (const QPoint &seed : seeds) {
        const int px = seed.x(), py = seed.y();
        // The seeds are already pixels, so nothing is rounded or converted.
        if (px < 0 || py < 0 || px >= w || py >= h)
            continue;
        const QRgb under = 0xFF000000u | reinterpret_cast<const QRgb *>(image.constScanLine(py))[px];
        if (under == fill || under == border)
            continue;
        picture->extFloodFill(px, py, borderColor, PictureBox::FloodFillMode::Border);
    }
    picture->setFillStyle(savedStyle);
    picture->setFillColor(savedColor);
}

void wiggle(PictureBox *picture, const std::vector<double> &graphicX, const std::vector<double> &graphicY,
            int32_t numberOfPoints, double zeroX, const QColor &fillColor, const QColor &borderColor,
            int16_t fillMode) {
    if (!picture || (fillMode != 1 && fillMode != -1))
        return;
    fillFromSeeds(picture, pointCount(numberOfPoints, graphicX, graphicY), fillColor, borderColor,
                  [&](size_t i, double &x, double &y) {
                      const double v = graphicX[i];
                      if (!(fillMode == 1 ? v > zeroX : v < zeroX))
                          return false;
                      x = zeroX + (v - zeroX) / 2;
                      y = graphicY[i];
                      return true;
                  });
}

// The fill of a horizontal trace (channels along Y): the lobes between the trace
// and its horizontal zero line, above it (fill mode 1: larger values are higher
// on the picture) or below it (-1).
void wiggleAlongY(PictureBox *picture, const std::vector<double> &graphicX,
                  const std::vector<double> &graphicY, int32_t numberOfPoints, double zeroY,
                  const QColor &fillColor, const QColor &borderColor, int16_t fillMode) {
    if (fillMode != 1 && fillMode != -1)
        return;
    fillFromSeeds(picture, pointCount(numberOfPoints, graphicX, graphicY), fillColor, borderColor,
                  [&](size_t i, double &x, double &y) {
                      const double v = graphicY[i];
                      if (!(fillMode == 1 ? v < zeroY : v > zeroY))
                          return false;
                      x = graphicX[i];
                      y = zeroY + (v - zeroY) / 2;
                      return true;
                  });
}

void graphicFill(PictureBox *picture, double x, double y, const QColor &fillColor,
                 const QColor &borderColor) {
    if (!picture)
        return;
    // Other scales are converted by size only, not shifted by their origin.
    if (picture->scaleMode() != PictureBox::vbPixels) {
        x = picture->widthToPixels(x);
        y = picture->heightToPixels(y);
    }
    // The flood paints with the fill style and colour, so they are set for this flood only and put
    // back afterwards.
    const int savedStyle = picture->fillStyle();
    const QColor savedColor = picture->fillColor();
    picture->setFillStyle(PictureBox::vbFSSolid);
    picture->setFillColor(fillColor);
    picture->extFloodFill(PictureBox::nearestPixel(x), PictureBox::nearestPixel(y), borderColor,
                          PictureBox::FloodFillMode::Border);
    picture->setFillStyle(savedStyle);
    picture->setFillColor(savedColor);
}

void drawGraphic(PictureBox *picture, const ClassGraphic &graphic, int blackArea) {
    ModuleError::Trace t(kObject, QStringLiteral("drawGraphic"));
    if (!picture)
        return;
    double zx = 0, zy1 = 0, zx2 = 0, zy2 = 0;
    // Value 0 gives the zero line's column zx and its top and bottom zy1, zy2.
    graphic.drawGridX(0, zx, zy1, zx2, zy2);
    std::vector<double> gx, gy;
    int n = 0;
    graphic.draw(gx, gy, n);
    std::vector<QPoint> points(static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = QPoint(PictureBox::nearestPixel(gx[i]), PictureBox::nearestPixel(gy[i]));
    auto curve = [&] {
        // The lead-in from the zero line puts the pen on the first point.
        picture->line(zx, points[0].y(), points[0].x(), points[0].y());
        picture->polylineTo(points);
    };
    // Line and curve go first in dark blue so the black fill has a border of another colour: the
    // flood stops at them, and no seed lands on a fill-coloured pixel. Erasing the zero line and
    // redrawing the curve in black leaves the black lobes and curve.
    if (blackArea != 0) {
        picture->setForeColor(VbColor::qbColor(1));
        picture->line(zx, zy1, zx, zy2);
        if (n > 0)
            curve();
        // blackArea becomes the fill mode: only 1 and -1 fill, other non-zero values still draw
        // and erase the blue lines.
        wiggle(picture, gx, gy, n, zx, VbColor::qbColor(0), VbColor::qbColor(1), blackArea);
        picture->setForeColor(picture->backColor());
        picture->line(zx, zy1, zx, zy2);
        picture->setForeColor(VbColor::qbColor(0));
    }
    // Without a black area this is the only drawing, in the picture's own fore colour.
    if (n > 0)
        curve();
}

void drawLabelsOfChannels(PictureBox *picture, int numberOfChannels, double firstChannel, double lastChannel,
                          int16_t language) {
    ModuleError::Trace t(kObject, QStringLiteral("drawLabelsOfChannels"));
    if (!picture)
        return;
    ClassLabels labels;
    labels.initialize(picture, true);
    for (int c = 1; c <= numberOfChannels; ++c)
        labels.addOnPicturebox(c, ModuleStrings::getChannelString(c, language, false, true), true, false,
                               false, true, false, false);
    labels.setGraphicScale(0, picture->scaleWidth());
    // Half a channel of margin on each side puts each number mid-column: channels 1 to 4 on a
    // strip 400 wide span 0.5..4.5, so channel 1 lands at 50.
    labels.setValueScale(firstChannel - 0.5, lastChannel + 0.5);
    labels.drawOnPicturebox(false);
}

void classFileOrvano2classGraphic(const ClassFileOrvano *fileOrvano, ClassGraphicArray &channelGraphics) {
    ModuleError::Trace t(kObject, QStringLiteral("classFileOrvano2classGraphic"));
    if (!fileOrvano)
        return;
    const int n = fileOrvano->numerocanali();
    const int32_t m = fileOrvano->NumeroCampioni();
    // Runs only with a recording, so a null one leaves the old charts in place.
    channelGraphics.clear();
    for (int i = 1; i <= n; ++i) {
        auto chart = std::make_unique<ClassGraphic>();
        const std::span<const int32_t> s = fileOrvano->channelSamples(static_cast<int16_t>(i));
        // A channel whose sample span is shorter than the recording's count gives fewer points.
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
    // Codes other than 0 and 1 leave the offset at 0: a text 300 wide centred on x = 1000 starts
    // at 850.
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
    // Kept drawing, borderless, white with light red bold text; the copy below takes only pixels
    // of that light red.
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
    // Twips while the size is chosen, so text height and scale height share a unit.
    work->setScaleMode(PictureBox::vbTwips);
    // As tall as the target is wide, so the turned text fits across it.
    work->resize(std::max(work->width(), 1), picture->width());

    std::vector<double> sizes;
    // Sizes 6.00 to 20.00 in steps of 0.05; a size the font reports back changed is dropped,
    // leaving only sizes the font really takes.
    for (int s = 600; s <= 2000; s += 5) {
        work->setFontSize(s / 100.0);
        if (work->fontSize() == s / 100.0)
            sizes.push_back(s / 100.0);
    }
    if (sizes.empty())
        return;
    size_t k = sizes.size() - 1;
    work->setFontSize(sizes[k]);
    // Down from the largest size until the height fits the target's width; k stops at 0, so the
    // smallest size stays even when too tall.
    while (work->textHeight(text) > work->scaleHeight() && k > 0) {
        --k;
        work->setFontSize(sizes[k]);
    }
    // Narrowed to the text's width, converted from twips to pixels, at least 1 pixel.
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
    // Work column i becomes target row targetHeight - bottom - i and work row j target column left
    // + j, a quarter turn reading upward. With x 100, y 200, a 60 by 20 text and a target 500
    // high, left is 90 and bottom 170: rows 330 up to 270 around 300, columns 90 to 110.
    const double left = std::floor(x - hS / 2), bottom = std::floor(y - wS / 2);
    const int iEnd = Vb::cint(wS), jEnd = Vb::cint(hS);
    for (int i = 0; i <= iEnd; ++i)
        for (int j = 0; j <= jEnd; ++j)
            if (work->point(i, j) == foreValue)
                picture->pset(left + j, targetHeight - i - bottom, fore);
}

} // namespace ModuleGraphic2
