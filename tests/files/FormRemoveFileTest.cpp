// The removed-file dialog: leave, delete or move the file of a recording taken
// off a list, the answer repeated with "Apply to all", and the fault message.

#include "FormRemoveFile.h"
#include "FileManagementFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Fixture built on FileManagementFixture, whose path(), exists() and dialogs these tests use. Each
// test writes its files under path() and checks them after the dialog has acted.
class FormRemoveFileTest : public FileManagementFixture {
protected:
    // Returns the path even when the open fails. EXPECT_TRUE only flags the failure, so the test
    // carries on and fails at its own checks.
    QString file(const QString &name, const QByteArray &content = "data") {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    }
    // Gives an empty array when the file can't be opened. A moved file that never arrived then
    // shows as a content mismatch.
    static QByteArray contentOf(const QString &p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A moved file is expected in the "Removed" sub folder beside the tested files.
    QString removed(const QString &name) const { return path(QStringLiteral("Removed/") + name); }
};

TEST_F(FormRemoveFileTest, OneFileNeverOffersApplyToAllAndGivesZero) {
    const QString a = file(QStringLiteral("a.orv"));
    FormRemoveFile d;
    // The initialize arguments as these tests use them: the file, the language (1 gives Italian
    // captions), the number of files being removed, and the answer repeated from the previous file
    // (0 means ask).
    d.initialize(a, 0, 1, 0);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("File"));
    EXPECT_EQ(d.txtFileName->toPlainText(), a);
    EXPECT_FALSE(d.txtFileName->isEnabled());
    // With a single file the "Apply to all" box stays hidden, and applyToAll() gives 0 whichever
    // button is pressed.
    EXPECT_FALSE(d.chkApplyToAll->isVisible());
    EXPECT_EQ(d.cmdMove->text(), QStringLiteral("Move it to sub folder \"Removed\""));
    d.cmdNone->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.applyToAll(), 0);
    EXPECT_TRUE(exists(a));

    // The same dialog object is reused, and initialize prepares it for the next file.
    d.initialize(a, 0, 1, 0);
    d.show();
    d.cmdDelete->click();
    EXPECT_EQ(d.applyToAll(), 0);
    EXPECT_FALSE(exists(a));
    // A successful delete shows no message box.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FormRemoveFileTest, DeleteAppliedToAllRepeatsForTheNextFiles) {
    const QStringList files{file(QStringLiteral("a.orv")), file(QStringLiteral("b.orv")),
                            file(QStringLiteral("c.orv"))};
    FormRemoveFile d;
    d.initialize(files[0], 0, 3, 0);
    d.show();
    EXPECT_TRUE(d.chkApplyToAll->isVisible());
    EXPECT_FALSE(d.chkApplyToAll->isChecked());
    d.chkApplyToAll->setChecked(true);
    d.cmdDelete->click();
    // With the box checked, applyToAll() returns the code of the chosen action, 2 for Delete.
    // Passing that code back as the fourth argument deletes the next files without waiting for a
    // click.
    int16_t repeat = d.applyToAll();
    EXPECT_EQ(repeat, 2);
    for (int i = 1; i < 3; ++i) {
        d.initialize(files[i], 0, 3, repeat);
        d.exec(); // closes itself at once
        repeat = d.applyToAll();
        EXPECT_EQ(repeat, 2);
    }
    for (const QString &f : files)
        EXPECT_FALSE(exists(f)) << f.toStdString();
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FormRemoveFileTest, MoveWithoutApplyToAllAsksAgain) {
    const QString a = file(QStringLiteral("a.orv"), "new copy");
    FormRemoveFile d;
    d.initialize(a, 0, 2, 0);
    d.show();
    d.cmdMove->click();
    // Without the box checked, Move still moves the file with its content but returns 0, so the
    // next file is asked again.
    EXPECT_EQ(d.applyToAll(), 0);
    EXPECT_FALSE(exists(a));
    EXPECT_EQ(contentOf(removed(QStringLiteral("a.orv"))), QByteArray("new copy"));

    // A file of the same name already in "Removed" is replaced.
    const QString again = file(QStringLiteral("a.orv"), "newest");
    // Passing 3 (Move's repeated code) makes exec() move at once, and it keeps 3 for the file
    // after.
    d.initialize(again, 0, 2, 3);
    d.exec();
    EXPECT_EQ(d.applyToAll(), 3);
    EXPECT_FALSE(exists(again));
    EXPECT_EQ(contentOf(removed(QStringLiteral("a.orv"))), QByteArray("newest"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FormRemoveFileTest, EscapeAndTheCloseBoxLeaveTheFile) {
    const QString a = file(QStringLiteral("a.orv"));
    for (int way = 0; way < 2; ++way) {
        FormRemoveFile d;
        // A repeated answer of 2 checks the box as soon as the dialog opens.
        d.initialize(a, 0, 2, 2);
        // Shown but not yet acted on: the repeated action waits for the event loop.
        d.show();
        EXPECT_TRUE(d.chkApplyToAll->isChecked());
        if (way == 0)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        // Escape or the close box must drop the queued delete: after pending events run, the
        // result is 0 and the file is still there.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.applyToAll(), 0) << way;
        EXPECT_TRUE(exists(a)) << way;
    }
}

TEST_F(FormRemoveFileTest, AFailedOperationIsToldAndStillCounts) {
    // The file is never created, so the delete fails.
    const QString gone = path(QStringLiteral("gone.orv"));
    FormRemoveFile d;
    d.initialize(gone, 0, 2, 0);
    d.show();
    d.chkApplyToAll->setChecked(true);
    d.cmdDelete->click();
    // A failed action still returns its repeated code, so a batch goes on repeating it.
    EXPECT_EQ(d.applyToAll(), 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Filename: ") + gone +
                  QStringLiteral("\r\n\r\nThe operation failed\r\nYou can delete or move "
                                 "the file manually."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("File"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);

    dialogs.clear();
    // With language 1 and repeat 3, the automatic move of the missing file fails and the message
    // comes in Italian.
    d.initialize(gone, 1, 2, 3);
    d.exec();
    EXPECT_EQ(d.applyToAll(), 3);
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{QStringLiteral("Nome del file: ") + gone +
                    QStringLiteral("\r\n\r\nOperazione non riuscita\r\nDevi eliminare o muovere il file "
                                   "manualmente.")});
}

// Every caption but the window title changes with language 1.
TEST_F(FormRemoveFileTest, ItalianCaptions) {
    FormRemoveFile d;
    d.initialize(path(QStringLiteral("a.orv")), 1, 2, 0);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("File"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("Rimuovi dalla lista"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Quale altra operazioni vuoi fare?"));
    EXPECT_EQ(d.cmdNone->text(), QStringLiteral("Nient'altro"));
    EXPECT_EQ(d.cmdDelete->text(), QStringLiteral("Eliminarlo dal disco"));
    EXPECT_EQ(d.cmdMove->text(), QStringLiteral("Muoverlo nella sotto-cartella \"Removed\""));
    EXPECT_EQ(d.chkApplyToAll->text(), QStringLiteral("Applica a tutti"));
}
