/*
 * Holds one axis label and works out where it lies. The class has two uses. initialize followed by
 * setPositionAndVisibility places an entry in one dimension, centred on its value, and keeps
 * labelPosition. initializeOnPicturebox followed by setPositionOnPicturebox places a text
 * rectangle in two dimensions, and keepInsideOnPicturebox may then pull an end label inside the
 * area. Both uses map the value linearly from scale1..scale2 onto the graphic range, optionally
 * mirrored, and set labelVisibility. isOver and intersects compare the rectangles left by the
 * picture placement.
 */
#include "ClassLabel.h"

#include <algorithm>

void ClassLabel::initialize(int labelIndex, double labelValue, double labelWidth) {
    m_labelIndex = labelIndex;
    m_labelValue = labelValue;
    m_labelWidth = labelWidth;
}

void ClassLabel::initializeOnPicturebox(double labelValue, const QString &labelString, double labelWidth,
                                        double labelHeight, bool isCenterXAlignment, bool isLeftAlignment,
                                        bool isRightAlignment, bool isCenterYAlignment, bool isTopAlignment,
                                        bool isBottomAlignment) {
    m_labelValue = labelValue;
    m_labelString = labelString;
    m_labelWidth = labelWidth;
    m_labelHeight = labelHeight;
    // Alignment codes are 0 for centre, 1 for left or top, and 2 for right or bottom. With no flag
    // set, the label is centred.
    m_horizontalAlignment = isCenterXAlignment ? 0 : isLeftAlignment ? 1 : isRightAlignment ? 2 : 0;
    m_verticalAlignment = isCenterYAlignment ? 0 : isTopAlignment ? 1 : isBottomAlignment ? 2 : 0;
}

void ClassLabel::setPositionAndVisibility(double scale1, double scale2, double graphic1, double graphic2,
                                          bool isOriginMirrored) {
    // A zero-length range has no mapping, so the label is hidden at position 0.
    if (scale2 - scale1 == 0 || graphic2 - graphic1 == 0) {
        m_labelPosition = 0;
        m_labelVisibility = false;
        return;
    }
    // Example: scale 0..100 mapped onto 0..500, with value 20 and width 40. The ratio is 0.2, the
    // centre is 100 and the position is 80; mirrored, the centre is 400 and the position 380. The
    // label is visible only when the value lies in the scale and it spans 80..120 inside 0..500.
    const double ratio = (m_labelValue - scale1) / (scale2 - scale1);
    const double p = isOriginMirrored ? graphic2 - (graphic2 - graphic1) * ratio
                                      : graphic1 + (graphic2 - graphic1) * ratio;
    m_labelPosition = p - m_labelWidth / 2;
    m_labelVisibility = m_labelPosition + m_labelWidth <= graphic2 && m_labelValue >= scale1 &&
                        m_labelValue <= scale2 && m_labelPosition >= graphic1;
}

