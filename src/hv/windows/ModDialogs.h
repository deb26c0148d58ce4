#pragma once
// The open-file dialogs of the H/V window. Both start in the folder of the last
// file chosen in either of them (the program's folder the first time), for as
// long as the program runs, and accept a typed name of a file that does not
// exist: the commands test the file themselves.

#include <QString>
#include <QStringList>

class QWidget;

namespace ModDialogs {

QString OpenHVWindowsFileDialog(QWidget *owner);
QString OpenHVFileDialog(QWidget *owner);
// "HV windows files (*.hvw)|*.hvw" and "HV files (*.hv)|*.hv".
QString HVWindowsFileFilter();
QString HVFileFilter();
QString ShowOpenFileDialog(QWidget *owner, const QString &title, const QString &filter,
                           const QString &defaultFolder);
// The text before the last separator ("/" or "\"); the whole path without one.
QString FolderOfPath(const QString &path);
// The folder the next dialog starts in.
QString lastDialogFolder();
// Forgets the folder (tests only).
void resetForTests();

} // namespace ModDialogs
