#pragma once
// The base of the light controls that lie on a picture box without being
// drawn into it (lines, shapes): each one keeps one overlay of the picture up
// to date with its properties. The control is a child of its picture, so it
// goes away with it; deleting it earlier removes its overlay.

#include "PictureBox.h"

#include <QObject>
#include <QPointer>

class PictureOverlayControl : public QObject {
    Q_OBJECT
public:
    ~PictureOverlayControl() override;

    PictureBox *container() const { return m_picture; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

protected:
    explicit PictureOverlayControl(PictureBox *picture);
    // The overlay that shows the control as it is now (its visibility is set here).
    virtual PictureOverlay makeOverlay() const = 0;
    // Shows the current properties; derived classes call it after every change.
    void publish();

private:
    QPointer<PictureBox> m_picture;
    int m_id = 0;
    bool m_visible = true;
};
