#pragma once
// What the line and shape controls laid over a picture box share: one overlay of
// the picture that they keep in step with their properties, a visibility and a
// tag. The overlay is painted above the picture's image and never touches it, so
// moving, showing or hiding a control leaves whatever is drawn untouched. A
// control is invisible until shown, and leaves the picture when destroyed.

#include "PictureBox.h"

#include <QPointer>
#include <QString>

class OverlayControl {
public:
    OverlayControl(const OverlayControl &) = delete;
    OverlayControl &operator=(const OverlayControl &) = delete;

    bool isVisible() const { return m_overlay.visible; }
    void setVisible(bool visible);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

protected:
    OverlayControl(PictureBox *picture, const PictureOverlay &overlay);
    ~OverlayControl();
    // Shows the overlay as it now stands.
    void sync();

    PictureOverlay m_overlay;

private:
    QPointer<PictureBox> m_picture;
    int m_id = 0;
    QString m_tag;
};
