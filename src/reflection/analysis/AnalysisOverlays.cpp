/*
 * Keeps overlay lines and shapes in two hashes keyed by "name#index"; line and shape create a
 * missing mark on the given picture and ignore the picture once the mark exists, while the find
 * calls only look up.
 */
#include "AnalysisOverlays.h"

OverlayLine *AnalysisOverlays::line(const QString &name, int index, PictureBox *picture) {
    auto &slot = m_lines[key(name, index)];
    if (!slot)
        slot = std::make_shared<OverlayLine>(picture);
    return slot.get();
}

OverlayShape *AnalysisOverlays::shape(const QString &name, int index, PictureBox *picture) {
    auto &slot = m_shapes[key(name, index)];
    if (!slot)
        slot = std::make_shared<OverlayShape>(picture);
    return slot.get();
}

OverlayLine *AnalysisOverlays::findLine(const QString &name, int index) const {
    const auto it = m_lines.constFind(key(name, index));
    return it == m_lines.constEnd() ? nullptr : it->get();
}

OverlayShape *AnalysisOverlays::findShape(const QString &name, int index) const {
    const auto it = m_shapes.constFind(key(name, index));
    return it == m_shapes.constEnd() ? nullptr : it->get();
}

void AnalysisOverlays::unloadAbove(const QString &name, int keep) {
    // Removes indices keep+1, keep+2, and so on, until one holds neither a line nor a shape, so
    // marks beyond a gap in the numbering stay.
    for (int i = keep + 1; m_lines.remove(key(name, i)) + m_shapes.remove(key(name, i)) > 0; ++i) {
    }
}
