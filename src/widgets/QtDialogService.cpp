#include "QtDialogService.h"

#include "DialogService.h"
#include "WindowOwner.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QVariant>

#include <vector>

using namespace Dialogs;

namespace {

QPointer<QWidget> g_parent;

QWidget *parentWidget() {
    if (g_parent)
        return g_parent;
    return WindowOwner::current();
}

// The window a box belongs to, held while the box is up (a box on the stack
// would be destroyed twice should its window go meanwhile).
class BoxOwner : public WindowOwner::Hold {
public:
    BoxOwner() : WindowOwner::Hold(parentWidget()) {}
};

// A short message under a long title: the box grows wide enough for the window
// manager to show the whole title beside its buttons.
void roomForTitle(QMessageBox &box) {
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // The title bar also holds the window's icon and its buttons.
    const int need = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 120;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
}

class QtDialogService : public Dialogs::DialogService {
public:
    int message(const QString &text, int buttons, const QString &title) override {
        BoxOwner owner;
        // On the heap and watched: should its window still go, the box goes with it
        // and the answer is Cancel (or the only button), never a crash.
        QPointer<QMessageBox> guarded = new QMessageBox(owner.widget());
        QMessageBox &box = *guarded;
        box.setWindowTitle(title);
        // The program's texts use CR LF; a message box wants plain line feeds.
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        box.setText(shown);
        switch (buttons & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        QList<QPair<QMessageBox::StandardButton, int>> map;
        switch (buttons & 0x0F) {
        case vbOKCancel:
            map = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbAbortRetryIgnore:
            map = {{QMessageBox::Abort, vbAbort},
                   {QMessageBox::Retry, vbRetry},
                   {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            map = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo:
            map = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
            break;
        case vbRetryCancel:
            map = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
            break;
        default:
            map = {{QMessageBox::Ok, vbOK}};
            break;
        }
        QMessageBox::StandardButtons set;
        for (const auto &m : map)
            set |= m.first;
        box.setStandardButtons(set);
        const int def = (buttons & 0x300) >> 8;
        if (def < map.size())
            box.setDefaultButton(map[def].first);
        roomForTitle(box);
        // Placed by the program, not left to the window manager: a box whose
        // wrapped text is sized anew as it shows would otherwise be framed
        // wherever the window manager was when the new size reached it (the
        // screen's corner, its title bar above the screen).
        WindowPlacement::centreOnOwner(&box, owner.widget());
        const int pressed = box.exec();
        delete guarded.data();
        for (const auto &m : map)
            if (m.first == pressed)
                return m.second;
        // Closed with Escape or the title bar: Cancel where there is one, else the
        // only button.
        for (const auto &m : map)
            if (m.second == vbCancel)
                return vbCancel;
        return map.size() == 1 ? map[0].second : vbCancel;
    }

    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override {
        BoxOwner owner;
        bool ok = false;
        QString shown = prompt;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString text =
            QInputDialog::getText(owner.widget(), title, shown, QLineEdit::Normal, defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    QString openFile(const FileDialogRequest &r) override {
        BoxOwner owner;
        return QFileDialog::getOpenFileName(owner.widget(), r.title, startPath(r), r.filter);
    }
    QStringList openFiles(const FileDialogRequest &r) override {
        BoxOwner owner;
        return QFileDialog::getOpenFileNames(owner.widget(), r.title, startPath(r), r.filter);
    }
    QString saveFile(const FileDialogRequest &r) override {
        BoxOwner owner;
        return QFileDialog::getSaveFileName(owner.widget(), r.title, startPath(r), r.filter);
    }
    QString folder(const FileDialogRequest &r) override {
        BoxOwner owner;
        return QFileDialog::getExistingDirectory(owner.widget(), r.title, r.folder);
    }

private:
    static QString startPath(const FileDialogRequest &r) {
        if (r.fileName.isEmpty())
            return r.folder;
        if (r.folder.isEmpty())
            return r.fileName;
        return r.folder + QLatin1Char('/') + r.fileName;
    }
};

QtDialogService &qtService() {
    static QtDialogService s;
    return s;
}

} // namespace

namespace QtDialogs {

void install() {
    Dialogs::setDefaultService(&qtService());
}

void setParentWidget(QWidget *parent) {
    g_parent = parent;
}

} // namespace QtDialogs
