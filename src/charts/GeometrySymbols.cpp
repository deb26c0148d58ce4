/*
 * Draws the symbols of a survey map as outlines made of line and lineTo calls, some then
 * flood-filled from their centre, and picks a scale for a range of coordinates. A scale is a width
 * that is a multiple of 10 and a start that is a multiple of width / 10. calcScaleWidth gives the
 * first width to try, calcScaleX1 the start for a width and checkScale whether that pair covers
 * the range. optimizeToScale combines the three to find the narrowest width that passes.
 */
#include "GeometrySymbols.h"

#include "ModuleMath.h"
#include "PictureBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ModuleReflection {

namespace {

double radians(double degrees) {
    return ModuleMath::getAngleAsRadiant(degrees);
}

// A width (a multiple of 10) passes the scale's test.
bool fits(double lowest, double highest, double width) {
    // The start depends on the width, so a wider scale can move its start down as well as its end
    // up.
    const double start = calcScaleX1(lowest, width);
    return checkScale(lowest, highest, start, start + width);
}

} // namespace

void drawStar(double x, double y, double r, PictureBox &picture) {
    // Inner radius of the notches; the vertices alternate between radius r and ri and begin and
    // end at the top point, so the outline closes.
    const double ri = r * std::cos(radians(72)) / std::cos(radians(36));
    const double points[][2] = {
        {x, y - r},
        {x + ri * std::sin(radians(36)), y - r * std::cos(radians(72))},
        {x + r * std::cos(radians(18)), y - r * std::sin(radians(18))},
        {x + ri * std::sin(radians(108)), y + ri * std::cos(radians(72))},
        {x + r * std::sin(radians(36)), y + r * std::cos(radians(36))},
        {x, y + ri * std::sin(radians(72))},
        {x - r * std::sin(radians(36)), y + r * std::cos(radians(36))},
        {x - ri * std::sin(radians(108)), y + ri * std::cos(radians(72))},
        {x - r * std::cos(radians(18)), y - r * std::sin(radians(18))},
        {x - ri * std::sin(radians(36)), y - r * std::cos(radians(72))},
        {x, y - r},
    };
    // Every coordinate is rounded to single precision before it reaches the picture.
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    picture.line(single(points[0][0]), single(points[0][1]), single(points[0][0]), single(points[0][1]));
    for (size_t k = 1; k < std::size(points); ++k)
        picture.lineTo(single(points[k][0]), single(points[k][1]));
}

void drawObject(int kind, PictureBox &picture, double x, double y, double w, double h) {
    // A negative y draws nothing, whatever the kind.
    if (y < 0)
        return;
    switch (kind) {
    case 1:
        drawStar(x, y, w / 2, picture);
        picture.floodFill(x, y, Qt::black, Qt::black);
        break;
    case 2:
        // Top edge first, then down to the apex at the bottom centre and back to the top-left
        // corner.
        picture.line(x - w / 2, y - h / 2, x + w / 2, y - h / 2);
        picture.lineTo(x, y + h / 2);
        picture.lineTo(x - w / 2, y - h / 2);
        break;
    case 3:
        picture.circle(x, y, w / 2, picture.foreColor());
        break;
    case 4:
        // Top-left corner to the tip at the middle of the right side, then to the bottom-left
        // corner and back.
        picture.line(x - w / 2, y - h / 2, x + w / 2, y);
        picture.lineTo(x - w / 2, y + h / 2);
        picture.lineTo(x - w / 2, y - h / 2);
        picture.floodFill(x, y, Qt::black, Qt::black);
        break;
    default:
        break;
    }
}

double calcScaleWidth(double lowest, double highest) {
    const double span = std::abs(highest - lowest);
    if (!(span > 10))
        return 10;
    // An infinite span is returned as is, since the counting loop below could never reach it.
    if (!std::isfinite(span))
        return span;
    // The smallest multiple of 10 not below the span, without counting up to it.
    double width = std::max(10.0, std::floor(span / 10) * 10 - 10);
    // Starting one step below floor(span / 10) * 10, the loop adds 10 at most twice: span 23
    // starts at 10 and ends at 30, and span 30 starts at 20 and ends at 30.
    while (span > width)
        width += 10;
    return width;
}

double calcScaleX1(double lowest, double width) {
    // Steps down from width / 10 while lowest is below the start, at most 11 times. Width 30,
    // lowest -7: 3, 0, -3, -6, -9, giving -9; lowest 5 gives 3.
    const double step = width / 10;
    double start = step;
    for (int i = 0; i < 11; ++i) {
        if (lowest < start)
            start -= step;
        else
            break;
    }
    return start;
}

bool checkScale(double lowest, double highest, double scaleStart, double scaleEnd) {
    return !(lowest < scaleStart || highest > scaleEnd);
}

void optimizeToScale(double lowest, double highest, double &scaleStart, double &scaleEnd) {
    // A non-finite bound gives the fixed scale 0..10.
    if (!std::isfinite(lowest) || !std::isfinite(highest)) {
        scaleStart = 0;
        scaleEnd = 10;
        return;
    }
    const double first = calcScaleWidth(lowest, highest);
    // The widths that pass form a few runs whose lower ends lie where a bound
    // of the test is met: where the start (a multiple of width / 10) steps, or
    // where the end reaches `highest`. The narrowest passing width is the
    // smallest of those ends, rounded up to the next multiple of 10, that passes.
    std::vector<double> steps{first / 10};
    const double l = std::abs(lowest), hi = std::abs(highest);
    for (int k = 1; k <= 11; ++k) {
        steps.push_back(l / k);
        steps.push_back(hi / k);
    }
    steps.push_back(std::floor(lowest) + 1);
    std::vector<double> widths;
    for (double s : steps) {
        if (!std::isfinite(s) || s < 0)
            continue;
        // Each candidate step becomes a width, never below first; its neighbours 10 below and 10
        // above are tried too.
        const double w = std::max(first, std::ceil(s) * 10);
        for (double d : {-10.0, 0.0, 10.0})
            if (w + d >= first)
                widths.push_back(w + d);
    }
    // Sorted so the first width that fits is the narrowest. Lowest -7, highest 20: first is 30,
    // the candidates are 30 and 40, and 30 fits with the scale -9..21.
    std::sort(widths.begin(), widths.end());
    double width = first;
    bool found = false;
    for (double w : widths)
        if (fits(lowest, highest, w)) {
            width = w;
            found = true;
            break;
        }
    // When no candidate fits, widths are counted up from first in steps of 10.
    if (!found)
        while (!fits(lowest, highest, width))
            width += 10;
    scaleStart = calcScaleX1(lowest, width);
    scaleEnd = scaleStart + width;
}

} // namespace ModuleReflection
