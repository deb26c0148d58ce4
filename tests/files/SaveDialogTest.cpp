// The program's save dialog: the split of the proposed name, the outcome of Ok
// for every kind of chosen name, and the dialog driven through its controls.

#include "FileManagementFixture.h"
#include "FolderList.h"
#include "ModuleFileOrvano.h"
#include "SaveDialogModel.h"
#include "WhenShown.h"
#include "WindowOwner.h"
#include "frmSalva.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Creates an empty file, or cuts an existing one to zero bytes. A failed ASSERT_TRUE returns only
// from this helper, so the calling test goes on.
void touch(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

class SaveDialogTest : public FileManagementFixture {
protected:
    // Sets up the model the way the dialog's setters do. Language 0 gives the English texts and 1
    // the Italian ones, and an empty extension appends nothing.
    SaveDialogModel model(const QString &proposed, const QString &extension = QStringLiteral(".orv"),
                          int16_t language = 0) {
        SaveDialogModel m;
        m.lingua = language;
        m.setNomefile(proposed);
        m.filtro = QStringLiteral("*.orv");
        m.estensione = extension;
        return m;
    }
};

TEST(SaveDialogSplit, FolderAndNameOfTheProposedName) {
    const struct {
        const char *proposed, *folder, *name;
    } cases[] = {{"/data/a.orv", "/data", "a.orv"},
                 {"/a.orv", "/", "a.orv"},
                 {"a.orv", "", "a.orv"},
                 {"/data/sub/", "/data/sub", ""}};
    // A trailing slash leaves the name empty, a name without a slash leaves the folder empty, and
    // a file in the root keeps "/" as its folder. nomefile hands back the proposal unchanged.
    for (const auto &c : cases) {
        SaveDialogModel m;
        m.setNomefile(QString::fromLatin1(c.proposed));
        EXPECT_EQ(m.proposedFolder(), QString::fromLatin1(c.folder)) << c.proposed;
        EXPECT_EQ(m.automaticName(), QString::fromLatin1(c.name)) << c.proposed;
        EXPECT_EQ(m.nomefile(), QString::fromLatin1(c.proposed));
    }
    SaveDialogModel m;
    // With no pattern set, the initial one is "*.*". An empty pattern and "*.*" both become the
    // single "*", and several patterns are split on ";" with the space dropped.
    EXPECT_EQ(m.initialPattern(), QStringLiteral("*.*"));
    EXPECT_EQ(SaveDialogModel::patternList(QString()), QStringList{QStringLiteral("*")});
    EXPECT_EQ(SaveDialogModel::patternList(QStringLiteral("*.*")), QStringList{QStringLiteral("*")});
    EXPECT_EQ(SaveDialogModel::patternList(QStringLiteral("*.orv; *.dat")),
              (QStringList{QStringLiteral("*.orv"), QStringLiteral("*.dat")}));
}

TEST_F(SaveDialogTest, ExtensionAppendedUnlessTheNameEndsWithItExactly) {
    const SaveDialogModel m = model(path(QStringLiteral("a.orv")));
    const struct {
        const char *typed;
        bool append;
        const char *name;
    } cases[] = {{"b", true, "b.orv"},
                 {"b.orv", true, "b.orv"},
                 {"B.ORV", true, "B.ORV.orv"},
                 {"b.Orv", true, "b.Orv.orv"},
                 {"b", false, "b"}};
    // The check is case-sensitive: "B.ORV" does not end with ".orv" and gets it appended, while
    // "b.orv" is kept as typed. With append false, nothing is added.
    for (const auto &c : cases)
        EXPECT_EQ(m.composeFullName(home.path(), QString::fromLatin1(c.typed), c.append),
                  path(QString::fromLatin1(c.name)))
            << c.typed;
    // An empty extension adds nothing even when append is true.
    EXPECT_EQ(model(path(QStringLiteral("a.csv")), QString())
                  .composeFullName(home.path(), QStringLiteral("b"), true),
              path(QStringLiteral("b")));
}

TEST_F(SaveDialogTest, OkOutcomes) {
    touch(path(QStringLiteral("taken.orv")));
    const QString proposed = path(QStringLiteral("a.orv"));
    struct Case {
        QString folder;
        QString typed;
        int answer; // to the overwrite question, when one is asked
        bool closes;
        QString result;  // the result afterwards
        QString boxText; // empty: no box
        QString boxTitle;
        int boxButtons;
    };
    // A folder that does not exist under home, used for the path error.
    const QString missingFolder = path(QStringLiteral("nowhere"));
    // Where the dialog stays open, nomefile keeps the proposal. vbYes to the overwrite question
    // closes with the existing file, vbNo keeps the dialog open, and names that are empty or carry
    // a folder part are refused.
    const Case cases[] = {
        {home.path(), QStringLiteral("new"), 0, true, path(QStringLiteral("new.orv")), QString(), QString(),
         0},
        {home.path(), QStringLiteral("taken"), Dialogs::vbYes, true, path(QStringLiteral("taken.orv")),
         QStringLiteral("The file already exists. Do you want to overwrite it?"), QStringLiteral("Save"),
         Dialogs::vbQuestion | Dialogs::vbYesNo},
        {home.path(), QStringLiteral("taken.orv"), Dialogs::vbNo, false, proposed,
         QStringLiteral("The file already exists. Do you want to overwrite it?"), QStringLiteral("Save"),
         Dialogs::vbQuestion | Dialogs::vbYesNo},
        {missingFolder, QStringLiteral("b"), 0, false, proposed, QStringLiteral("Can not find the path"),
         QStringLiteral("Error"), Dialogs::vbCritical},
        // Nothing typed leaves the folder of the lists.
        {home.path(), QStringLiteral("../b"), 0, false, proposed, QStringLiteral("Bad file name"),
         QStringLiteral("Error"), Dialogs::vbCritical},
        {home.path(), QStringLiteral("sub/b"), 0, false, proposed, QStringLiteral("Bad file name"),
         QStringLiteral("Error"), Dialogs::vbCritical},
        {home.path(), QStringLiteral("/tmp/b.orv"), 0, false, proposed, QStringLiteral("Bad file name"),
         QStringLiteral("Error"), Dialogs::vbCritical},
        {home.path(), QString(), 0, false, proposed, QStringLiteral("Bad file name"), QStringLiteral("Error"),
         Dialogs::vbCritical},
    };
    for (const Case &c : cases) {
        // Clearing per case makes the size check count only the box raised by this case.
        dialogs.clear();
        SaveDialogModel m = model(proposed);
        // An answer is queued only for the cases that ask; 0 queues nothing.
        if (c.answer)
            dialogs.answerMessage(c.answer);
        EXPECT_EQ(m.ok(c.folder, c.typed, true), c.closes) << c.typed.toStdString();
        EXPECT_EQ(m.nomefile(), c.result) << c.typed.toStdString();
        if (c.boxText.isEmpty()) {
            EXPECT_TRUE(dialogs.shown().empty()) << c.typed.toStdString();
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u) << c.typed.toStdString();
            EXPECT_EQ(dialogs.shown()[0].text, c.boxText);
            EXPECT_EQ(dialogs.shown()[0].title, c.boxTitle);
            EXPECT_EQ(dialogs.shown()[0].buttons, c.boxButtons);
        }
    }
    dialogs.clear();
    // With language 1, the three refusals below append their boxes in order, so the texts and
    // titles are checked by index, the second being the overwrite question.
    SaveDialogModel italian = model(proposed, QStringLiteral(".orv"), 1);
    EXPECT_FALSE(italian.ok(missingFolder, QStringLiteral("b"), true));
    dialogs.answerMessage(Dialogs::vbNo);
    EXPECT_FALSE(italian.ok(home.path(), QStringLiteral("taken"), true));
    EXPECT_FALSE(italian.ok(home.path(), QStringLiteral("a/b"), true));
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{QStringLiteral("Impossibile trovare il perscorso"),
                                                   QStringLiteral("Il file già esiste. Vuoi sovrascriverlo?"),
                                                   QStringLiteral("Nome o numero di file non valido")}));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Salva"));
    EXPECT_EQ(dialogs.shown()[2].title, QStringLiteral("Errore"));
    // Cancel empties nomefile, whatever was proposed.
    italian.cancel();
    EXPECT_EQ(italian.nomefile(), QString());
}

