#pragma once
// An image control on a picture box (the scroll arrows at the edges of a
// seismogram): a small picture of its own, placed in the picture's scale units
// and reporting its clicks. It is a child widget above the picture's image, so
// clicks on it never reach the picture.

#include <QImage>
#include <QWidget>

class PictureBox;

class PictureImage : public QWidget {
    Q_OBJECT
public:
    // Hidden until shown; its size is that of the image.
    PictureImage(PictureBox *picture, const QImage &image);

    PictureBox *container() const { return m_picture; }
    const QImage &picture() const { return m_image; }
    void setPicture(const QImage &image);

    // Position and size in the container's scale units.
    double left() const;
    double top() const;
    double imageWidth() const;
    double imageHeight() const;
    void setLeft(double v);
    void setTop(double v);

    // A ready-made arrow picture (a filled triangle pointing that way on a light
    // square) for hosts without artwork of their own.
    enum class Direction { Up, Right, Down, Left };
    static QImage arrowImage(Direction direction, int size = 16);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PictureBox *m_picture;
    QImage m_image;
    bool m_pressed = false;
};
