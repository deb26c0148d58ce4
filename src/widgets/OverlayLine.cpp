#include "OverlayLine.h"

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

void OverlayLine::setBorderColor(const QColor &color) {
    m_overlay.color = color;
    sync();
}

void OverlayLine::setBorderWidth(int pixels) {
    m_overlay.width = pixels < 1 ? 1 : pixels;
    sync();
}

void OverlayLine::setBorderStyle(Qt::PenStyle style) {
    m_overlay.style = style;
    sync();
}
