/*
 * A line overlay control whose setters each store their value and then call publish(). makeOverlay
 * turns the stored end points from the container's scale units into pixels with the scale current
 * at the time of the call.
 */
#include "PictureLine.h"

PictureLine::PictureLine(PictureBox *picture) : PictureOverlayControl(picture) {
    publish();
}

void PictureLine::setX1(double v) {
    m_x1 = v;
    publish();
}

void PictureLine::setY1(double v) {
    m_y1 = v;
    publish();
}

void PictureLine::setX2(double v) {
    m_x2 = v;
    publish();
}

void PictureLine::setY2(double v) {
    m_y2 = v;
    publish();
}

void PictureLine::setPoints(double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    publish();
}

void PictureLine::setBorderColor(const QColor &c) {
    m_color = c;
    publish();
}

void PictureLine::setBorderWidth(int width) {
    // Widths below 1 are raised to 1.
    m_width = width < 1 ? 1 : width;
    publish();
}

PictureOverlay PictureLine::makeOverlay() const {
    const PictureBox *p = container();
    return PictureOverlay::line(QPointF(p->toPixelX(m_x1), p->toPixelY(m_y1)),
                                QPointF(p->toPixelX(m_x2), p->toPixelY(m_y2)), m_color, m_width);
}
