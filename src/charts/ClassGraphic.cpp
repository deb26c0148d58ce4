/*
 * Holds a chart's points in value units and maps them onto a picture through two linear ranges per
 * axis, a value range and a graphic range. Each added point updates the lowest and highest X and
 * Y, which setValueRangesToHighest and its centred variant turn into value ranges. draw,
 * drawOnPicturebox and the grid methods read the current ranges, so these are set before drawing;
 * getXValue and getYValue undo the mapping. Equal value bounds are widened by one, and each
 * value-range change is announced through valueScaleChanged.
 */
#include "ClassGraphic.h"

#include "ModuleError.h"
#include "PictureBox.h"

#include <QPoint>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - ClassGraphic");

// NaN, the only value unequal to itself, gives 0; values beyond int are clamped; the rest round to
// nearest, halves to even in the default rounding mode (2.5 gives 2, 3.5 gives 4).
int nearest(double v) {
    if (!(v == v))
        return 0;
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::nearbyint(v));
}
} // namespace

ClassGraphic::ClassGraphic(QObject *parent) : QObject(parent) {
    m_graphicRangeX1 = 0;
    m_graphicRangeX2 = 1;
    m_graphicRangeY1 = 0;
    m_graphicRangeY2 = 1;
    // Equal bounds are widened to 0..1, so a new chart maps without dividing by zero.
    lSetValueRanges(0, 0, 0, 0, false, false);
    resetPoints();
    m_isOriginToLeftTop = true;
    m_cutModeFlag = false;
}

ClassGraphic::~ClassGraphic() = default;

// The larger magnitude: -7 and 3 give 7.
double ClassGraphic::getHighestAbs(double a, double b) {
    return std::abs(a) > std::abs(b) ? std::abs(a) : std::abs(b);
}

// Centred, the range is symmetric on the larger magnitude: lowest -3 and highest 5 give -5 and 5.
double ClassGraphic::getLowestValueX(bool centerX) const {
    return centerX ? -getHighestAbs(m_lowestValueX, m_highestValueX) : m_lowestValueX;
}

double ClassGraphic::getHighestValueX(bool centerX) const {
    return centerX ? getHighestAbs(m_lowestValueX, m_highestValueX) : m_highestValueX;
}

void ClassGraphic::resetPoints() {
    m_points.clear();
    // The first point within ±1000000 replaces these on both sides; until then lowest stays above
    // highest.
    m_lowestValueX = 1000000;
    m_lowestValueY = 1000000;
    m_highestValueX = -1000000;
    m_highestValueY = -1000000;
}

void ClassGraphic::lAddPoint(double xValue, double yValue) {
    m_points.emplace_back(xValue, yValue);
    if (xValue < m_lowestValueX)
        m_lowestValueX = xValue;
    if (xValue > m_highestValueX)
        m_highestValueX = xValue;
    if (yValue < m_lowestValueY)
        m_lowestValueY = yValue;
    if (yValue > m_highestValueY)
        m_highestValueY = yValue;
}

void ClassGraphic::addPoint(double xValue, double yValue) {
    lAddPoint(xValue, yValue);
}

void ClassGraphic::lSetValueRanges(double x1, double x2, double y1, double y2, bool centreX, bool centreY) {
    m_valueRangeX1 = x1;
    m_valueRangeX2 = x2;
    m_valueRangeY1 = y1;
    m_valueRangeY2 = y2;
    // Equal bounds would make the mappings divide by zero, so the upper is raised by 1 and,
    // centred, the lower lowered by 1: 0..0 becomes 0..1, or -1..1 centred.
    if (m_valueRangeX1 == m_valueRangeX2) {
        m_valueRangeX2 += 1;
        if (centreX)
            m_valueRangeX1 -= 1;
    }
    if (m_valueRangeY1 == m_valueRangeY2) {
        m_valueRangeY2 += 1;
        if (centreY)
            m_valueRangeY1 -= 1;
    }
    // Receivers get the widened bounds, not the requested ones.
    emit valueScaleChanged(m_valueRangeX1, m_valueRangeX2, m_valueRangeY1, m_valueRangeY2);
}

void ClassGraphic::setValueRanges(double x1, double x2, double y1, double y2) {
    ModuleError::Trace t(kObject, QStringLiteral("setValueRanges"));
    lSetValueRanges(x1, x2, y1, y2, false, false);
}

void ClassGraphic::setGraphicRanges(double x1, double x2, double y1, double y2) {
    // An axis given equal bounds keeps its previous range, which keeps getXValue and getYValue
    // from dividing by zero.
    if (x1 != x2) {
        m_graphicRangeX1 = x1;
        m_graphicRangeX2 = x2;
    }
    if (y1 != y2) {
        m_graphicRangeY1 = y1;
        m_graphicRangeY2 = y2;
    }
}

