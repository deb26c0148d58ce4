// The header editor dialog, driven through its widgets.

#include "FormSetupHeader.h"
#include "RecordingFixture.h"

#include "FlexGrid.h"
#include "ModuleClipboard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {

// Builds a recording of 2000 samples at 1000 per second, so 2 s, with X coordinate c, gain 24 and
// pick c × 10 on channel c.
void recording(ClassFileOrvano &r, int16_t channels, bool overlapped = false) {
    if (overlapped)
        r.setTypeAsOverlapped();
    else
        r.setTypeAsAcquisition();
    r.setData(QStringLiteral("05/03/2014"));
    r.setOra(QStringLiteral("14:07:09"));
    r.setSps(1000);
    r.setNumeroCampioni(2000);
    r.setLabel(QStringLiteral("Line"));
    // The note is stored with CRLF; the editor shows it with LF.
    r.setNote(QStringLiteral("a\r\nb"));
    r.setNumerocanali(channels);
    for (int16_t c = 1; c <= channels; ++c) {
        r.setCoordinataX(c, QString::number(c));
        r.setGuadagno(c, QStringLiteral("24"));
        r.setPeak(c, QString::number(c * 10));
    }
}

} // namespace

class FormSetupHeaderTest : public RecordingFixture {
protected:
    // setFileOrvano must come before initialize, which sets the captions in the given language (0
    // English, 1 Italian) and loads the recording into the widgets.
    void open(ClassFileOrvano &r, int16_t language = 0) {
        form.setFileOrvano(&r);
        form.initialize(language);
        form.show();
    }
    // Column 6 holds the reassignment. Row 0 is the caption row, so value i goes to row i + 1.
    void setColumn6(const QStringList &values) {
        for (int i = 0; i < values.size(); ++i)
            form.grdCanali->setTextMatrix(i + 1, 6, values.at(i));
    }
    FormSetupHeader form;
};

