#pragma once
// The window that a new window or box opens over: the window that asked for it.
// That is the active modal window, else the active window, else the window the
// user worked in last, else the program's main window, else none. A window that
// cannot take input (disabled, hidden, minimized) is never an owner (what it
// owns is disabled with it), nor is a status window that goes away by itself: a
// box left on it would vanish with it, and closing the box would bring the wrong
// window to the front. Windows given it as their parent open centred over it and
// stay above it.

class QWidget;

namespace WindowOwner {

// The main window registers itself; it is forgotten when it is destroyed.
void setMainWindow(QWidget *window);
// Marks a window that shows how work goes and closes itself when the work is
// over: it never owns what opens while it is up.
void setPassing(QWidget *window);
QWidget *current();

} // namespace WindowOwner
