/*
 * A line drawn as an overlay on a picture box. The object keeps its own copy of the line, and each
 * setter pushes the whole copy to the picture under the id the picture gave it. The line starts
 * hidden, black and at the origin, and it is removed from the picture when the object is
 * destroyed.
 */
#include "OverlayLine.h"

OverlayLine::OverlayLine(PictureBox *picture) : m_picture(picture) {
    m_overlay = PictureOverlay::line(QPointF(0, 0), QPointF(0, 0), Qt::black);
    m_overlay.visible = false;
    if (m_picture)
        m_id = m_picture->addOverlay(m_overlay);
}

OverlayLine::~OverlayLine() {
    if (m_picture)
        m_picture->removeOverlay(m_id);
}

void OverlayLine::sync() {
    if (m_picture)
        m_picture->setOverlay(m_id, m_overlay);
}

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

void OverlayLine::setVisible(bool visible) {
    m_overlay.visible = visible;
    sync();
}

void OverlayLine::setBorderColor(const QColor &color) {
    m_overlay.color = color;
    sync();
}

// A width below 1, such as 0 or -3, is stored as 1.
void OverlayLine::setBorderWidth(int pixels) {
    m_overlay.width = pixels < 1 ? 1 : pixels;
    sync();
}