TEST_F(FormSetupHeaderTest, LoadsTheRecording) {
    ClassFileOrvano r;
    recording(r, 3);
    open(r);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Header"));
    EXPECT_EQ(form.txtData->text(), QStringLiteral("05/03/2014"));
    EXPECT_EQ(form.txtNote->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(form.lblSps->text(), QStringLiteral("1000"));
    EXPECT_EQ(form.lblRecordingTime->text(), QStringLiteral("2s"));
    // One caption row plus one row per channel.
    ASSERT_EQ(form.grdCanali->rows(), 4);
    EXPECT_EQ(form.grdCanali->textMatrix(0, 6), QStringLiteral("Reassigned to..."));
    EXPECT_EQ(form.grdCanali->textMatrix(0, 5), QStringLiteral("  Pick  "));
    // Column 0 is the channel number, column 2 the X coordinate, column 5 the pick with two
    // decimals, and column 6 the reassignment, starting at the channel's own number.
    EXPECT_EQ(form.grdCanali->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(form.grdCanali->textMatrix(2, 2), QStringLiteral("2"));
    EXPECT_EQ(form.grdCanali->textMatrix(2, 5), QStringLiteral("20.00"));
    EXPECT_EQ(form.grdCanali->textMatrix(3, 6), QStringLiteral("3"));
}

TEST_F(FormSetupHeaderTest, ItalianCaptions) {
    ClassFileOrvano r;
    recording(r, 1);
    open(r, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Intestazione"));
    EXPECT_EQ(form.cmdSpecchia->text(), QStringLiteral("Inverti"));
    EXPECT_EQ(form.grdCanali->textMatrix(0, 6), QStringLiteral("Riassegnato come..."));
}

TEST_F(FormSetupHeaderTest, OkAtOnceKeepsEveryChannel) {
    ClassFileOrvano r;
    recording(r, 3);
    open(r);
    form.cmdOk->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    for (int16_t c = 1; c <= 3; ++c)
        EXPECT_EQ(form.Riassegnamento(c), c);
    EXPECT_EQ(form.Riassegnamento(0), -1);
    EXPECT_EQ(form.Riassegnamento(4), -1);
    // The note goes back with CRLF line ends.
    EXPECT_EQ(r.note(), QStringLiteral("a\r\nb"));
}

TEST_F(FormSetupHeaderTest, MirrorAndOverlapped) {
    ClassFileOrvano r;
    recording(r, 4);
    open(r);
    // Mirror reverses column 6: with four channels, row 1 gets 4 and row 4 gets 1.
    form.cmdSpecchia->click();
    EXPECT_EQ(form.grdCanali->textMatrix(1, 6), QStringLiteral("4"));
    EXPECT_EQ(form.grdCanali->textMatrix(4, 6), QStringLiteral("1"));
    form.cmdOk->click();
    EXPECT_EQ(form.Riassegnamento(1), 4);
    EXPECT_TRUE(dialogs.shown().empty());

    ClassFileOrvano o;
    recording(o, 4, true);
    // This form is shown without initialize, and its messages come out in English.
    FormSetupHeader second;
    second.setFileOrvano(&o);
    second.show();
    second.cmdSpecchia->click();
    second.cmdOk->click();
    // On an overlapped recording the reassignment is refused: an error dialog appears, the form
    // stays open and Riassegnamento keeps the identity.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The reassignement with this file is not allowed."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Error in channels reassignement"));
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.Riassegnamento(1), 1);
}

TEST_F(FormSetupHeaderTest, ReassignmentChecks) {
    const struct {
        QStringList column;
        const char *message; // empty: passes
    } cases[] = {
        {{"0", "1", "2"}, ""},
        {{"0", "2", "3"}, "One channel number assigned out of range."},
        {{"0", "0", "0"}, "All channels are deleted."},
        {{"1", "1", "2"}, "Two or more channels are reassigned to same number."},
        {{"1", "1", "4"}, "One channel number assigned out of range."},
        {{"abc", "2x", "1"}, ""},
        {{"1.5", "2.5", "3"}, ""},
    };
    for (const auto &c : cases) {
        ClassFileOrvano r;
        recording(r, 3);
        FormSetupHeader f;
        f.setFileOrvano(&r);
        f.show();
        for (int i = 0; i < 3; ++i)
            f.grdCanali->setTextMatrix(i + 1, 6, c.column.at(i));
        // Cleared before each OK, so only that case's messages count.
        dialogs.clear();
        f.cmdOk->click();
        if (*c.message) {
            ASSERT_EQ(dialogs.shown().size(), 1u) << c.column.join(',').toStdString();
            EXPECT_EQ(dialogs.shown()[0].text, QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(dialogs.shown().empty()) << c.column.join(',').toStdString();
            EXPECT_EQ(f.result(), QDialog::Accepted);
        }
    }
}

TEST_F(FormSetupHeaderTest, FractionsAreRoundedToEven) {
    ClassFileOrvano r;
    recording(r, 3);
    open(r);
    setColumn6({QStringLiteral("1.5"), QStringLiteral("2.5"), QStringLiteral("3")});
    form.cmdOk->click();
    // 1.5 and 2.5 both round half to even to 2.
    EXPECT_EQ(form.Riassegnamento(1), 2);
    EXPECT_EQ(form.Riassegnamento(2), 2);
    EXPECT_EQ(form.Riassegnamento(3), 3);
}

TEST_F(FormSetupHeaderTest, EditingCells) {
    ClassFileOrvano r;
    recording(r, 5);
    open(r);
    dialogs.answerInput(QStringLiteral("1,5"));
    // The arguments are first row, last row and column. One row in column 2 prompts for X with the
    // channel id, and the decimal comma in "1,5" is stored as "1.5".
    form.gridChannels_modifyCell(3, 3, 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Channel ID 3\r\nX"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Setup channel"));
    EXPECT_EQ(form.grdCanali->textMatrix(3, 2), QStringLiteral("1.5"));
    dialogs.answerInput(QString());
    form.gridChannels_modifyCell(2, 2, 2);
    EXPECT_EQ(form.grdCanali->textMatrix(2, 2), QString()) << "an empty answer clears a coordinate";
    // nullopt is a cancelled prompt, which leaves the cell as it was.
    dialogs.answerInput(std::nullopt);
    form.gridChannels_modifyCell(1, 1, 2);
    EXPECT_EQ(form.grdCanali->textMatrix(1, 2), QStringLiteral("1"));
    dialogs.answerInput(QString());
    // In column 6 an empty answer keeps the number, where in a coordinate column it clears the
    // cell.
    form.gridChannels_modifyCell(1, 1, 6);
    EXPECT_EQ(form.grdCanali->textMatrix(1, 6), QStringLiteral("1")) << "an empty answer keeps a number";
    dialogs.answerInput(QStringLiteral("7"));
    form.gridChannels_modifyCell(1, 1, 6);
    EXPECT_EQ(form.grdCanali->textMatrix(1, 6), QStringLiteral("7"));
    const size_t shown = dialogs.shown().size();
    // Column 5 holds the pick and opens no prompt.
    form.gridChannels_modifyCell(1, 1, 5);
    EXPECT_EQ(dialogs.shown().size(), shown);

    QString handed;
    // A span of rows in a coordinate column goes to the positions dialog. It receives the current
    // cells, each followed by CRLF, and the returned lines fill the rows in order, so rows 2 to 5
    // get 0, 1, 2, 3.
    form.setPositionsDialog([&](const QString &p, int16_t) {
        handed = p;
        return QStringLiteral("0\r\n1\r\n2\r\n3\r\n");
    });
    form.gridChannels_modifyCell(2, 5, 2);
    EXPECT_EQ(handed, QStringLiteral("\r\n1.5\r\n4\r\n5\r\n"));
    EXPECT_EQ(form.grdCanali->textMatrix(5, 2), QStringLiteral("3"));
    handed.clear();
    // A span in column 6 does not open the positions dialog.
    form.gridChannels_modifyCell(2, 5, 6);
    EXPECT_TRUE(handed.isEmpty());

    // 7 exceeds the five channels, so OK refuses and the form stays open. Putting row 1 back to 1
    // lets OK pass and write the coordinates to the recording.
    form.cmdOk->click(); // 7 is out of range
    EXPECT_TRUE(form.isVisible());
    form.grdCanali->setTextMatrix(1, 6, QStringLiteral("1"));
    form.cmdOk->click();
    EXPECT_EQ(r.CoordinataX(3), QStringLiteral("1"));
    EXPECT_EQ(r.CoordinataX(5), QStringLiteral("3"));
}

TEST_F(FormSetupHeaderTest, CancelChangesNothing) {
    ClassFileOrvano r;
    recording(r, 2);
    open(r);
    form.txtData->setText(QStringLiteral("x"));
    form.cmdSpecchia->click();
    // Cancel writes nothing back, and the reassignment stays the identity even though mirror was
    // pressed.
    form.cmdAnnulla->click();
    EXPECT_EQ(r.Data(), QStringLiteral("05/03/2014"));
    EXPECT_EQ(form.Riassegnamento(1), 1);
    EXPECT_EQ(form.Riassegnamento(2), 2);
}

TEST_F(FormSetupHeaderTest, Clipboard) {
    QString clip;
    // Clipboard writes go through this hook so the test can read the text. The hook persists
    // across tests, so it is set to nullptr at the end.
    ModuleClipboard::setClipboardWriter([&](const QString &t) {
        clip = t;
        return true;
    });
    ClassFileOrvano r;
    recording(r, 2);
    open(r);
    form.mnuCopyPickValue->trigger();
    // One pick per channel, with two decimals, each ended by CRLF.
    EXPECT_EQ(clip, QStringLiteral("10.00\r\n20.00\r\n"));
    form.mnuCopiaSuclipboard->trigger();
    // The full copy is the caption row joined by semicolons, followed by one row per channel.
    EXPECT_TRUE(
        clip.startsWith(QStringLiteral("Channel;Gain (db);X;Y;Z;  Pick  ;Reassigned to...\r\n1;24;1;")));
    QTextCursor cursor = form.txtNote->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    form.txtNote->setTextCursor(cursor);
    // With part of the note selected, the copy ends with just that selection after the table.
    form.mnuCopiaSuclipboard->trigger();
    EXPECT_TRUE(clip.endsWith(QStringLiteral("\r\na")));
    ModuleClipboard::setClipboardWriter(nullptr);
}

TEST_F(FormSetupHeaderTest, CtrlCInATextBoxCopiesAllAndTheNoteSelectsOnEntry) {
    QString clip;
    int copies = 0;
    ModuleClipboard::setClipboardWriter([&](const QString &t) {
        clip = t;
        ++copies;
        return true;
    });
    ClassFileOrvano r;
    recording(r, 2);
    open(r);
    QApplication::setActiveWindow(&form);
    // Entering the note selects it whole; Ctrl+C there puts the table and the note.
    form.txtNote->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Qt reports a line break inside a selection as U+2029.
    EXPECT_EQ(form.txtNote->textCursor().selectedText(), QStringLiteral("a\u2029b"));
    QTest::keyClick(form.txtNote, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(clip.startsWith(QStringLiteral("Channel;Gain (db);X;Y;Z;  Pick  ;Reassigned to...\r\n")));
    // The whole note follows the table, with its line ends turned into CRLF.
    EXPECT_TRUE(clip.endsWith(QStringLiteral("\r\na\r\nb")));
    // The same key in a one-line box runs "All" instead of the box's own copy.
    form.txtData->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.txtData, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(clip.startsWith(QStringLiteral("Channel;")));
    ModuleClipboard::setClipboardWriter(nullptr);
}

TEST_F(FormSetupHeaderTest, ShiftEnterOverCoordinateRowsUsesTheProgramsPositionsDialog) {
    QString given;
    // The default positions dialog is shared by forms that have none of their own, so it is
    // cleared with an empty function at the end.
    FormSetupHeader::setDefaultPositionsDialog([&](const QString &positions, int16_t) {
        given = positions;
        return QStringLiteral("5\r\n6\r\n");
    });
    FormSetupHeader editor;
    ClassFileOrvano r;
    recording(r, 3);
    editor.setFileOrvano(&r);
    editor.initialize(0);
    editor.show();
    editor.gridChannels_modifyCell(2, 3, 2);
    // Rows 2 and 3 hand over their X values 2 and 3, and the replies 5 and 6 fill those rows.
    EXPECT_EQ(given, QStringLiteral("2\r\n3\r\n"));
    EXPECT_EQ(editor.grdCanali->textMatrix(2, 2), QStringLiteral("5"));
    EXPECT_EQ(editor.grdCanali->textMatrix(3, 2), QStringLiteral("6"));
    FormSetupHeader::setDefaultPositionsDialog({});
}
