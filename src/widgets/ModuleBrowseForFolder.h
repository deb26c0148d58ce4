#pragma once
// The folder picker: the user chooses a folder, with a start folder already
// selected, in a dialog centred over the window that asks.

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace ModuleBrowseForFolder {

// The chosen folder's path, or empty text when the user cancels. Only folders
// of the file system can be chosen.
QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &startFolder);
// The top-left corner that puts a window's centre on the reference's centre
// (halves to the even pixel).
QPoint centerPosition(const QRect &window, const QRect &reference);
// Moves the window so that its centre lies on the reference window's centre.
void CenterForm(QWidget *window, QWidget *reference);

} // namespace ModuleBrowseForFolder