// ---- The dialog ----------------------------------------------------------------------

class SaveDialogWindow : public SaveDialogTest {
protected:
    // The setters run before show, and the tests read the controls right after it, so these values
    // must be in place by the time the dialog is shown.
    void open(frmSalva &d, const QString &proposed, const QString &pattern = QStringLiteral("*.orv"),
              const QString &extension = QStringLiteral(".orv"), bool onlyName = false,
              int16_t language = 0) {
        d.setLingua(language);
        d.setNomefile(proposed);
        d.setFiltro(pattern);
        d.setEstensione(extension);
        d.setSelectOnlyFileName(onlyName);
        d.show();
    }
    // Texts of the list's rows, from top to bottom.
    QStringList listed(const QListWidget *list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(SaveDialogWindow, LoadShowsTheProposedNameAndTheMatchingFiles) {
    touch(path(QStringLiteral("x.orv")));
    touch(path(QStringLiteral("y.ORV")));
    touch(path(QStringLiteral("z.csv")));
    QDir(home.path()).mkdir(QStringLiteral("sub"));
    frmSalva d;
    open(d, path(QStringLiteral("a.orv")));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Save"));
    EXPECT_EQ(d.Drive1->itemText(0), QDir::cleanPath(home.path()));
    EXPECT_EQ(d.Dir1->path(), QDir::cleanPath(home.path()));
    EXPECT_EQ(d.text1->text(), QStringLiteral("a.orv"));
    EXPECT_TRUE(d.chkAggiungiEstensione->isChecked());
    EXPECT_EQ(d.txtFiltro->text(), QStringLiteral("*.orv"));
    // The pattern matches "y.ORV" regardless of case, while "z.csv" and the folder "sub" stay out
    // of the file list.
    EXPECT_EQ(listed(d.File1), (QStringList{QStringLiteral("x.orv"), QStringLiteral("y.ORV")}));
    EXPECT_TRUE(d.Dir1->isEnabled());

    // An empty pattern lists every file and stays empty.
    d.activateWindow();
    // Key clicks reach the pattern box only when the dialog is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtFiltro->setFocus();
    d.txtFiltro->clear();
    // Return in the pattern box applies the pattern instead of acting as Ok, so the dialog stays
    // visible.
    QTest::keyClick(d.txtFiltro, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.txtFiltro->text(), QString());
    EXPECT_EQ(listed(d.File1),
              (QStringList{QStringLiteral("x.orv"), QStringLiteral("y.ORV"), QStringLiteral("z.csv")}));

    // A click on a file takes its name; the restore button brings the proposal back.
    emit d.File1->itemClicked(d.File1->item(2));
    d.File1->setCurrentRow(2);
    emit d.File1->itemClicked(d.File1->item(2));
    EXPECT_EQ(d.text1->text(), QStringLiteral("z.csv"));
    d.cmdRestoreAutomaticName->click();
    EXPECT_EQ(d.text1->text(), QStringLiteral("a.orv"));

    // Moving into a subfolder lists its files.
    for (int row = 0; row < d.Dir1->count(); ++row)
        if (d.Dir1->pathOfRow(row).endsWith(QStringLiteral("/sub")))
            emit d.Dir1->itemActivated(d.Dir1->item(row));
    EXPECT_TRUE(d.Dir1->path().endsWith(QStringLiteral("/sub")));
    EXPECT_TRUE(listed(d.File1).isEmpty());
    d.text1->setText(QStringLiteral("b"));
    d.cmdOk->click();
    EXPECT_FALSE(d.isVisible());
    // The name joins the folder now shown in the list, the typed "b" and the extension.
    EXPECT_EQ(d.nomefile(), QDir(home.path()).filePath(QStringLiteral("sub/b.orv")));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SaveDialogWindow, ExistingNameAsksBeforeOverwriting) {
    touch(path(QStringLiteral("a.orv")));
    frmSalva d;
    open(d, path(QStringLiteral("a.orv")));
    // The first Ok meets vbNo and the dialog stays; the next answer queued is vbYes.
    dialogs.answerMessage(Dialogs::vbNo);
    d.cmdOk->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("The file already exists. Do you want to overwrite it?")});
    dialogs.answerMessage(Dialogs::vbYes);
    // Enter anywhere but in the pattern box is Ok.
    QTest::keyClick(d.text1, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.nomefile(), path(QStringLiteral("a.orv")));
}

