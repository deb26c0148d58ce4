/*
 * Shows, in a list widget, the chain of folders from the root down to the current folder, then
 * that folder's subfolders, along with helpers for the root combo box beside it. setPath is the
 * one place m_path changes: it rebuilds the list through fill and raises Change only for a
 * different folder. Activating a row goes back into setPath with the path stored in that row. Each
 * row keeps its full path in the item data, so the indented display text is never parsed.
 */
#include "FolderList.h"

#include "DialogService.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace {
constexpr int kPathRole = Qt::UserRole;

// Absolute and cleaned, so "/a/b/../c" and "/a/c" compare equal in setPath and folderRoots.
QString cleanFolder(const QString &folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}
} // namespace

FolderList::FolderList(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { openRow(row(item)); });
}

bool FolderList::setPath(const QString &folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    const QString clean = cleanFolder(folder);
    // The list is rebuilt even when the folder is the same, which reloads its subfolders.
    const bool changed = clean != m_path;
    m_path = clean;
    fill();
    if (changed)
        emit Change();
    return true;
}

void FolderList::refresh() {
    fill();
}

QString FolderList::pathOfRow(int row) const {
    const QListWidgetItem *it = item(row);
    return it ? it->data(kPathRole).toString() : QString();
}

void FolderList::openRow(int row) {
    const QString target = pathOfRow(row);
    if (!target.isEmpty())
        setPath(target);
}

void FolderList::fill() {
    // The list's signals stay blocked while it is cleared and refilled, so the rebuild itself
    // raises none.
    const QSignalBlocker block(this);
    clear();
    if (m_path.isEmpty())
        return;
    // The chain from the root down to the current folder.
    QStringList chain;
    // For "/home/u" the chain is "/", "/home", "/home/u", indented by 0, 2 and 4 spaces; the
    // subfolders then get 6.
    for (QDir d(m_path);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &folder : chain) {
        // The root has no file name, so it is shown by its full path.
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto *it = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        it->setData(kPathRole, folder);
        ++depth;
    }
    // The last chain row is the current folder.
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &sub : subfolders) {
        auto *it = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, this);
        it->setData(kPathRole, QDir(m_path).filePath(sub));
    }
}

QStringList folderRoots(const QString &ownFolder) {
    QStringList roots;
    for (const QString &r : {ownFolder, QDir::rootPath(), QDir::homePath()}) {
        const QString clean = r.isEmpty() ? QString() : cleanFolder(r);
        if (!clean.isEmpty() && !roots.contains(clean))
            roots << clean;
    }
    return roots;
}

void fillRootList(QComboBox *list, const QString &ownFolder) {
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(folderRoots(ownFolder));
    list->setCurrentIndex(0);
}

QString rootProblem(const QString &root) {
    const QFileInfo info(root);
    // Checked in this order, so a missing path reports ENOENT before anything else.
    if (!info.exists())
        return QString::fromStdString(std::generic_category().message(ENOENT));
    if (!info.isDir())
        return QString::fromStdString(std::generic_category().message(ENOTDIR));
    if (!info.isReadable() || !info.isExecutable())
        return QString::fromStdString(std::generic_category().message(EACCES));
    return QString();
}

void enterRoot(const QComboBox *roots, FolderList *folders) {
    const QString root = roots->currentText();
    const QString problem = rootProblem(root);
    if (!problem.isEmpty()) {
        Dialogs::msgBox(problem, Dialogs::vbCritical);
        return;
    }
    folders->setPath(root);
}
