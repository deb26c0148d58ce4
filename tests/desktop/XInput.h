#pragma once
// The user's hands on a real desktop: pointer clicks and keys sent through the
// X server (XTest), as if they came from the mouse and the keyboard, so that
// they reach the program the way the user's do: through the window system, to
// whichever window is under the pointer or has the keyboard focus. And the
// window the window manager made the active one (_NET_ACTIVE_WINDOW).

#include <QPoint>
#include <QWidget>

namespace xinput {

// Moves the pointer onto the widget (its centre unless `at` is given, in the
// widget's own pixels) and clicks the left button there.
bool click(QWidget *widget, QPoint at = QPoint(-1, -1));
// Presses and releases the key of the X key symbol (e.g. 0xff0d, Return).
bool key(unsigned long keysym);
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kEscape = 0xff1b;

// The client window the window manager names active, or 0.
unsigned long activeWindow();
// The widget's window is the active one for the window manager.
bool isActive(const QWidget *widget);

} // namespace xinput
