#pragma once
// The user's hands on the virtual X server: keys and pointer clicks go through
// the X server (the XTest extension), so that the window manager and the
// program see them as they see a user's; the window manager's close goes to a
// window as its close box sends it. Each returns false when the X server could
// not be reached.

#include <QPoint>
#include <QtGui/qwindowdefs.h>

namespace desktop::hands {

// Presses and releases the key of the X key name ("F1", "Return", "Escape")
// wherever the X server has the keyboard focus now.
bool pressKey(const char *keyName);

// Moves the pointer to the point of the screen and clicks its left button there.
bool click(const QPoint &onScreen);

// The close request that a window manager sends a window when its close box
// is clicked (WM_DELETE_WINDOW), sent to the program's window `window`.
bool closeRequest(WId window);

} // namespace desktop::hands
