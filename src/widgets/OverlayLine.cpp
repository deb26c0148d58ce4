/*
 * Each setter changes the overlay's points, colour, width or pen style and resends it at once
 * through sync, so setting both ends one by one tells the picture four times where place tells it
 * once.
 */
#include "OverlayLine.h"

// Starts as a zero-length black line at the origin, hidden by the base class.
OverlayLine::OverlayLine(PictureBox *picture)
    : OverlayControl(picture, PictureOverlay::line(QPointF(0, 0), QPointF(0, 0), Qt::black)) {}

void OverlayLine::setX1(double v) {
    m_overlay.points[0].setX(v);
    sync();
}

void OverlayLine::setY1(double v) {
    m_overlay.points[0].setY(v);
    sync();
}

void OverlayLine::setX2(double v) {
    m_overlay.points[1].setX(v);
    sync();
}

void OverlayLine::setY2(double v) {
    m_overlay.points[1].setY(v);
    sync();
}

void OverlayLine::place(double x1, double y1, double x2, double y2, bool visible) {
    m_overlay.points[0] = QPointF(x1, y1);
    m_overlay.points[1] = QPointF(x2, y2);
    m_overlay.visible = visible;
    sync();
}

void OverlayLine::setBorderColor(const QColor &color) {
    m_overlay.color = color;
    sync();
}

// Widths under 1, zero and negatives included, become 1.
void OverlayLine::setBorderWidth(int pixels) {
    m_overlay.width = pixels < 1 ? 1 : pixels;
    sync();
}

void OverlayLine::setBorderStyle(Qt::PenStyle style) {
    m_overlay.style = style;
    sync();
}
