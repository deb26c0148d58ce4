#pragma once
// A rectangle shape of the windows: filled with a colour (the lights and bars of
// the gauges), a black outline alone, or an outline around a fill that can be
// switched off (a light that is empty until it is lit). It takes no mouse input.

#include <QColor>
#include <QWidget>

class ShapeControl : public QWidget {
    Q_OBJECT
public:
    // Filled: a solid rectangle without outline. Not filled: a black outline.
    explicit ShapeControl(QWidget *parent = nullptr, bool filled = true);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &c);
    bool filled() const { return m_filled; }
    // The fill switched on (solid) or off (transparent); the outline stays as it is.
    void setFilled(bool filled);
    bool bordered() const { return m_borderWidth > 0; }
    int borderWidth() const { return m_borderWidth; }
    // A black outline of the width in pixels; 0 for none.
    void setBorderWidth(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = QColor(128, 128, 128);
    bool m_filled;
    int m_borderWidth;
};
