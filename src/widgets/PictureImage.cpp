/*
 * A small child widget of a picture box that paints its own image at its top-left corner and emits
 * clicked() for a left-button click. Its position and size are read and set in the container's
 * scale units by converting to and from widget pixels. The container's contents rect offset (its
 * border) is subtracted when reading and added when setting. The static arrowImage builds a
 * triangle picture that can be passed to the constructor or to setPicture.
 */
#include "PictureImage.h"

#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

PictureImage::PictureImage(PictureBox *picture, const QImage &image) : QWidget(picture), m_picture(picture) {
    setPicture(image);
    // Stays hidden until the host shows it.
    hide();
}

void PictureImage::setPicture(const QImage &image) {
    m_image = image;
    // The widget takes the image's size, so width() and height() report the picture's pixel size.
    resize(image.size());
    update();
}

double PictureImage::left() const {
    // x() counts from the container's outer edge, border included, so the border offset comes off
    // first: with a one-pixel border, x() = 11 is drawing-area pixel 10.
    return m_picture->fromPixelX(x() - m_picture->contentsRect().left());
}

double PictureImage::top() const {
    return m_picture->fromPixelY(y() - m_picture->contentsRect().top());
}

double PictureImage::imageWidth() const {
    return m_picture->pixelsToWidth(width());
}

double PictureImage::imageHeight() const {
    return m_picture->pixelsToHeight(height());
}

void PictureImage::setLeft(double v) {
    // Clamping keeps very large scale values within range for the integer conversion.
    const double px = std::clamp(m_picture->toPixelX(v), -1e7, 1e7);
    move(static_cast<int>(std::nearbyint(px)) + m_picture->contentsRect().left(), y());
}

void PictureImage::setTop(double v) {
    const double py = std::clamp(m_picture->toPixelY(v), -1e7, 1e7);
    move(x(), static_cast<int>(std::nearbyint(py)) + m_picture->contentsRect().top());
}

QImage PictureImage::arrowImage(Direction direction, int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(QColor(230, 230, 230));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The margin is a fifth of the side: at size 16, m = 3.2, so the triangle spans 3.2 to 12.8.
    const double m = size * 0.2, s = size;
    QPolygonF tri;
    switch (direction) {
    case Direction::Up:
        tri << QPointF(s / 2, m) << QPointF(s - m, s - m) << QPointF(m, s - m);
        break;
    case Direction::Right:
        tri << QPointF(s - m, s / 2) << QPointF(m, s - m) << QPointF(m, m);
        break;
    case Direction::Down:
        tri << QPointF(s / 2, s - m) << QPointF(m, m) << QPointF(s - m, m);
        break;
    case Direction::Left:
        tri << QPointF(m, s / 2) << QPointF(s - m, m) << QPointF(s - m, s - m);
        break;
    }
    p.drawPolygon(tri);
    return img;
}

void PictureImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void PictureImage::mousePressEvent(QMouseEvent *event) {
    // Any other button clears the flag, so a click needs a left press.
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureImage::mouseReleaseEvent(QMouseEvent *event) {
    // The release position is in this widget's own coordinates, so releasing after dragging off
    // the image gives no click.
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && event->button() == Qt::LeftButton && inside)
        emit clicked();
    m_pressed = false;
}
