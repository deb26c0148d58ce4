#pragma once
// A line laid over a picture box, as a line control on a picture: its ends in
// the picture's pixels, its colour, thickness and visibility. It is painted above
// the picture's image and never touches it, so moving, showing or hiding it
// leaves whatever is drawn untouched. The line is invisible until shown.

#include "PictureBox.h"

#include <QPointer>
#include <QString>

class OverlayLine {
public:
    explicit OverlayLine(PictureBox *picture);
    ~OverlayLine();
    OverlayLine(const OverlayLine &) = delete;
    OverlayLine &operator=(const OverlayLine &) = delete;

    double x1() const { return m_overlay.points[0].x(); }
    double y1() const { return m_overlay.points[0].y(); }
    double x2() const { return m_overlay.points[1].x(); }
    double y2() const { return m_overlay.points[1].y(); }
    void setX1(double v);
    void setY1(double v);
    void setX2(double v);
    void setY2(double v);
    bool isVisible() const { return m_overlay.visible; }
    void setVisible(bool visible);
    QColor borderColor() const { return m_overlay.color; }
    void setBorderColor(const QColor &color);
    int borderWidth() const { return m_overlay.width; }
    void setBorderWidth(int pixels);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    void sync();

    QPointer<PictureBox> m_picture;
    int m_id = 0;
    PictureOverlay m_overlay;
    QString m_tag;
};
