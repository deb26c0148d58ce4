#pragma once
// Tells a window that keeps itself on the screen (resized or moved back when
// it leaves it) when the geometry it is told of is its own to correct, and
// when it is the window manager's, in the middle of maximising the window or
// of restoring it.
//
// The window manager takes a window out of the maximised (or full-screen)
// state in several steps: its state, its frame, its place, its size. They
// reach the program in no fixed order (and Qt tells the widget of a new place
// and a new size one after the other), so that for a moment the window counts
// as normal while it still has the maximised size, or the maximised place, or
// the maximised frame around its normal size. Corrected then, it would be
// shrunk to the whole screen or moved to its corner, and the window manager
// would take that request as the place and size the user gave it, over the
// ones it restores. The window's geometry is the window manager's from the
// moment it fills the screen until it has neither its maximised place nor
// its maximised size (or is back where it was before).

#include <QRect>

class WindowRestore {
public:
    // The window's state and geometry (QWidget::geometry(): inside its frame,
    // in screen pixels) as the window has been told of them so far; true when
    // the window may correct that geometry, false while it fills the screen or
    // is being restored.
    bool mayCorrect(bool fillsTheScreen, const QRect &geometry);

private:
    QRect m_filled;
    QRect m_normal;
};
