#pragma once
// The dialog service shown as real windows: Qt's message, input and file boxes.
// The application installs it at start; tests keep their scripted service.

class QWidget;

namespace QtDialogs {

// Makes the Qt boxes the service in use whenever no replacement is set.
void install();
// Parent for the boxes (the window they would open over when unset).
void setParentWidget(QWidget *parent);

} // namespace QtDialogs
