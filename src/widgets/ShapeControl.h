#pragma once
// A filled or outlined rectangle: the small shapes of the main window's battery
// gauge and booster lamps, and the marks of the diagnostics' running tests.

#include <QColor>
#include <QWidget>

class ShapeControl : public QWidget {
    Q_OBJECT
public:
    explicit ShapeControl(QWidget *parent = nullptr, bool filled = true);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &c);
    bool filled() const { return m_filled; }
    // Solid (filled with the fill colour) or transparent (only the outline).
    void setFilled(bool filled);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = QColor(128, 128, 128);
    bool m_filled;
};