void ClassGraphic::setGraphicRanges2(double x1, double x2, double y1, double y2, bool isOriginToLeftTop) {
    setGraphicRanges(x1, x2, y1, y2);
    m_isOriginToLeftTop = isOriginToLeftTop;
}

void ClassGraphic::setValueRangesToHighest() {
    ModuleError::Trace t(kObject, QStringLiteral("setValueRangesToHighest"));
    lSetValueRanges(m_lowestValueX, m_highestValueX, m_lowestValueY, m_highestValueY, false, false);
}

void ClassGraphic::setValueRangesToHighest2(bool doCenterX, bool doCenterY) {
    ModuleError::Trace t(kObject, QStringLiteral("setValueRangesToHighest2"));
    double x1 = m_lowestValueX, x2 = m_highestValueX;
    double y1 = m_lowestValueY, y2 = m_highestValueY;
    // All-zero data give h = 0, which lSetValueRanges widens to -1..1 because the centre flag is
    // passed on.
    if (doCenterX) {
        const double h = getHighestAbs(m_lowestValueX, m_highestValueX);
        x1 = -h;
        x2 = h;
    }
    if (doCenterY) {
        const double h = getHighestAbs(m_lowestValueY, m_highestValueY);
        y1 = -h;
        y2 = h;
    }
    lSetValueRanges(x1, x2, y1, y2, doCenterX, doCenterY);
}

double ClassGraphic::lGetGraphicX(double valueX) const {
    // Values 0..10 onto 0..200 take 2.5 to 50; in cut mode the result is held inside the graphic
    // range, and Y is never cut.
    double gx = m_graphicRangeX1 + ((valueX - m_valueRangeX1) * (m_graphicRangeX2 - m_graphicRangeX1)) /
                                       (m_valueRangeX2 - m_valueRangeX1);
    if (m_cutModeFlag) {
        if (gx > m_graphicRangeX2)
            gx = m_graphicRangeX2;
        if (gx < m_graphicRangeX1)
            gx = m_graphicRangeX1;
    }
    return gx;
}

double ClassGraphic::lGetGraphicY(double valueY) const {
    const double d = ((valueY - m_valueRangeY1) * (m_graphicRangeY2 - m_graphicRangeY1)) /
                     (m_valueRangeY2 - m_valueRangeY1);
    // Values 0..10 on 0..100 put 3 at 30 with the origin at the top, at 70 otherwise.
    return m_isOriginToLeftTop ? m_graphicRangeY1 + d : m_graphicRangeY2 - d;
}

void ClassGraphic::draw(std::vector<double> &returnGraphicX, std::vector<double> &returnGraphicY,
                        int &returnNumberOfPoints) const {
    ModuleError::Trace t(kObject, QStringLiteral("draw"));
    const size_t n = m_points.size();
    returnNumberOfPoints = static_cast<int>(n);
    // Only the count is set; both arrays keep what they held.
    if (n == 0)
        return;
    returnGraphicX.resize(n);
    returnGraphicY.resize(n);
    // The mappings of lGetGraphicX and lGetGraphicY written out with the same
    // operations in the same order, so that every coordinate is bit for bit the
    // same, but with the ranges read once: charts of tens of thousands of points
    // are mapped on every redraw.
    const double gx1 = m_graphicRangeX1, gx2 = m_graphicRangeX2, vx1 = m_valueRangeX1;
    const double dgx = m_graphicRangeX2 - m_graphicRangeX1, dvx = m_valueRangeX2 - m_valueRangeX1;
    const double gy1 = m_graphicRangeY1, gy2 = m_graphicRangeY2, vy1 = m_valueRangeY1;
    const double dgy = m_graphicRangeY2 - m_graphicRangeY1, dvy = m_valueRangeY2 - m_valueRangeY1;
    const bool cut = m_cutModeFlag, fromTop = m_isOriginToLeftTop;
    const ClassPoint *points = m_points.data();
    double *outX = returnGraphicX.data(), *outY = returnGraphicY.data();
    for (size_t i = 0; i < n; ++i) {
        double gx = gx1 + ((points[i].xValue() - vx1) * dgx) / dvx;
        if (cut) {
            if (gx > gx2)
                gx = gx2;
            if (gx < gx1)
                gx = gx1;
        }
        outX[i] = gx;
        const double d = ((points[i].yValue() - vy1) * dgy) / dvy;
        outY[i] = fromTop ? gy1 + d : gy2 - d;
    }
}

void ClassGraphic::drawOnPicturebox(PictureBox *picture) const {
    ModuleError::Trace t(kObject, QStringLiteral("drawOnPicturebox"));
    if (!picture || m_points.empty())
        return;
    // Rounded with nearest, not truncated.
    std::vector<QPoint> pairs(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i)
        pairs[i] =
            QPoint(nearest(lGetGraphicX(m_points[i].xValue())), nearest(lGetGraphicY(m_points[i].yValue())));
    // A zero-length line puts the current position on the first point.
    picture->line(pairs[0].x(), pairs[0].y(), pairs[0].x(), pairs[0].y());
    picture->polylineTo(pairs);
}