void ClassLabel::setPositionOnPicturebox(bool isHorizontalOrientation, double scale1, double scale2,
                                         double graphicX1, double graphicX2, double graphicY1,
                                         double graphicY2, bool isOriginMirrored, bool &returnVisibility,
                                         double &returnXPosition, double &returnYPosition) {
    // The label is hidden, and the last computed corner is returned unchanged.
    if (scale2 - scale1 == 0 || graphicX2 - graphicX1 == 0 || graphicY2 - graphicY1 == 0) {
        m_labelVisibility = false;
        returnVisibility = false;
        returnXPosition = m_positionX1;
        returnYPosition = m_positionY1;
        return;
    }
    const double ratio = (m_labelValue - scale1) / (scale2 - scale1);
    if (isHorizontalOrientation) {
        // A horizontal axis is never mirrored.
        const double x = graphicX1 + (graphicX2 - graphicX1) * ratio;
        switch (m_horizontalAlignment) {
        case 1:
            m_positionX1 = x;
            break;
        case 2:
            m_positionX1 = x - m_labelWidth;
            break;
        default:
            m_positionX1 = x - m_labelWidth / 2;
        }
        switch (m_verticalAlignment) {
        case 1:
            m_positionY1 = graphicY1;
            break;
        case 2:
            m_positionY1 = graphicY2 - m_labelHeight;
            break;
        default:
            // This is the area's half height less half the label's height. With graphicY1 at 0, as
            // drawOnPicturebox passes for a horizontal axis, it centres the label vertically.
            m_positionY1 = (graphicY2 - graphicY1) / 2 - m_labelHeight / 2;
        }
    } else {
        switch (m_horizontalAlignment) {
        case 1:
            m_positionX1 = graphicX1;
            break;
        case 2:
            m_positionX1 = graphicX2 - m_labelWidth;
            break;
        default:
            // Centred across the area: X1 20, X2 120 and width 30 give 55.
            m_positionX1 = (graphicX1 + graphicX2) / 2 - m_labelWidth / 2;
        }
        // A vertical axis can be mirrored, which puts the first scale value at graphicY2, the
        // bottom of a picture whose Y grows downwards.
        const double y = isOriginMirrored ? graphicY2 - (graphicY2 - graphicY1) * ratio
                                          : graphicY1 + (graphicY2 - graphicY1) * ratio;
        switch (m_verticalAlignment) {
        case 1:
            m_positionY1 = y;
            break;
        case 2:
            m_positionY1 = y - m_labelHeight;
            break;
        default:
            m_positionY1 = y - m_labelHeight / 2;
        }
    }
    m_positionX2 = m_positionX1 + m_labelWidth;
    m_positionY2 = m_positionY1 + m_labelHeight;
    // Visible only when the value lies in the scale and the whole rectangle fits in the area. A
    // first-value label centred on the edge is hidden here, because half of it lies outside.
    m_labelVisibility = scale1 <= m_labelValue && m_labelValue <= scale2 && m_positionX1 >= graphicX1 &&
                        m_positionX2 <= graphicX2 && m_positionY1 >= graphicY1 && m_positionY2 <= graphicY2;
    returnVisibility = m_labelVisibility;
    returnXPosition = m_positionX1;
    returnYPosition = m_positionY1;
}

void ClassLabel::keepInsideOnPicturebox(bool isHorizontalOrientation, double scale1, double scale2,
                                        double graphicX1, double graphicX2, double graphicY1,
                                        double graphicY2) {
    // A label that is already visible, or one on a zero-length scale, is left alone.
    if (m_labelVisibility || scale2 - scale1 == 0)
        return;
    // Only the coordinates along the axis move; the label's place across the axis stays as
    // computed.
    double &from = isHorizontalOrientation ? m_positionX1 : m_positionY1;
    double &to = isHorizontalOrientation ? m_positionX2 : m_positionY2;
    const double low = isHorizontalOrientation ? graphicX1 : graphicY1;
    const double high = isHorizontalOrientation ? graphicX2 : graphicY2;
    const double size = to - from;
    // Only a label that still reaches into the area (its value on the axis or
    // within half its size of an end, as the whole length is beyond the time
    // of the last sample) is moved.
    if (size > high - low || !(from < high) || !(to > low))
        return;
    // Example on a horizontal area of 0..500: a label spanning -15..15 moves to 0..30, and one
    // spanning 490..520 moves to 470..500.
    if (from < low)
        from = low;
    else if (to > high)
        from = high - size;
    to = from + size;
    // Visibility is recomputed on both axes, so a label that fits along the axis but not across it
    // stays hidden.
    m_labelVisibility = m_positionX1 >= graphicX1 && m_positionX2 <= graphicX2 && m_positionY1 >= graphicY1 &&
                        m_positionY2 <= graphicY2;
}

bool ClassLabel::isOver(const ClassLabel &b) const {
    auto inside = [&b](double x, double y) {
        return b.m_positionX1 <= x && x <= b.m_positionX2 && b.m_positionY1 <= y && y <= b.m_positionY2;
    };
    // Example: this label is 0..10 by 0..5 and the other is 5..20 by 0..5. The top-left corner
    // (0,0) lies outside and the bottom-right corner (10,5) lies inside, so the result is true.
    return inside(m_positionX1, m_positionY1) || inside(m_positionX2, m_positionY2);
}

bool ClassLabel::intersects(const ClassLabel &b) const {
    // Interval overlap on both axes. Rectangles that only touch count as overlapping, as X ranges
    // 0..10 and 10..20 do.
    return m_positionX1 <= b.m_positionX2 && b.m_positionX1 <= m_positionX2 &&
           m_positionY1 <= b.m_positionY2 && b.m_positionY1 <= m_positionY2;
}
