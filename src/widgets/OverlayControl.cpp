/*
 * Registers its overlay, hidden, with the picture box and keeps the id; sync resends the whole
 * overlay, and once the picture is gone the QPointer is null and every call to it is skipped.
 */
#include "OverlayControl.h"

OverlayControl::OverlayControl(PictureBox *picture, const PictureOverlay &overlay)
    : m_overlay(overlay), m_picture(picture) {
    m_overlay.visible = false;
    if (m_picture)
        m_id = m_picture->addOverlay(m_overlay);
}

OverlayControl::~OverlayControl() {
    if (m_picture)
        m_picture->removeOverlay(m_id);
}

void OverlayControl::sync() {
    if (m_picture)
        m_picture->setOverlay(m_id, m_overlay);
}

void OverlayControl::setVisible(bool visible) {
    m_overlay.visible = visible;
    sync();
}
