/*
 * Paints a rectangle that ignores the mouse: an optional solid fill, then a black outline drawn as
 * four bands inside its edges. The fill setters repaint only on a change; the border width setter
 * always repaints.
 */
#include "ShapeControl.h"

#include <QPainter>

#include <algorithm>

ShapeControl::ShapeControl(QWidget *parent, bool filled)
    : QWidget(parent), m_filled(filled), m_borderWidth(filled ? 0 : 1) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeControl::setFillColor(const QColor &c) {
    if (c == m_fill)
        return;
    m_fill = c;
    update();
}

void ShapeControl::setFilled(bool filled) {
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

void ShapeControl::setBorderWidth(int pixels) {
    // Negative widths clamp to 0, which paints no outline.
    m_borderWidth = std::max(pixels, 0);
    update();
}

void ShapeControl::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_filled)
        p.fillRect(rect(), m_fill);
    if (m_borderWidth > 0) {
        const int w = m_borderWidth;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Four bands inside the edge, so that the outline never leaves the shape.
        p.drawRect(0, 0, width(), w);
        // With height 10 and width 2 this band covers rows 8 and 9.
        p.drawRect(0, height() - w, width(), w);
        p.drawRect(0, 0, w, height());
        p.drawRect(width() - w, 0, w, height());
    }
}
