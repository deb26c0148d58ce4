#pragma once
// The marks laid over the pictures of the processing window (zoom lines, mute
// markers and segments, static-correction lines, and the pick marks of the
// velocity analysis), owned here and found by name and index through a hash:
// a window with thousands of marks reaches any one of them at once, never by
// walking a list.

#include "OverlayLine.h"
#include "OverlayShape.h"

#include <QHash>
#include <QString>
#include <memory>

class PictureBox;

class AnalysisOverlays {
public:
    // The line or shape of that name and index, made on the picture when missing.
    OverlayLine *line(const QString &name, int index, PictureBox *picture);
    OverlayShape *shape(const QString &name, int index, PictureBox *picture);
    // The mark of that name and index, or null.
    OverlayLine *findLine(const QString &name, int index = 0) const;
    OverlayShape *findShape(const QString &name, int index = 0) const;
    // Removes the marks of that name with an index above `keep`.
    void unloadAbove(const QString &name, int keep);
    int count() const { return static_cast<int>(m_lines.size() + m_shapes.size()); }

private:
    static QString key(const QString &name, int index) {
        return name + QLatin1Char('#') + QString::number(index);
    }
    QHash<QString, std::shared_ptr<OverlayLine>> m_lines;
    QHash<QString, std::shared_ptr<OverlayShape>> m_shapes;
};
