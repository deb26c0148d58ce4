/*
 * Computes the rectangles for the workspace's tiled and icon arrangements. tile cuts the area's
 * width (TileVertical) or its height (any other mode) into equal slices in order. icons places
 * fixed-size boxes in rows from the bottom-left corner upwards.
 */
#include "WorkspaceLayout.h"

#include <algorithm>

namespace WorkspaceLayout {

QList<QRect> tile(int mode, int count, const QRect &area) {
    QList<QRect> out;
    if (count <= 0)
        return out;
    const bool sideBySide = mode == TileVertical;
    const int total = sideBySide ? area.width() : area.height();
    // Integer division: a width of 10 shared by 3 children gives slices of 3, and the last child
    // gets 10 - 6 = 4.
    const int each = total / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * each;
        const int size = i == count - 1 ? total - start : each;
        if (sideBySide)
            out.append(QRect(area.left() + start, area.top(), size, area.height()));
        else
            out.append(QRect(area.left(), area.top() + start, area.width(), size));
    }
    return out;
}

QList<QRect> icons(int count, const QSize &iconSize, const QRect &area) {
    QList<QRect> out;
    // At least one icon fits per row, even when the area is narrower than an icon or the icon
    // width is zero, so the division by perRow is never by zero.
    const int perRow = std::max(1, area.width() / std::max(1, iconSize.width()));
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        out.append(QRect(area.left() + column * iconSize.width(),
                         area.bottom() + 1 - (row + 1) * iconSize.height(), iconSize.width(),
                         iconSize.height()));
    }
    return out;
}

} // namespace WorkspaceLayout
