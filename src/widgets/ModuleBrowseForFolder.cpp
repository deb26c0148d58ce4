#include "ModuleBrowseForFolder.h"

#include "DialogService.h"
#include "ModuleError.h"

#include <QFileInfo>
#include <QWidget>
#include <cmath>

namespace ModuleBrowseForFolder {

namespace {
const QString kObject = QStringLiteral("Module - ModuleBrowseForFolder");
}

QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &startFolder) {
    ModuleError::Trace t(kObject, QStringLiteral("BrowseForFolder"));
    // The dialog service opens its dialogs over the active window, which is the
    // window that asks.
    Dialogs::FileDialogRequest request;
    request.title = prompt;
    request.folder = startFolder;
    const QString chosen = Dialogs::service().folder(request);
    // A choice that is not a folder of the file system counts as a cancel.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return QString();
    return chosen;
}

QPoint centerPosition(const QRect &window, const QRect &reference) {
    const double x = (reference.width() - window.width()) / 2.0 + reference.left();
    const double y = (reference.height() - window.height()) / 2.0 + reference.top();
    return QPoint(static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)));
}

void CenterForm(QWidget *window, QWidget *reference) {
    ModuleError::Trace t(kObject, QStringLiteral("CenterForm"));
    if (!window || !reference)
        return;
    window->move(centerPosition(window->frameGeometry(), reference->frameGeometry()));
    window->update();
}

} // namespace ModuleBrowseForFolder
