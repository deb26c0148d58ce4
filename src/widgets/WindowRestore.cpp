/*
 * Remembers the geometry the window last had while filling the screen and its last normal one, to
 * judge each reported geometry against them.
 */
#include "WindowRestore.h"

bool WindowRestore::mayCorrect(bool fillsTheScreen, const QRect &geometry) {
    if (fillsTheScreen) {
        m_filled = geometry;
        return false;
    }
    if (m_filled.isValid()) {
        // For example, with a filled geometry of (0,0,1920,1080), a reported (0,0,800,600) still
        // has the filled corner, so it is not yet restored.
        const bool restored = geometry == m_normal || (geometry.size() != m_filled.size() &&
                                                       geometry.topLeft() != m_filled.topLeft());
        if (!restored)
            return false;
        m_filled = QRect();
    }
    m_normal = geometry;
    return true;
}
