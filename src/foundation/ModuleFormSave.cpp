/*
 * Picks the file name for saving through one replaceable dialog function, kept in a function-local
 * static. Until setSaveDialog installs another, standIn builds a Dialogs::FileDialogRequest, asks
 * the dialog service's save dialog and may add the extension. selectFileNameToSave opens a trace,
 * returns the proposed name when show is false, and otherwise packs its arguments into a
 * SaveDialogRequest for whichever dialog is installed.
 */
#include "ModuleFormSave.h"

#include "DialogService.h"
#include "ModuleError.h"

#include <QFileInfo>

namespace ModuleFormSave {

namespace {

QString standIn(const SaveDialogRequest &r) {
    Dialogs::FileDialogRequest request;
    // Language 1 gets the title "Salva"; any other value gets "Save".
    request.title = r.language == 1 ? QStringLiteral("Salva") : QStringLiteral("Save");
    const QFileInfo info(r.fileName);
    request.folder = info.path();
    request.fileName = r.fileName;
    const QString pattern = r.pattern.isEmpty() ? QStringLiteral("*.*") : r.pattern;
    // Pattern "*.orv" gives the filter "*.orv (*.orv)"; an empty pattern gives "*.* (*.*)".
    request.filter = pattern + QStringLiteral(" (") + pattern + QLatin1Char(')');
    QString chosen = Dialogs::service().saveFile(request);
    // The extension goes on only when the chosen name has none: "run" with ".orv" becomes
    // "run.orv", while "run.txt" and an empty cancel answer stay as they are.
    if (!chosen.isEmpty() && !r.extension.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += r.extension;
    return chosen;
}

std::function<QString(const SaveDialogRequest &)> &dialog() {
    static std::function<QString(const SaveDialogRequest &)> d = standIn;
    return d;
}

} // namespace

void setSaveDialog(std::function<QString(const SaveDialogRequest &)> d) {
    // An empty callable brings back standIn, so dialog() is never left holding an empty function.
    dialog() = d ? std::move(d) : std::function<QString(const SaveDialogRequest &)>(standIn);
}

QString selectFileNameToSave(const QString &proposedFileName, const QString &filePattern,
                             const QString &extension, bool onlyFileName, int16_t language, bool show) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleFormSave"), QStringLiteral("selectFileNameToSave"));
    // The trace is open even on this path, but no dialog is shown.
    if (!show)
        return proposedFileName;
    SaveDialogRequest r;
    r.language = language;
    r.fileName = proposedFileName;
    r.pattern = filePattern;
    r.extension = extension;
    r.selectOnlyFileName = onlyFileName;
    return dialog()(r);
}

} // namespace ModuleFormSave
