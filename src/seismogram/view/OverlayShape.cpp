/*
 * Keeps one rectangle overlay on a picture box in step with its fields. Each setter changes one
 * field and calls sync, which rebuilds the overlay's two corner points and hands the whole overlay
 * to the picture under the id that addOverlay returned. The overlay starts hidden and is removed
 * when the shape is destroyed.
 */
#include "OverlayShape.h"

#include <algorithm>

OverlayShape::OverlayShape(PictureBox *picture) : m_picture(picture) {
    m_overlay = PictureOverlay::rectangle(QPointF(0, 0), QPointF(0, 0), Qt::black, true);
    m_overlay.visible = false;
    if (m_picture)
        m_id = m_picture->addOverlay(m_overlay);
    sync();
}

OverlayShape::~OverlayShape() {
    // QPointer is null once the picture box has been destroyed, so the removal is skipped then.
    if (m_picture)
        m_picture->removeOverlay(m_id);
}

void OverlayShape::sync() {
    // A w x h shape covers w x h pixels: the outline runs along its last row and column.
    const double w = std::max(0.0, m_width - 1), h = std::max(0.0, m_height - 1);
    // A width of 10 at left 5 gives corners at x 5 and 14; a width of 1 or less collapses to a
    // single column.
    m_overlay.points = QPolygonF({QPointF(m_left, m_top), QPointF(m_left + w, m_top + h)});
    if (m_picture)
        m_picture->setOverlay(m_id, m_overlay);
}

void OverlayShape::setLeft(double v) {
    m_left = v;
    sync();
}

void OverlayShape::setTop(double v) {
    m_top = v;
    sync();
}

void OverlayShape::setWidth(double v) {
    m_width = v;
    sync();
}

void OverlayShape::setHeight(double v) {
    m_height = v;
    sync();
}

void OverlayShape::setVisible(bool visible) {
    m_overlay.visible = visible;
    sync();
}

void OverlayShape::setFillColor(const QColor &color) {
    m_overlay.fillColor = color;
    sync();
}

void OverlayShape::setBorderColor(const QColor &color) {
    m_overlay.color = color;
    sync();
}
