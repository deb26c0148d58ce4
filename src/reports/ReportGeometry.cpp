#include "ReportGeometry.h"

#include "ChartDrawing.h"
#include "ClassFileOrvano.h"
#include "ModuleMath.h"
#include "PictureBox.h"
#include "Vb.h"

#include <QColor>
#include <cmath>

namespace ReportGeometry {

namespace {

double sinD(double degrees) {
    return std::sin(ModuleMath::getAngleAsRadiant(degrees));
}

double cosD(double degrees) {
    return std::cos(ModuleMath::getAngleAsRadiant(degrees));
}

void drawStar(PictureBox *picture, double x, double y, double r) {
    const double ri = r * cosD(72) / cosD(36);
    const double points[][2] = {
        {x, y - r},
        {x + ri * sinD(36), y - r * cosD(72)},
        {x + r * cosD(18), y - r * sinD(18)},
        {x + ri * sinD(108), y + ri * cosD(72)},
        {x + r * sinD(36), y + r * cosD(36)},
        {x, y + ri * sinD(72)},
        {x - r * sinD(36), y + r * cosD(36)},
        {x - ri * sinD(108), y + ri * cosD(72)},
        {x - r * cosD(18), y - r * sinD(18)},
        {x - ri * sinD(36), y - r * cosD(72)},
        {x, y - r},
    };
    picture->line(points[0][0], points[0][1], points[0][0], points[0][1]);
    for (const auto &p : points)
        picture->lineTo(static_cast<float>(p[0]), static_cast<float>(p[1]));
}

double calcScaleWidth(double lowest, double highest) {
    // The smallest multiple of 10, at least 10, not below the range's width.
    const double range = std::abs(highest - lowest);
    return range <= 10 ? 10 : std::ceil(range / 10) * 10;
}

double calcScaleX1(double lowest, double width) {
    const double step = width / 10;
    double start = step;
    for (int i = 0; i < 11 && lowest < start; ++i)
        start -= step;
    return start;
}

bool checkScale(double lowest, double highest, double start, double end) {
    return !(lowest < start || highest > end);
}

} // namespace

void drawObject(int kind, PictureBox *picture, double x, double y, double width, double height) {
    if (!picture || y < 0)
        return;
    const double w = width, h = height;
    switch (kind) {
    case 1:
        drawStar(picture, x, y, w / 2);
        ModuleGraphic2::graphicFill(picture, x, y, Qt::black, Qt::black);
        break;
    case 2:
        picture->line(x - w / 2, y - h / 2, x + w / 2, y - h / 2);
        picture->lineTo(x, y + h / 2);
        picture->lineTo(x - w / 2, y - h / 2);
        break;
    case 3:
        picture->circle(x, y, w / 2, picture->foreColor());
        break;
    case 4:
        picture->line(x - w / 2, y - h / 2, x + w / 2, y);
        picture->lineTo(x - w / 2, y + h / 2);
        picture->lineTo(x - w / 2, y - h / 2);
        ModuleGraphic2::graphicFill(picture, x, y, Qt::black, Qt::black);
        break;
    default:
        break;
    }
}

void optimizeToScale(double lowest, double highest, double &returnFirstValue, double &returnLastValue) {
    if (!std::isfinite(lowest) || !std::isfinite(highest)) {
        returnFirstValue = 0;
        returnLastValue = 10;
        return;
    }
    // No scale narrower than these holds the range (its start is at most a
    // tenth of the width above 0 and never below -width), so the search for
    // the smallest width that holds it starts there instead of at the range.
    double width = calcScaleWidth(lowest, highest);
    const double floorWidth = std::max({width, -lowest, highest / 1.1});
    if (floorWidth > width)
        width = std::ceil(floorWidth / 10) * 10;
    double start = calcScaleX1(lowest, width);
    // From there a width of (range) / 0.9 always holds it, so the steps of 10
    // are few for any range the map can show; the bound only keeps a
    // nonsense coordinate from stalling the page.
    int guard = 0;
    for (; !checkScale(lowest, highest, start, start + width) && guard < 1000000; ++guard) {
        width += 10;
        start = calcScaleX1(lowest, width);
    }
    if (!checkScale(lowest, highest, start, start + width)) {
        start = lowest;
        width = highest - lowest;
    }
    returnFirstValue = start;
    returnLastValue = start + width;
}

double moveoutDistance(const ClassFileOrvano &recording, int channel) {
    const auto ch = static_cast<int16_t>(channel);
    const QString sx = recording.channelShotX(ch), sy = recording.channelShotY(ch),
                  sz = recording.channelShotZ(ch);
    if (sx.trimmed().isEmpty() && sy.trimmed().isEmpty() && sz.trimmed().isEmpty())
        return recording.distanza(ch);
    const double dx = Vb::val(recording.CoordinataX(ch)) - Vb::val(sx);
    const double dy = Vb::val(recording.CoordinataY(ch)) - Vb::val(sy);
    const double dz = Vb::val(recording.CoordinataZ(ch)) - Vb::val(sz);
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    const int s = 4 * sign(dx) + 2 * sign(dy) + sign(dz);
    return sign(s) * r;
}

} // namespace ReportGeometry
