#pragma once
// A rectangle laid over a picture box, as a shape control on a picture: its
// top-left corner and size in the picture's pixels, a solid fill and a border
// (one pixel unless set wider; a wider border lies inside the shape). It can be
// drawn with the exclusive-or pen, so that it shows over traces of any colour.

#include "OverlayControl.h"

class OverlayShape : public OverlayControl {
public:
    explicit OverlayShape(PictureBox *picture);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double v) { place(v, m_top, m_width, m_height); }
    void setTop(double v) { place(m_left, v, m_width, m_height); }
    void setWidth(double v) { place(m_left, m_top, v, m_height); }
    void setHeight(double v) { place(m_left, m_top, m_width, v); }
    // The top-left corner and the visibility at once, the picture told once.
    void moveTo(double left, double top, bool visible);
    QColor fillColor() const { return m_overlay.fillColor; }
    void setFillColor(const QColor &color);
    QColor borderColor() const { return m_overlay.color; }
    void setBorderColor(const QColor &color);
    int borderWidth() const { return m_overlay.width; }
    void setBorderWidth(int pixels);
    bool xorPen() const { return m_overlay.xorPen; }
    void setXorPen(bool on);

private:
    void place(double left, double top, double width, double height);
    void setCorners(double left, double top, double width, double height);

    double m_left = 0, m_top = 0, m_width = 10, m_height = 10;
};
