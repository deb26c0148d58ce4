#pragma once
// A line laid over a picture box, as a line control on a picture: its ends in
// the picture's pixels, its colour and its thickness.

#include "OverlayControl.h"

class OverlayLine : public OverlayControl {
public:
    explicit OverlayLine(PictureBox *picture);

    double x1() const { return m_overlay.points[0].x(); }
    double y1() const { return m_overlay.points[0].y(); }
    double x2() const { return m_overlay.points[1].x(); }
    double y2() const { return m_overlay.points[1].y(); }
    void setX1(double v);
    void setY1(double v);
    void setX2(double v);
    void setY2(double v);
    // Both ends and the visibility at once, the picture told once.
    void place(double x1, double y1, double x2, double y2, bool visible);
    QColor borderColor() const { return m_overlay.color; }
    void setBorderColor(const QColor &color);
    int borderWidth() const { return m_overlay.width; }
    void setBorderWidth(int pixels);
    Qt::PenStyle borderStyle() const { return m_overlay.style; }
    void setBorderStyle(Qt::PenStyle style);
};
