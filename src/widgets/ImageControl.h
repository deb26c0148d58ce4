#pragma once
// A small clickable image placed on a picture box (the scroll arrows at the
// edges of the seismograms). Its place and size are in the picture's pixels,
// counted from the drawing area (inside a border the picture may have); it is
// hidden until placed.

#include <QLabel>
#include <QPixmap>

class ImageControl : public QLabel {
    Q_OBJECT
public:
    explicit ImageControl(const QPixmap &picture, QWidget *parent = nullptr);

    double left() const;
    double top() const;
    void setLeft(double left);
    void setTop(double top);
    // Width and height in pixels.
    double imageWidth() const { return width(); }
    double imageHeight() const { return height(); }

    // A 32 x 32 arrow pointing left or right, its upper half dark grey and its
    // lower half black.
    static QPixmap arrowPicture(bool pointsRight);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
