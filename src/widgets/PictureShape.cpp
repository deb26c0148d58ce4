/*
 * Holds a rectangle's position and size in scale units, with its border, fill and XOR pen. Every
 * setter, and the constructor too, republishes the whole overlay, so the shape shows at once.
 */
#include "PictureShape.h"

PictureShape::PictureShape(PictureBox *picture) : PictureOverlayControl(picture) {
    publish();
}

void PictureShape::setLeft(double v) {
    m_left = v;
    publish();
}

void PictureShape::setTop(double v) {
    m_top = v;
    publish();
}

void PictureShape::setWidth(double v) {
    m_width = v;
    publish();
}

void PictureShape::setHeight(double v) {
    m_height = v;
    publish();
}

void PictureShape::setGeometry(double left, double top, double width, double height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    publish();
}

void PictureShape::setBorderColor(const QColor &c) {
    m_borderColor = c;
    publish();
}

void PictureShape::setBorderWidth(int width) {
    // Widths below 1 become 1: both 0 and -3 give a one-pixel border.
    m_borderWidth = width < 1 ? 1 : width;
    publish();
}

void PictureShape::setFill(bool filled, const QColor &color) {
    m_filled = filled;
    m_fillColor = color;
    publish();
}

void PictureShape::setXorMode(bool on) {
    m_xor = on;
    publish();
}

// Only publish calls this, after its null check, so container() is valid here. The corners are
// opposite ones: left 2 and width 3 map x = 2 and x = 5 through the picture's scale.
PictureOverlay PictureShape::makeOverlay() const {
    const PictureBox *p = container();
    const QPointF a(p->toPixelX(m_left), p->toPixelY(m_top));
    const QPointF b(p->toPixelX(m_left + m_width), p->toPixelY(m_top + m_height));
    PictureOverlay o = PictureOverlay::rectangle(a, b, m_borderColor, m_filled);
    o.width = m_borderWidth;
    o.fillColor = m_fillColor;
    o.xorMode = m_xor;
    return o;
}