void ClassGraphic::drawGridX(double valueX, double &returnGraphicX1, double &returnGraphicY1,
                             double &returnGraphicX2, double &returnGraphicY2) const {
    // In cut mode the line is held inside the graphic X range like the points.
    returnGraphicX1 = lGetGraphicX(valueX);
    returnGraphicX2 = returnGraphicX1;
    returnGraphicY1 = m_graphicRangeY1;
    returnGraphicY2 = m_graphicRangeY2;
}

void ClassGraphic::drawGridY(double valueY, double &returnGraphicX1, double &returnGraphicY1,
                             double &returnGraphicX2, double &returnGraphicY2) const {
    returnGraphicX1 = m_graphicRangeX1;
    returnGraphicX2 = m_graphicRangeX2;
    returnGraphicY1 = lGetGraphicY(valueY);
    returnGraphicY2 = returnGraphicY1;
}

double ClassGraphic::getXValue(double graphicX) const {
    // The inverse of lGetGraphicX without the cut: on 0..200 for values 0..10, 50 gives 2.5.
    return m_valueRangeX1 + ((graphicX - m_graphicRangeX1) * (m_valueRangeX2 - m_valueRangeX1)) /
                                (m_graphicRangeX2 - m_graphicRangeX1);
}

double ClassGraphic::getYValue(double graphicY) const {
    // The origin choice of lGetGraphicY undone: on 0..100 for values 0..10, origin at the bottom,
    // 70 gives 3.
    const double offset = m_isOriginToLeftTop ? graphicY - m_graphicRangeY1 : m_graphicRangeY2 - graphicY;
    return m_valueRangeY1 +
           (offset * (m_valueRangeY2 - m_valueRangeY1)) / (m_graphicRangeY2 - m_graphicRangeY1);
}

bool ClassGraphic::getPoints(std::vector<std::vector<double>> &pointsArray) const {
    ModuleError::Trace t(kObject, QStringLiteral("getPoints"));
    // An empty chart leaves the array untouched.
    if (m_points.empty())
        return false;
    pointsArray.assign(2, std::vector<double>(m_points.size()));
    for (size_t i = 0; i < m_points.size(); ++i) {
        pointsArray[0][i] = m_points[i].xValue();
        pointsArray[1][i] = m_points[i].yValue();
    }
    return true;
}

void ClassGraphic::setPoints(const std::vector<std::vector<double>> &pointsArray) {
    ModuleError::Trace t(kObject, QStringLiteral("setPoints"));
    // Reset first, so input with fewer than two rows leaves the chart empty; rows of different
    // lengths are cut to the shorter, and lAddPoint rebuilds the extremes.
    resetPoints();
    if (pointsArray.size() < 2)
        return;
    const size_t n = std::min(pointsArray[0].size(), pointsArray[1].size());
    m_points.reserve(n);
    for (size_t k = 0; k < n; ++k)
        lAddPoint(pointsArray[0][k], pointsArray[1][k]);
}

std::vector<double> ClassGraphic::getValuesOfXGrid() const {
    ModuleError::Trace t(kObject, QStringLiteral("getValuesOfXGrid"));
    std::vector<double> values;
    double v = 0;
    // Fifths of the upper bound, each pushed as -v then v: bound 10 gives -0, 0, -2, 2 and on to
    // -10, 10; a bound below 0 gives an empty list.
    const double step = m_valueRangeX2 / 5;
    while (v <= m_valueRangeX2) {
        values.push_back(-v);
        values.push_back(v);
        if (!(step > 0))
            break; // a zero window: the step would never end the list
        v = step + v;
    }
    return values;
}

void ClassGraphic::interpol(double ratio) {
    // A ratio that is not positive, NaN included, leaves the points as they are.
    if (!(ratio > 0))
        return;
    const std::vector<ClassPoint> old = std::move(m_points);
    m_points.clear();
    // Points at j/ratio of the way from a to b for j = 0, 1, ... up to ratio: ratio 2 gives a,
    // midpoint, b, so each inner point appears twice; 2.5 stops at j = 2, short of b. Under two
    // points the chart ends empty.
    for (size_t i = 0; i + 1 < old.size(); ++i) {
        const ClassPoint &a = old[i];
        const ClassPoint &b = old[i + 1];
        for (double j = 0; j <= ratio; j += 1) {
            const double x = ((b.xValue() - a.xValue()) / ratio) * j + a.xValue();
            const double y = ((b.yValue() - a.yValue()) / ratio) * j + a.yValue();
            // The curve is rebuilt without touching the lowest and highest values.
            m_points.emplace_back(x, y);
        }
    }
}
