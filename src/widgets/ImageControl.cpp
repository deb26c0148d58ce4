/*
 * Implements a picture label that starts hidden and translucent, keeps its position relative to
 * the parent's contents rectangle rather than its outer edge, and emits clicked only for a left
 * press and release that both happen over it; it also paints the two-tone arrow pixmap.
 */
#include "ImageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cmath>

ImageControl::ImageControl(const QPixmap &picture, QWidget *parent) : QLabel(parent) {
    setPixmap(picture);
    setScaledContents(true);
    resize(picture.size());
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

namespace {

// Where the parent's drawing area starts: inside its border, when it has one.
QPoint drawingOrigin(const QWidget *image) {
    const QWidget *parent = image->parentWidget();
    return parent ? parent->contentsRect().topLeft() : QPoint();
}

} // namespace

double ImageControl::left() const {
    return x() - drawingOrigin(this).x();
}

double ImageControl::top() const {
    return y() - drawingOrigin(this).y();
}

void ImageControl::setLeft(double left) {
    // The double is rounded to the nearest pixel before the origin is added; with a 1-pixel parent
    // border, a left of 10.4 moves the widget to x = 11.
    move(static_cast<int>(std::nearbyint(left)) + drawingOrigin(this).x(), y());
}

void ImageControl::setTop(double top) {
    move(x(), static_cast<int>(std::nearbyint(top)) + drawingOrigin(this).y());
}

QPixmap ImageControl::arrowPicture(bool pointsRight) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QPolygon arrow = pointsRight ? QPolygon({QPoint(4, 4), QPoint(28, 16), QPoint(4, 28)})
                                       : QPolygon({QPoint(28, 4), QPoint(4, 16), QPoint(28, 28)});
    p.setPen(Qt::NoPen);
    // The same polygon is drawn twice under two clip rectangles, rows 0–15 in grey and rows 16–31
    // in black, which splits the arrow at its tip line.
    p.setClipRect(0, 0, 32, 16);
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(arrow);
    p.setClipRect(0, 16, 32, 16);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.end();
    return QPixmap::fromImage(image);
}

void ImageControl::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event) {
    // A press that started elsewhere, or a release after dragging off the image, clears the flag
    // without emitting clicked.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
