#pragma once
// A rectangle shape control on a picture box (the cursor over the selected
// channel): position and size in the picture's scale units, border colour and
// width, an optional fill, and an optional XOR pen that keeps what lies under
// it readable. It is painted above the picture's image, never into it.

#include "PictureOverlayControl.h"

#include <QColor>

class PictureShape : public PictureOverlayControl {
    Q_OBJECT
public:
    // A visible, transparent rectangle with a black border of width 1 at (0, 0)
    // of size 0 x 0.
    explicit PictureShape(PictureBox *picture);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    // Position and size at once: one repaint instead of four.
    void setGeometry(double left, double top, double width, double height);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    bool filled() const { return m_filled; }
    QColor fillColor() const { return m_fillColor; }
    void setFill(bool filled, const QColor &color);
    bool xorMode() const { return m_xor; }
    void setXorMode(bool on);

protected:
    PictureOverlay makeOverlay() const override;

private:
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    QColor m_borderColor = Qt::black;
    int m_borderWidth = 1;
    bool m_filled = false;
    QColor m_fillColor = Qt::black;
    bool m_xor = false;
};
