/*
 * Keeps the rectangle's place in its own fields and derives the overlay's two corner points from
 * them in setCorners; each setter then resends the whole overlay through sync. The overlay is
 * created filled, its fill colour the same black as its border.
 */
#include "OverlayShape.h"

#include <algorithm>

OverlayShape::OverlayShape(PictureBox *picture)
    : OverlayControl(picture, PictureOverlay::rectangle(QPointF(0, 0), QPointF(0, 0), Qt::black, true)) {
    // The default 10 x 10 at (0, 0) becomes corner points before any caller sets a place.
    place(m_left, m_top, m_width, m_height);
}

void OverlayShape::place(double left, double top, double width, double height) {
    setCorners(left, top, width, height);
    sync();
}

void OverlayShape::moveTo(double left, double top, bool visible) {
    setCorners(left, top, m_width, m_height);
    m_overlay.visible = visible;
    sync();
}

void OverlayShape::setCorners(double left, double top, double width, double height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // A w x h shape covers w x h pixels: the outline runs along its last row and column.
    const double w = std::max(0.0, m_width - 1), h = std::max(0.0, m_height - 1);
    // Left 5, top 5, width 10, height 4 give corners (5, 5) and (14, 8); a width or height of 1 or
    // less puts both corners on one column or row.
    m_overlay.points = QPolygonF({QPointF(m_left, m_top), QPointF(m_left + w, m_top + h)});
}

void OverlayShape::setFillColor(const QColor &color) {
    m_overlay.fillColor = color;
    sync();
}

void OverlayShape::setBorderColor(const QColor &color) {
    m_overlay.color = color;
    sync();
}

void OverlayShape::setBorderWidth(int pixels) {
    // Widths under 1 become 1.
    m_overlay.width = std::max(1, pixels);
    sync();
}

void OverlayShape::setXorPen(bool on) {
    m_overlay.xorPen = on;
    sync();
}
