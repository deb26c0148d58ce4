#pragma once
// A rectangle laid over a picture box, as a shape control on a picture: its
// top-left corner and size in the picture's pixels, a solid fill and a one-pixel
// border. Like OverlayLine it is painted above the image and never touches it.
// The shape is invisible until shown.

#include "PictureBox.h"

#include <QPointer>
#include <QString>

class OverlayShape {
public:
    explicit OverlayShape(PictureBox *picture);
    ~OverlayShape();
    OverlayShape(const OverlayShape &) = delete;
    OverlayShape &operator=(const OverlayShape &) = delete;

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    bool isVisible() const { return m_overlay.visible; }
    void setVisible(bool visible);
    QColor fillColor() const { return m_overlay.fillColor; }
    void setFillColor(const QColor &color);
    QColor borderColor() const { return m_overlay.color; }
    void setBorderColor(const QColor &color);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    void sync();

    QPointer<PictureBox> m_picture;
    int m_id = 0;
    PictureOverlay m_overlay;
    double m_left = 0, m_top = 0, m_width = 10, m_height = 10;
    QString m_tag;
};
