/*
 * Shows the H/V open-file dialogs through the program's dialog service, all sharing one remembered
 * start folder held by folderMemory. ShowOpenFileDialog starts in that folder, or in the given
 * default while it is empty. After a file is chosen, it stores that file's folder for the next
 * dialog.
 */
#include "ModDialogs.h"

#include "DialogService.h"
#include "ModuleControls.h"
#include "ProgramFolder.h"

#include <QCoreApplication>

namespace ModDialogs {

namespace {
QString &folderMemory() {
    // A function-local static, created on the first call, lasts the whole run and is shared by
    // every dialog here.
    static QString folder;
    return folder;
}
} // namespace

QString HVWindowsFileFilter() {
    return QStringLiteral("HV windows files (*") + QStringLiteral(".hvw") + QStringLiteral(")|*") +
           QStringLiteral(".hvw");
}

QString HVFileFilter() {
    return QStringLiteral("HV files (*") + QStringLiteral(".hv") + QStringLiteral(")|*") +
           QStringLiteral(".hv");
}

QString FolderOfPath(const QString &path) {
    // The later of the two separators wins, so "C:\data/x.hv" gives "C:\data"; -1 from both means
    // there is no separator.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return at < 0 ? path : path.left(at);
}

QString ShowOpenFileDialog(QWidget *, const QString &title, const QString &filter,
                           const QString &defaultFolder) {
    QString &last = folderMemory();
    if (last.isEmpty())
        last = defaultFolder;
    Dialogs::FileDialogRequest request;
    request.title = title;
    request.folder = last;
    request.filter = ModuleControls::dialogFilter(filter);
    const QString chosen = Dialogs::service().openFile(request);
    // A cancelled dialog returns an empty name and keeps the previous folder.
    if (!chosen.isEmpty())
        last = FolderOfPath(chosen);
    // Let the window repaint where the dialog covered it.
    QCoreApplication::processEvents();
    return chosen;
}

QString OpenHVWindowsFileDialog(QWidget *owner) {
    return ShowOpenFileDialog(owner, QStringLiteral("Select an HV windows file"), HVWindowsFileFilter(),
                              programFolder());
}

QString OpenHVFileDialog(QWidget *owner) {
    return ShowOpenFileDialog(owner, QStringLiteral("Select an HV ratio file"), HVFileFilter(),
                              programFolder());
}

QString lastDialogFolder() {
    return folderMemory();
}

void resetForTests() {
    folderMemory().clear();
}

} // namespace ModDialogs
