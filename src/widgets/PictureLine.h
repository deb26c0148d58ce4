#pragma once
// A line control on a picture box: two end points in the picture's scale
// units, a colour, a width and a visibility. It is painted above the picture's
// image (pick lines, the zoom line), never into it.

#include "PictureOverlayControl.h"

#include <QColor>

class PictureLine : public PictureOverlayControl {
    Q_OBJECT
public:
    // A visible black line of width 1 from (0, 0) to (0, 0).
    explicit PictureLine(PictureBox *picture);

    double x1() const { return m_x1; }
    double y1() const { return m_y1; }
    double x2() const { return m_x2; }
    double y2() const { return m_y2; }
    void setX1(double v);
    void setY1(double v);
    void setX2(double v);
    void setY2(double v);
    // All four at once: one repaint instead of four.
    void setPoints(double x1, double y1, double x2, double y2);
    QColor borderColor() const { return m_color; }
    void setBorderColor(const QColor &c);
    int borderWidth() const { return m_width; }
    void setBorderWidth(int width);

protected:
    PictureOverlay makeOverlay() const override;

private:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QColor m_color = Qt::black;
    int m_width = 1;
};
