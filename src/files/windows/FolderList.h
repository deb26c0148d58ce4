#pragma once
// The folder list of the file windows: the folders from "/" down to the current
// one, then the current folder's subfolders, each indented by its depth. A
// double click (or Enter) on an entry makes it the current folder. Every change
// of the current folder, by the user or by setPath, raises Change.
//
// The root list beside it offers the starting points: the window's own folder
// first, then "/" and the user's home folder.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Makes an existing folder current (false, nothing changed, for anything
    // else) and raises Change when the folder is another one.
    bool setPath(const QString &folder);
    // Reads the subfolders again from the disk.
    void refresh();
    // The full path of a row.
    QString pathOfRow(int row) const;

signals:
    void Change();

private:
    void fill();
    void openRow(int row);

    QString m_path;
};

// The roots offered by a root list: the given folder first, then "/" and the
// home folder, each once.
QStringList folderRoots(const QString &ownFolder);
void fillRootList(QComboBox *list, const QString &ownFolder);
// The message of a root that cannot be entered (the system's description of
// the error), or empty text when it can be.
QString rootProblem(const QString &root);
// A change of the root list: the folder list moves to the chosen root, or the
// system's description of why it cannot is shown and the folder list stays.
void enterRoot(const QComboBox *roots, FolderList *folders);
