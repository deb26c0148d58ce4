/*
 * Keeps one overlay of the picture in step with a derived control. The first publish adds the
 * overlay and keeps its id, later publishes replace it, and destruction removes it.
 */
#include "PictureOverlayControl.h"

PictureOverlayControl::PictureOverlayControl(PictureBox *picture) : QObject(picture), m_picture(picture) {}

PictureOverlayControl::~PictureOverlayControl() {
    if (m_picture && m_id != 0)
        m_picture->removeOverlay(m_id);
}

void PictureOverlayControl::setVisible(bool visible) {
    // An id of 0 means nothing has been added yet, so a first call publishes even when the
    // visibility is unchanged.
    if (m_visible == visible && m_id != 0)
        return;
    m_visible = visible;
    publish();
}

void PictureOverlayControl::publish() {
    if (!m_picture)
        return;
    PictureOverlay o = makeOverlay();
    o.visible = m_visible;
    if (m_id == 0)
        m_id = m_picture->addOverlay(o);
    else
        m_picture->setOverlay(m_id, o);
}
