#include "ShapeControl.h"

#include <QPainter>

ShapeControl::ShapeControl(QWidget *parent, bool filled) : QWidget(parent), m_filled(filled) {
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

void ShapeControl::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_filled) {
        p.fillRect(rect(), m_fill);
    } else {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
