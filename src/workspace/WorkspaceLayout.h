#pragma once
// Where the workspace puts its child windows for the tiled arrangements: tiled
// vertically the children stand side by side, each as tall as the area; tiled
// horizontally they lie one below the other, each as wide as the area. The
// first child takes the first place; extra pixels go to the last one.

#include <QList>
#include <QRect>
#include <QSize>

namespace WorkspaceLayout {

enum Mode { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

QList<QRect> tile(int mode, int count, const QRect &area);

// Icons lined up along the bottom edge of the area from the left, wrapping
// upwards when a row is full.
QList<QRect> icons(int count, const QSize &iconSize, const QRect &area);

} // namespace WorkspaceLayout
