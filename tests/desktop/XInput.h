#pragma once
// The user's hands on the X server: pointer clicks and keys sent through the
// XTest extension. They reach the program as a user's do, through the window
// manager's focus and the toolkit's own handling of shortcuts and focus.

#include <QPoint>
#include <QString>

class QWidget;

namespace xinput {

// The server answers and has the XTest extension.
bool available();
// Moves the pointer over the widget's point (its centre when none is given)
// and clicks the left button there.
bool click(QWidget *widget, QPoint at = QPoint(-1, -1));
// Presses and releases the key named as X names it ("z", "Escape", "Return"),
// with Control held down around it when asked.
bool key(const QString &keysym, bool control = false);
// Types the text's characters (digits and letters), one key after the other.
bool type(const QString &text);

} // namespace xinput