TEST_F(SaveDialogWindow, CancelEscapeAndCloseGiveNothing) {
    // Tries the Cancel button, the Escape key and closing the window. Each pass uses a fresh
    // dialog, and the typed text is dropped every time.
    for (int way = 0; way < 3; ++way) {
        frmSalva d;
        open(d, path(QStringLiteral("a.orv")));
        d.text1->setText(QStringLiteral("typed"));
        if (way == 0)
            d.cmdAnnulla->click();
        else if (way == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(d.nomefile(), QString()) << way;
    }
}

TEST_F(SaveDialogWindow, FileNameOnlyModeAndItalianCaptions) {
    frmSalva d;
    // Opens in only-name mode with an empty pattern and extension, in language 1.
    open(d, path(QStringLiteral("a.ref")), QString(), QString(), true, 1);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Salva"));
    EXPECT_EQ(d.cmdAnnulla->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(d.cmdRestoreAutomaticName->text(), QStringLiteral("Ripristina nome automatico"));
    EXPECT_EQ(d.chkAggiungiEstensione->text(), QStringLiteral("Estensione automatica del nome del file"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Nome del file"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("Filtro"));
    // An empty pattern is shown as "*.*".
    EXPECT_EQ(d.txtFiltro->text(), QStringLiteral("*.*"));
    // The folder, drive, pattern and extension controls are disabled. The extension box stays
    // checked, and the name box and file list remain usable.
    EXPECT_FALSE(d.Dir1->isEnabled());
    EXPECT_FALSE(d.Drive1->isEnabled());
    EXPECT_FALSE(d.txtFiltro->isEnabled());
    EXPECT_FALSE(d.chkAggiungiEstensione->isEnabled());
    EXPECT_TRUE(d.chkAggiungiEstensione->isChecked());
    EXPECT_TRUE(d.text1->isEnabled());
    EXPECT_TRUE(d.File1->isEnabled());
}

TEST_F(SaveDialogWindow, ClearingTheExtensionBoxKeepsTheNameAsTyped) {
    frmSalva d;
    open(d, path(QStringLiteral("a.orv")));
    d.chkAggiungiEstensione->setChecked(false);
    d.text1->setText(QStringLiteral("plain"));
    d.cmdOk->click();
    // With the box unchecked, the extension ".orv" is not added.
    EXPECT_EQ(d.nomefile(), path(QStringLiteral("plain")));
}

TEST_F(SaveDialogWindow, InstalledItIsTheDialogOfEveryAutomaticName) {
    // After installSaveDialog, getFileNameToSave shows frmSalva; with setFileNameRequired(1), the
    // name is asked for through it.
    installSaveDialog();
    RecordingSettings::setFileNameRequired(1);
    QObject owner;
    QString shownName;
    // Runs once the dialog appears: it records the proposed name, types another and presses Ok,
    // which ends the modal wait.
    testsupport::whenShown<frmSalva>(&owner, [&](frmSalva *d) {
        shownName = d->text1->text();
        d->text1->setText(QStringLiteral("mine"));
        d->cmdOk->click();
    });
    const QString chosen =
        ModuleFileOrvano::getFileNameToSave(3, QStringLiteral("Acquis"), 1000, 1, home.path(), true, 0,
                                            QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    // The fixed date-time argument makes the proposed automatic name predictable. The typed "mine"
    // gets ".orv" appended.
    EXPECT_EQ(shownName, QStringLiteral("2020-01-02_03-04-05_01000_00100_003_Acquis.orv"));
    EXPECT_EQ(chosen, path(QStringLiteral("mine.orv")));
    // No message box was raised along the way.
    EXPECT_TRUE(dialogs.shown().empty());
}

// The file-name box of a recording opens while other windows come and go: the
// acquisition monitor that closes and deletes itself 2.5 s after its work, or
// a window deleted meanwhile for any other reason. The box is answered late,
// after the window went; it keeps its place and hands back the name typed.
TEST_F(SaveDialogWindow, AWindowThatGoesWhileTheBoxIsUpLeavesTheBoxWhole) {
    installSaveDialog();
    RecordingSettings::setFileNameRequired(1);
    const struct {
        const char *what;
        bool passing;
        int goesAfterMs;
    } cases[] = {{"the monitor closing itself", true, 2500}, {"a window deleted by a timer", false, 300}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        QPointer<QWidget> window = new QWidget;
        window->setWindowTitle(QString::fromLatin1(k.what));
        window->resize(300, 200);
        if (k.passing)
            WindowOwner::setPassing(window);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        bool gone = false;
        // The window is the timer's context, so the timer is dropped if the window dies first. w
        // is a raw pointer taken while the window still lives.
        QTimer::singleShot(k.goesAfterMs, window, [&, w = window.data()] {
            w->hide();
            w->deleteLater();
            gone = true;
        });
        QObject owner;
        QPointer<frmSalva> shown;
        QTimer answer;
        // The user answers only once the window went: its deferred delete has
        // been dispatched (inside the box's own event loop) for a while.
        QElapsedTimer since;
        // Polls every 20 ms: it finds the box as the active modal widget, waits for the window to
        // go, then waits 300 ms more before typing and pressing Ok.
        QObject::connect(&answer, &QTimer::timeout, &owner, [&] {
            if (!shown)
                shown = qobject_cast<frmSalva *>(QApplication::activeModalWidget());
            if (!shown || !gone)
                return;
            if (!since.isValid())
                since.start();
            if (since.elapsed() < 300)
                return;
            answer.stop();
            EXPECT_TRUE(shown->isVisible());
            shown->text1->setText(QStringLiteral("late"));
            shown->cmdOk->click();
        });
        // Started before the call, because getFileNameToSave does not return until the box is
        // answered, and the timer fires inside its event loop.
        answer.start(20);
        const QString chosen = ModuleFileOrvano::getFileNameToSave(
            3, QStringLiteral("Acquis"), 1000, 1, home.path(), true, 0, QDateTime::currentDateTime());
        // The window went while the box was still up, and the late answer still came back as the
        // chosen name.
        EXPECT_TRUE(gone);
        EXPECT_EQ(chosen, path(QStringLiteral("late.orv")));
        // The window held up under the box goes once the box has gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    }
    // Neither case raised a message box.
    EXPECT_TRUE(dialogs.shown().empty());
}
