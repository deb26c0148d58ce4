#pragma once
// The window that a new window or box opens over: the active modal window, else
// the active window, else the program's main window. Windows given it as their
// parent open centred over it and stay above it.

class QWidget;

namespace WindowOwner {

// The main window registers itself; it is forgotten when it is destroyed.
void setMainWindow(QWidget *window);
QWidget *current();

} // namespace WindowOwner
