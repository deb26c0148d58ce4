// The file-management window driven through its controls: listing, preview,
// open, delete, keys, captions, the "Show preview" setting, the conversion of
// older recordings, and the Convert and Arrange menus.

#include "FormFileManagement.h"
#include "FileManagementFixture.h"
#include "FolderList.h"
#include "FrmArrangePreview.h"
#include "FrmStacking.h"
#include "PictureBox.h"
#include "Seg2Builder.h"
#include "Vb.h"
#include "WhenShown.h"
#include "frmSalva.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using testsupport::ShownDialog;

namespace {

// The window hands back several chosen files as full paths joined by this CR LF pair, in list
// order.
const QString kCrLf = QStringLiteral("\r\n");

// Because ASSERT_TRUE in a helper returning void only leaves the helper, a file that cannot be
// created lets the test go on and fail on later checks instead.
void writeText(const QString &path, const QString &text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Texts are written as Windows-1252 bytes through Vb::toCp1252, not as UTF-8.
    f.write(Vb::toCp1252(text));
}

// An older recording: a text header and one text file of samples per channel.
void writeLegacy(const QString &folder, const QString &stem) {
    // The header has two comma-separated channel lines and a quoted note; the test expects the
    // window to turn the header plus channel files into one file ending "_Aggior.orv" and to
    // rename the header to ".stp.bck".
    writeText(QDir(folder).filePath(stem + QStringLiteral(".stp")),
              QStringLiteral("0,One,25,0.5,120\r\n1,Two,3,1,7\r\n\"the note\"\r\n"));
    // One samples file per channel, "_001.dat" and "_002.dat", each a first line followed by rows
    // of numbers.
    for (const char *channel : {"_001.dat", "_002.dat"})
        writeText(QDir(folder).filePath(stem + QString::fromLatin1(channel)),
                  QStringLiteral("unused,also unused\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\n10\r\n"));
}

// True only when every pixel equals the picture's back colour; an image of zero width or height
// also counts as blank, since no pixel is checked.
bool isBlank(const PictureBox *picture) {
    const QImage &image = picture->image();
    const QRgb back = picture->backColor().rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back)
                return false;
    return true;
}

} // namespace

// Tests drive the window through its widgets and signals, answering boxes and file dialogs through
// the fixture's scripted dialogs and reading the results from the list, the labels and the files
// on disk.
class FormFileManagementTest : public FileManagementFixture {
protected:
    // A recording of three channels and 50 samples at 1000 per second.
    QString recording(const QString &name, int channels = 3, int samples = 50, int sps = 1000) {
        // The sample of channel c at index j is (j % 7 - 3) * 100 * c, so for c = 2 and j = 0 it
        // is -600; the label "label of " plus the name lets each preview be told apart by its
        // Text1 field.
        return write(
            name, channels, samples, sps, [](int c, int j) { return (j % 7 - 3) * 100 * c; },
            [name](ClassFileOrvano &r) { r.setLabel(QStringLiteral("label of ") + name); });
    }
    // A window on the folder, loaded (shown) as its callers open it.
    std::unique_ptr<FormFileManagement> open(const QString &folder, bool arrange = true,
                                             int16_t language = 0) {
        auto w = std::make_unique<FormFileManagement>();
        // initialize takes the folder, whether the Arrange menu is offered, and the language (0
        // English, 1 Italian, as the caption test shows).
        w->initialize(folder, arrange, language);
        // Shown so the tests can check that Open, Return and Escape hide it through isVisible.
        w->show();
        return w;
    }
    // Texts of every entry of FilEvent in row order, which is the name order the window lists them
    // in.
    static QStringList listed(const FormFileManagement &w) {
        QStringList out;
        for (int i = 0; i < w.FilEvent->count(); ++i)
            out << w.FilEvent->item(i)->text();
        return out;
    }
    // The selected entries in list order, not in the order they were selected.
    static QStringList selected(const FormFileManagement &w) {
        QStringList out;
        for (int i = 0; i < w.FilEvent->count(); ++i)
            if (w.FilEvent->item(i)->isSelected())
                out << w.FilEvent->item(i)->text();
        return out;
    }
    // Each match is added with Select, so earlier matches stay selected and the current row ends
    // on the last match in list order; names not in the list are skipped.
    static void select(FormFileManagement &w, const QStringList &names) {
        w.FilEvent->clearSelection();
        for (int i = 0; i < w.FilEvent->count(); ++i)
            if (names.contains(w.FilEvent->item(i)->text()))
                w.FilEvent->setCurrentRow(i, QItemSelectionModel::Select);
    }
    // In order: date, time, sampling rate, duration, channel count, type, label, as the first
    // test's expected values show.
    static QStringList fields(const FormFileManagement &w) {
        return {w.Label13->text(), w.Label2->text(),  w.Label4->text(), w.Label6->text(),
                w.Label8->text(),  w.Label10->text(), w.Text1->text()};
    }

    // Parent for the whenShown watchers, so they live as long as the test.
    QObject owner;
};

// A folder of two good recordings, one with a sampling rate of 0, one that is not a recording and
// a CSV file; only the ".orv" names are listed, sorted, whatever they hold.
TEST_F(FormFileManagementTest, ListsTheRecordingsOfTheFolderAndPreviewsTheOneClicked) {
    // Three channels of 50 samples at 1000 per second: the duration shows as "50ms".
    recording(QStringLiteral("b.orv"));
    // Two channels of 2500 samples at 1000 per second: 2500 / 1000 gives "2.5s".
    recording(QStringLiteral("a.orv"), 2, 2500);
    write(
        QStringLiteral("zero.orv"), 1, 10, 1000, [](int, int) { return 0; },
        [](ClassFileOrvano &r) { r.setSps(0); });
    writeText(path(QStringLiteral("garbage.orv")), QStringLiteral("not a recording"));
    writeText(path(QStringLiteral("notes.csv")), QStringLiteral("x"));
    // Set before the window opens, so the check box starts ticked.
    FileManagementSettings::values().showPreview = 1;
    auto w = open(home.path());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("File Management"));
    EXPECT_EQ(w->folder(), QDir::cleanPath(home.path()));
    EXPECT_EQ(listed(*w), (QStringList{QStringLiteral("a.orv"), QStringLiteral("b.orv"),
                                       QStringLiteral("garbage.orv"), QStringLiteral("zero.orv")}));
    // With nothing selected yet every field shows "?".
    EXPECT_EQ(fields(*w), QStringList(7, QStringLiteral("?")));
    EXPECT_TRUE(w->chkVisualizzaAnteprima->isChecked());

    w->FilEvent->setCurrentRow(1);
    // Row 1 is b.orv; the type is compared with what a freshly made recording reports rather than
    // a fixed text.
    EXPECT_EQ(fields(*w), (QStringList{QStringLiteral("05/11/2020"), QStringLiteral("10:22:33"),
                                       QStringLiteral("1000"), QStringLiteral("50ms"), QStringLiteral("3"),
                                       filestest::makeRecording(1, 1, 1, [](int, int) { return 0; })->tipo(),
                                       QStringLiteral("label of b.orv")}));
    EXPECT_FALSE(isBlank(w->Picture1));

    w->FilEvent->setCurrentRow(0);
    EXPECT_EQ(w->Label6->text(), QStringLiteral("2.5s"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("2"));
    // A sampling rate of 0 is no recording's: refused like a damaged header.
    w->FilEvent->setCurrentRow(3);
    // Row 3 is zero.orv.
    EXPECT_EQ(fields(*w), QStringList(7, QStringLiteral("?")));
    w->FilEvent->setCurrentRow(2);
    // Row 2 is garbage.orv: fields back to "?" and the picture cleared, with no box.
    EXPECT_EQ(fields(*w), QStringList(7, QStringLiteral("?")));
    EXPECT_TRUE(isBlank(w->Picture1));
    EXPECT_TRUE(dialogs.shown().empty());

    // Without the preview the header fields stay and the picture is empty.
    w->FilEvent->setCurrentRow(1);
    // Unticking keeps the header fields of b.orv, three channels, but clears the picture; ticking
    // again redraws it.
    w->chkVisualizzaAnteprima->click();
    EXPECT_EQ(w->Label8->text(), QStringLiteral("3"));
    EXPECT_TRUE(isBlank(w->Picture1));
    w->chkVisualizzaAnteprima->click();
    EXPECT_FALSE(isBlank(w->Picture1));
}

// Walking the list through damaged recordings: the preview says so in its own
// text, never in a box, and the text goes with the next sound recording.
TEST_F(FormFileManagementTest, ThePreviewOfADamagedRecordingSaysSoWithoutABox) {
    // The same three-channel shape as the others, so a header that stays whole still reports 3
    // channels.
    recording(QStringLiteral("a.orv"));
    const QString cut = recording(QStringLiteral("b.orv"));
    // Four bytes cut from the end leave the header readable but the samples short.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 4));
    writeText(path(QStringLiteral("c.orv")), QStringLiteral("not a recording"));
    recording(QStringLiteral("d.orv"));
    FileManagementSettings::values().showPreview = 1;
    // The same walk in English (0) and Italian (1), each on a fresh window.
    for (int16_t language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString damaged = language == 1 ? QStringLiteral("Errore nell'apertura del file")
                                              : QStringLiteral("Error in Waveform Display");
        auto w = open(home.path(), true, language);
        // Nothing has been selected yet, so there is no status text.
        EXPECT_FALSE(w->lblPreviewStatus->isVisible());
        const struct {
            int row;
            bool isDamaged;
        } walk[] = {{0, false}, {1, true}, {2, true}, {3, false}, {2, true}, {1, true}};
        for (const auto &step : walk) {
            SCOPED_TRACE(step.row);
            w->FilEvent->setCurrentRow(step.row);
            EXPECT_EQ(w->lblPreviewStatus->isVisible(), step.isDamaged);
            EXPECT_EQ(isBlank(w->Picture1), step.isDamaged);
            if (step.isDamaged)
                EXPECT_EQ(w->lblPreviewStatus->text(), damaged);
        }
        // The header of the file cut short is whole: its fields stay.
        EXPECT_EQ(w->Label8->text(), QStringLiteral("3"));
        // Without the preview its samples are not read, so nothing is said.
        w->chkVisualizzaAnteprima->click();
        // The walk ended on row 1, the file cut short, so removing the preview hides the status
        // and ticking again shows it.
        EXPECT_FALSE(w->lblPreviewStatus->isVisible());
        w->chkVisualizzaAnteprima->click();
        EXPECT_TRUE(w->lblPreviewStatus->isVisible());
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// Two recordings equal in their first 30000 samples give the same picture even though their later
// samples differ, so nothing past sample 30000 is drawn.
TEST_F(FormFileManagementTest, ThePreviewDrawsAtMostThirtyThousandSamples) {
    // Equal up to sample 30000, then different within the same range.
    const auto head = [](int c, int j) { return j < 30000 ? (j % 200 - 100) * c : 0; };
    // After sample 30000 the value alternates 99 * c and -99 * c, inside the range of the first
    // part, so a scale taken over all samples would come out the same.
    const auto other = [](int c, int j) { return j < 30000 ? (j % 200 - 100) * c : (j % 2 ? 99 : -99) * c; };
    write(QStringLiteral("a.orv"), 2, 60000, 1000, head);
    write(QStringLiteral("b.orv"), 2, 60000, 1000, other);
    FileManagementSettings::values().showPreview = 1;
    auto w = open(home.path());
    w->FilEvent->setCurrentRow(0);
    const QImage first = w->Picture1->image();
    w->FilEvent->setCurrentRow(1);
    EXPECT_FALSE(isBlank(w->Picture1));
    // Image equality compares size and every pixel.
    EXPECT_EQ(w->Picture1->image(), first);
}

TEST_F(FormFileManagementTest, ThePreviewFollowsTheDisplaySettings) {
    // Channel 2 swings ten times as far as channel 1.
    write(QStringLiteral("a.orv"), 2, 400, 1000,
          [](int c, int j) { return (j % 40 - 20) * (c == 1 ? 10 : 100); });
    // A reference: each change below is read by the next window opened through drawn.
    FileManagementSettings::Values &settings = FileManagementSettings::values();
    settings.showPreview = 1;
    // Each call opens a new window, so it draws with the settings as they stand at that moment.
    const auto drawn = [&] {
        auto w = open(home.path());
        w->FilEvent->setCurrentRow(0);
        return w->Picture1->image();
    };
    settings.draw = 1;
    settings.channelsOnXAxis = true;
    // With channel 2 ten times as large as channel 1, a scale for each trace and one scale for all
    // draw different pictures.
    const QImage perTrace = drawn();
    settings.draw = 0;
    const QImage global = drawn();
    settings.channelsOnXAxis = false;
    const QImage alongY = drawn();
    EXPECT_NE(perTrace, global);
    EXPECT_NE(global, alongY);
}

// Four recordings; with nothing selected, Open leaves the window up and hands back no name.
TEST_F(FormFileManagementTest, OpenHandsBackTheSelectionAndTheNextWindowSelectsTheLastOne) {
    for (const char *n : {"a.orv", "b.orv", "c.orv", "d.orv"})
        recording(QString::fromLatin1(n));
    auto w = open(home.path());
    w->CmdOk->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->nomefile(), QString());

    // Selected as d, a, c but handed back a, c, d; the remembered file is d.
    select(*w, {QStringLiteral("d.orv"), QStringLiteral("a.orv"), QStringLiteral("c.orv")});
    w->CmdOk->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->nomefile(), path(QStringLiteral("a.orv")) + kCrLf + path(QStringLiteral("c.orv")) + kCrLf +
                                 path(QStringLiteral("d.orv")));
    EXPECT_EQ(FileManagementSettings::values().lastSelectedFile, path(QStringLiteral("d.orv")));

    // A new window starts with the remembered file as its only selection.
    auto again = open(home.path());
    EXPECT_EQ(selected(*again), QStringList{QStringLiteral("d.orv")});
    // A double click takes only the entry clicked.
    select(*again, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    again->FilEvent->setCurrentRow(1, QItemSelectionModel::Select);
    emit again->FilEvent->itemDoubleClicked(again->FilEvent->item(1));
    EXPECT_FALSE(again->isVisible());
    // Only b.orv is handed back, not the whole selection, and it becomes the remembered file.
    EXPECT_EQ(again->nomefile(), path(QStringLiteral("b.orv")));
    EXPECT_EQ(FileManagementSettings::values().lastSelectedFile, path(QStringLiteral("b.orv")));
}

TEST_F(FormFileManagementTest, KeysOfTheListAndOfTheWindow) {
    recording(QStringLiteral("a.orv"));
    recording(QStringLiteral("b.orv"));
    auto w = open(home.path());
    select(*w, {QStringLiteral("b.orv")});
    // The answer is queued before the key, since the question is asked while the key is handled.
    dialogs.answerMessage(Dialogs::vbOK);
    // Delete on the list removes b.orv after the OK answer.
    QTest::keyClick(w->FilEvent, Qt::Key_Delete);
    EXPECT_EQ(listed(*w), QStringList{QStringLiteral("a.orv")});
    select(*w, {QStringLiteral("a.orv")});
    // Return on the list works as Open.
    QTest::keyClick(w->FilEvent, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->nomefile(), path(QStringLiteral("a.orv")));

    auto escaped = open(home.path());
    select(*escaped, {QStringLiteral("a.orv")});
    // Escape closes the window with no name handed back.
    QTest::keyClick(escaped->FilEvent, Qt::Key_Escape);
    EXPECT_FALSE(escaped->isVisible());
    EXPECT_EQ(escaped->nomefile(), QString());
}

// Five recordings; deletion removes the block c and d from disk and from the list.
TEST_F(FormFileManagementTest, DeleteAsksAndSelectsWhereTheBlockBegan) {
    const QStringList names{QStringLiteral("a.orv"), QStringLiteral("b.orv"), QStringLiteral("c.orv"),
                            QStringLiteral("d.orv"), QStringLiteral("e.orv")};
    for (const QString &n : names)
        recording(n);
    auto w = open(home.path());

    select(*w, {QStringLiteral("c.orv"), QStringLiteral("d.orv")});
    // Cancel leaves every file in place, though the question is still counted.
    dialogs.answerMessage(Dialogs::vbCancel);
    w->CmdCancella->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Delete File/s"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbQuestion | Dialogs::vbOKCancel);
    EXPECT_EQ(listed(*w), names);

    dialogs.answerMessage(Dialogs::vbOK);
    w->CmdCancella->click();
    EXPECT_EQ(listed(*w),
              (QStringList{QStringLiteral("a.orv"), QStringLiteral("b.orv"), QStringLiteral("e.orv")}));
    // e.orv now sits at row 2, where c.orv stood, and is selected.
    EXPECT_EQ(selected(*w), QStringList{QStringLiteral("e.orv")});
    EXPECT_FALSE(exists(path(QStringLiteral("c.orv"))));

    // The last entries: the new last entry is selected.
    select(*w, {QStringLiteral("b.orv"), QStringLiteral("e.orv")});
    dialogs.answerMessage(Dialogs::vbOK);
    w->CmdCancella->click();
    // With b and e gone only a remains; the block began at row 1, past the end, so the last entry,
    // a, is selected.
    EXPECT_EQ(selected(*w), QStringList{QStringLiteral("a.orv")});

    // Every entry: nothing left to select.
    select(*w, {QStringLiteral("a.orv")});
    dialogs.answerMessage(Dialogs::vbOK);
    w->CmdCancella->click();
    EXPECT_TRUE(listed(*w).isEmpty());
    // Four questions in all: the cancelled one and three answered OK; the list of shown boxes is
    // never cleared here.
    EXPECT_EQ(dialogs.shown().size(), 4u);

    // Nothing selected: no question.
    w->CmdCancella->click();
    EXPECT_EQ(dialogs.shown().size(), 4u);
}

// In Italian, one of two selected files removed from disk first.
TEST_F(FormFileManagementTest, FilesThatCannotBeDeletedAreNamedAfterwards) {
    recording(QStringLiteral("a.orv"));
    recording(QStringLiteral("b.orv"));
    auto w = open(home.path(), true, 1);
    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    // a.orv can no longer be deleted by the window, so it lands in the second box.
    QFile::remove(path(QStringLiteral("a.orv"))); // gone behind the window's back
    dialogs.answerMessage(Dialogs::vbOK);
    w->CmdCancella->click();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Sei sicuro?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Elimina File"));
    // The second box lists the files not deleted after a CR LF, and b.orv was still deleted.
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Questi file non possono essere eliminati:\r\n") +
                                           path(QStringLiteral("a.orv")));
    EXPECT_EQ(dialogs.shown()[1].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
    // Both entries leave the list, also the one that could not be deleted.
    EXPECT_TRUE(listed(*w).isEmpty());
}

TEST_F(FormFileManagementTest, CaptionsInBothLanguages) {
    // A few English captions, then every caption checked in Italian.
    auto english = open(home.path());
    EXPECT_EQ(english->CmdCancella->text(), QStringLiteral("&Delete File"));
    EXPECT_EQ(english->CmdOk->text(), QStringLiteral("Open file"));
    EXPECT_EQ(english->mnuElaboration->title(), QStringLiteral("Arrange"));
    EXPECT_EQ(english->mnuMerge->text(), QStringLiteral("... for walkaway"));

    auto w = open(home.path(), true, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione file"));
    const std::pair<QString, QString> captions[] = {
        {w->chkVisualizzaAnteprima->text(), QStringLiteral("Mostra l'anteprima")},
        {w->CmdCancella->text(), QStringLiteral("Elimina")},
        {w->CmdOk->text(), QStringLiteral("Apri")},
        {w->Frame1->title(), QStringLiteral("Anteprima")},
        {w->Label1->text(), QStringLiteral("Data")},
        {w->Label3->text(), QStringLiteral("Ora")},
        {w->Label5->text(), QStringLiteral("SPS")},
        {w->Label7->text(), QStringLiteral("Durata")},
        {w->Label9->text(), QStringLiteral("N.Can")},
        {w->Label11->text(), QStringLiteral("Etichetta")},
        {w->Label12->text(), QStringLiteral("Tipo")},
        {w->mnuConvert->title(), QStringLiteral("Conversione")},
        {w->mnuConvert2csv->text(), QStringLiteral("... a CSV")},
        {w->MnuConvert2psntext->text(), QStringLiteral("... a PSN-Text")},
        {w->mnuConvertToSaf->text(), QStringLiteral("... a SAF")},
        {w->MnuConvert2seg2->text(), QStringLiteral("... a SEG-2")},
        {w->MnuConvert2segy->text(), QStringLiteral("... a SEG-Y")},
        {w->mnuArrangeDownhole->title(), QStringLiteral("... a downhole")},
        {w->mnuDownHoleDownTop->text(), QStringLiteral("... Down/Top")},
        {w->mnuDownHoleTopDown->text(), QStringLiteral("... Top/Down")},
        {w->mnuArrangeDownholeElaborazione->text(), QStringLiteral("... inverte e somma")},
        {w->mnuArrangeDownholeSovrapponi->text(), QStringLiteral("... sovrappone")},
        {w->mnuElaboration->title(), QStringLiteral("Elaborazione")},
        {w->mnuMerge->text(), QStringLiteral("... trasla (awalkaway)")},
        {w->mnuArrangeInterlaces->text(), QStringLiteral("... interlaccia")},
        {w->mnuArrangeConcat->text(), QStringLiteral("... concatena")},
        {w->mnuElaborationStacking->text(), QStringLiteral("... stacking")},
        // These two stay English.
        {w->mnuImportFromSeg2->text(), QStringLiteral("from SEG-2")},
        {w->mnuDetrendAndConcat->text(), QStringLiteral("... concat after detrending ")},
    };
    // Each caption is checked on its own, so every mismatch is reported.
    for (const auto &[shown, expected] : captions)
        EXPECT_EQ(shown, expected);
}

// Without Arrange the Elaboration menu is hidden and the PSN-Text conversion is disabled; with it
// the menu shows and its commands are enabled.
TEST_F(FormFileManagementTest, MenusShownAndEnabledAsTheCallerAsked) {
    auto plain = open(home.path(), false);
    EXPECT_FALSE(plain->mnuElaboration->menuAction()->isVisible());
    EXPECT_TRUE(plain->mnuConvert->menuAction()->isVisible());
    EXPECT_FALSE(plain->MnuConvert2psntext->isEnabled());
    auto arranging = open(home.path(), true);
    EXPECT_TRUE(arranging->mnuElaboration->menuAction()->isVisible());
    EXPECT_TRUE(arranging->mnuElaborationStacking->isEnabled());
    EXPECT_TRUE(arranging->mnuArrangeInterlaces->isEnabled());
}

// SetUp puts showPreview back to 0, so the box starts unticked.
TEST_F(FormFileManagementTest, ShowPreviewIsKeptForTheNextWindow) {
    auto w = open(home.path());
    EXPECT_FALSE(w->chkVisualizzaAnteprima->isChecked());
    w->chkVisualizzaAnteprima->click();
    // Closing stores the ticked box as 1 in the program-wide settings.
    w->close();
    EXPECT_EQ(FileManagementSettings::values().showPreview, 1);
    auto next = open(home.path());
    EXPECT_TRUE(next->chkVisualizzaAnteprima->isChecked());
    next->chkVisualizzaAnteprima->click();
    // Escape on the window stores the unticked box as 0 as well.
    QTest::keyClick(next.get(), Qt::Key_Escape);
    EXPECT_EQ(FileManagementSettings::values().showPreview, 0);
}

// A folder that does not exist makes the window fall back to the program folder, here the
// temporary home.
TEST_F(FormFileManagementTest, AFolderThatCannotBeEnteredListsTheProgramFolder) {
    recording(QStringLiteral("here.orv"));
    auto w = open(path(QStringLiteral("no such folder")));
    EXPECT_EQ(w->folder(), QDir::cleanPath(home.path()));
    EXPECT_EQ(listed(*w), QStringList{QStringLiteral("here.orv")});
    // The root list starts with the window's folder, then the file system's root.
    EXPECT_EQ(w->Drive1->itemText(0), QDir::cleanPath(home.path()));
    EXPECT_EQ(w->Drive1->itemText(1), QDir::rootPath());
    // Choosing the root changes the folder being listed but not the folder reported by folder().
    w->Drive1->setCurrentIndex(1);
    EXPECT_EQ(w->listFolder(), QDir::rootPath());
    EXPECT_EQ(w->folder(), QDir::cleanPath(home.path()));
}

// One older recording in the home folder and one in its subfolder "old".
TEST_F(FormFileManagementTest, OlderRecordingsAreConvertedBeforeTheyAreListed) {
    const QString stem = QStringLiteral("2004-03-15_10-20-30_01000_0001_002");
    writeLegacy(home.path(), stem);
    QDir(home.path()).mkdir(QStringLiteral("old"));
    const QString old = path(QStringLiteral("old"));
    writeLegacy(old, QStringLiteral("2005-01-02_03-04-05_01000_0001_002"));
    auto w = open(home.path());
    // Only the converted file is listed; the channel files are not ".orv" files.
    EXPECT_EQ(listed(*w), QStringList{stem + QStringLiteral("_Aggior.orv")});
    // The old header is kept under ".stp.bck" instead of being removed.
    EXPECT_TRUE(exists(path(stem + QStringLiteral(".stp.bck"))));
    EXPECT_FALSE(exists(path(stem + QStringLiteral(".stp"))));

    // And again when the user moves into a folder that holds some.
    for (int row = 0; row < w->Dir1->count(); ++row)
        if (w->Dir1->pathOfRow(row) == QDir::cleanPath(old))
            emit w->Dir1->itemActivated(w->Dir1->item(row));
    EXPECT_EQ(w->listFolder(), QDir::cleanPath(old));
    EXPECT_EQ(listed(*w), QStringList{QStringLiteral("2005-01-02_03-04-05_01000_0001_002_Aggior.orv")});
    // Conversion happens with no box at any step.
    EXPECT_TRUE(dialogs.shown().empty());
}

// Convert with no selection shows one exclamation box and nothing else.
TEST_F(FormFileManagementTest, ConvertGivesOneResultBoxForTheWholeSelection) {
    recording(QStringLiteral("a.orv"));
    recording(QStringLiteral("b.orv"));
    auto w = open(home.path());
    w->mnuConvert2csv->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("No file selected."));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);

    // Answers are queued in the order the save dialogs are shown, one for each selected file in
    // list order.
    dialogs.clear();
    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    dialogs.answerFile(QString());                         // a: cancelled
    dialogs.answerFile(path(QStringLiteral("b-out.csv"))); // b: converted
    w->mnuConvert2csv->trigger();
    // Three boxes: the save dialog for a, the one for b, and one result box for the whole command.
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].kind, ShownDialog::SaveFile);
    // The proposed name is the recording's name with ".csv", in the same folder.
    EXPECT_EQ(dialogs.shown()[0].defaultText, path(QStringLiteral("a.csv")));
    EXPECT_EQ(dialogs.shown()[2].text,
              QStringLiteral("The conversion of one or more file/s is aborted by user"));
    EXPECT_EQ(dialogs.shown()[2].title, QStringLiteral("Conversion to CSV format"));
    EXPECT_TRUE(exists(path(QStringLiteral("b-out.csv"))));
    EXPECT_FALSE(exists(path(QStringLiteral("a.csv"))));
    // The selection is kept after a conversion.
    EXPECT_EQ(selected(*w), (QStringList{QStringLiteral("a.orv"), QStringLiteral("b.orv")}));

    // An overlapped recording cannot go to SEG-2; the others do.
    write(
        QStringLiteral("c.orv"), 2, 10, 1000, [](int, int) { return 1; },
        [](ClassFileOrvano &r) {
            // An overlapped recording, which SEG-2 does not take.
            r.setTypeAsOverlapped();
            r.inizializzaCampioni();
        });
    // Reloads the list so c.orv, written after the window opened, can be selected.
    w->carica_lista();
    select(*w, {QStringLiteral("a.orv"), QStringLiteral("c.orv")});
    dialogs.clear();
    dialogs.answerFile(path(QStringLiteral("a_SEG2.dat")));
    w->MnuConvert2seg2->trigger();
    // Only one save dialog, for a.orv: c.orv is refused without asking for a name, and one box
    // reports the refusal.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("The file/s to convert is/are not compatible with the selected format."));
    EXPECT_TRUE(exists(path(QStringLiteral("a_SEG2.dat"))));
}

TEST_F(FormFileManagementTest, ImportFromSeg2GoesThroughTheOpenAndSaveDialogsAndSelectsTheNewFile) {
    // The save form is put back in place for this test, since SetUp removes it.
    installSaveDialog();
    recording(QStringLiteral("a.orv"));
    const QString seg2 = path(QStringLiteral("shot.seg2"));
    {
        QFile f(seg2);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A SEG-2 file with one trace of three 32-bit samples.
        f.write(filestest::buildSeg2(
            {"TRACE_SORT AS_ACQUIRED"},
            {filestest::int32Trace({1, 2, 3}, {"CHANNEL_NUMBER 1", "SAMPLE_INTERVAL 0.001"})}));
    }
    auto w = open(home.path(), false);
    dialogs.answerFile(seg2);
    QString proposed;
    // The watcher reads the name the save form proposes and accepts it.
    testsupport::whenShown<frmSalva>(&owner, [&](frmSalva *d) {
        proposed = d->text1->text();
        d->cmdOk->click();
    });
    w->mnuImportFromSeg2->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, ShownDialog::OpenFile);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Select SEG2 file"));
    // The proposed name is the SEG-2 file's stem with ".orv".
    EXPECT_EQ(proposed, QStringLiteral("shot.orv"));
    EXPECT_EQ(listed(*w), (QStringList{QStringLiteral("a.orv"), QStringLiteral("shot.orv")}));
    EXPECT_EQ(selected(*w), QStringList{QStringLiteral("shot.orv")});
    const auto r = readBack(path(QStringLiteral("shot.orv")));
    ASSERT_TRUE(r);
    // The type field is compared trimmed, since it may carry padding.
    EXPECT_EQ(r->tipo().trimmed(), QStringLiteral("Imported"));
    EXPECT_EQ(r->numerocanali(), 1);

    // A recording imported into another folder is not in the list: nothing is selected.
    QDir(home.path()).mkdir(QStringLiteral("other"));
    // The SEG-2 file copied into another folder under a ".dat" name.
    const QString far = path(QStringLiteral("other/far.dat"));
    QFile::copy(seg2, far);
    dialogs.answerFile(far);
    testsupport::whenShown<frmSalva>(&owner, [&](frmSalva *d) {
        proposed = d->text1->text();
        d->cmdOk->click();
    });
    w->mnuImportFromSeg2->trigger();
    EXPECT_EQ(proposed, QStringLiteral("far.orv"));
    EXPECT_TRUE(exists(path(QStringLiteral("other/far.orv"))));
    // far.orv is written next to the file it came from, outside the listed folder, so nothing is
    // selected and the list stays as it was.
    EXPECT_TRUE(selected(*w).isEmpty());
    EXPECT_EQ(listed(*w), (QStringList{QStringLiteral("a.orv"), QStringLiteral("shot.orv")}));

    // Cancelling the open dialog ends the command quietly.
    dialogs.clear();
    w->mnuImportFromSeg2->trigger();
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(listed(*w), (QStringList{QStringLiteral("a.orv"), QStringLiteral("shot.orv")}));
}

TEST_F(FormFileManagementTest, ArrangeCommandsSelectWhatTheyWrote) {
    // Channel c at sample j holds c * 10 + j in a.orv and its negative in b.orv, so at c = 1 and j
    // = 4 the values are 14 and -14.
    write(QStringLiteral("a.orv"), 2, 20, 1000, [](int c, int j) { return c * 10 + j; });
    write(QStringLiteral("b.orv"), 2, 20, 1000, [](int c, int j) { return -c * 10 - j; });
    auto w = open(home.path());
    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    // In the preview window the order is swapped, then confirmed.
    testsupport::whenShown<FrmArrangePreview>(&owner, [](FrmArrangePreview *d) {
        d->CmdScambia->click();
        d->Command1->click();
    });
    w->mnuArrangeInterlaces->trigger();
    const QStringList afterInterlace = selected(*w);
    ASSERT_EQ(afterInterlace.size(), 1);
    // Each arrange command leaves only what it wrote selected.
    EXPECT_TRUE(afterInterlace[0].endsWith(QStringLiteral("_002_Interl.orv")));
    const auto r = readBack(path(afterInterlace[0]));
    ASSERT_TRUE(r);
    // Channel 1 holds b's first channel (-14) and channel 2 a's first channel (14, while a's
    // second would be 24), so the channels alternate file by file, b first.
    EXPECT_EQ(r->campione(1, 4), -14); // the swapped order puts b first
    EXPECT_EQ(r->campione(2, 4), 14);

    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    w->mnuArrangeDownholeElaborazione->trigger();
    ASSERT_EQ(selected(*w).size(), 1);
    // The expected name holds a space before ".orv".
    EXPECT_TRUE(selected(*w)[0].endsWith(QStringLiteral("_DH_El .orv")));

    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    w->mnuDownHoleTopDown->trigger();
    // Top/Down writes two files and selects both.
    EXPECT_EQ(selected(*w).size(), 2);

    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    w->mnuArrangeConcat->trigger();
    ASSERT_EQ(selected(*w).size(), 1);
    EXPECT_TRUE(selected(*w)[0].endsWith(QStringLiteral("_Concat.orv")));
    // Concatenation puts 20 + 20 samples into one recording.
    EXPECT_EQ(readBack(path(selected(*w)[0]))->NumeroCampioni(), 40);

    // A refused command leaves the list as it was.
    select(*w, {QStringLiteral("a.orv")});
    const QStringList before = listed(*w);
    dialogs.clear();
    // The merge wants exactly two files; with one it shows a message and writes nothing.
    w->mnuMerge->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("The selected files must be 2")});
    EXPECT_EQ(listed(*w), before);
    EXPECT_EQ(selected(*w), QStringList{QStringLiteral("a.orv")});
}

// a.orv holds c * 10 + j, b.orv c * 100 - j, so sample 4 of channel 1 is 14 and 96.
TEST_F(FormFileManagementTest, StackingTakesTheSelectionOrNothingAndSelectsTheSavedResults) {
    write(QStringLiteral("a.orv"), 2, 20, 1000, [](int c, int j) { return c * 10 + j; });
    write(QStringLiteral("b.orv"), 2, 20, 1000, [](int c, int j) { return c * 100 - j; });
    // Program-wide display settings that the stacking window is expected to take over.
    FileManagementSettings::values().channelsOnXAxis = false;
    FileManagementSettings::values().blackArea = -1;
    // The stacking window as start-up wires it.
    FormFileManagement::hooks().openStacking = [](QWidget *owner, const QString &folder, const QString &files,
                                                  const FileManagementSettings::Values &settings,
                                                  int16_t language) {
        return FrmStacking::openFromFileManager(owner, folder, files, settings, language);
    };
    auto w = open(home.path(), true, 1);
    // The one stacking window, used below as the owner of the watchers.
    FrmStacking &stacking = FrmStacking::instance();

    // Nothing selected: nothing asked, nothing opened.
    w->FilEvent->clearSelection();
    w->mnuElaborationStacking->trigger();
    EXPECT_TRUE(dialogs.shown().empty());

    // Cancel ends the command.
    select(*w, {QStringLiteral("a.orv"), QStringLiteral("b.orv")});
    dialogs.answerMessage(Dialogs::vbCancel);
    bool opened = false;
    {
        // Destroyed when the block ends, so this watcher cannot catch the window opened by a later
        // command.
        QObject watch; // stops looking for the window when the command has ended
        testsupport::whenShown<FrmStacking>(&watch, [&](FrmStacking *s) {
            opened = true;
            s->close();
        });
        // Cancel at the question ends the command before the window opens.
        w->mnuElaborationStacking->trigger();
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Vuoi usare i files selezionati?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Elaborazione stacking"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbYesNoCancel | Dialogs::vbQuestion);
    EXPECT_FALSE(opened);

    // Yes: both files stacked, the display settings of the program, no recording;
    // the saved sum is listed and selected afterwards.
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbYes);
    // Sentinels that the watcher must overwrite: -1 files, recording allowed, channels on X, no
    // negative black.
    int files = -1;
    bool canRecord = true, onX = true, negative = false;
    testsupport::whenShown<FrmStacking>(&stacking, [&](FrmStacking *s) {
        files = s->stackingList().count();
        canRecord = s->cmdResumeStacking->isEnabled();
        onX = s->mnuCanaliSuAsseX->isChecked();
        negative = s->mnuBlackNegativo->isChecked();
        // Saving the stack writes the sum, which the file window lists and selects afterwards.
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        s->close();
    });
    w->mnuElaborationStacking->trigger();
    EXPECT_EQ(files, 2);
    EXPECT_FALSE(canRecord);
    EXPECT_FALSE(onX);
    EXPECT_TRUE(negative);
    const QStringList chosen = selected(*w);
    ASSERT_EQ(chosen.size(), 1) << chosen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(chosen[0].endsWith(QStringLiteral("_StckSm.orv")));
    const auto sum = readBack(path(chosen[0]));
    ASSERT_TRUE(sum);
    // Sample 4 of channel 1: (10 + 4) + (100 - 4) = 110.
    EXPECT_EQ(sum->campione(1, 4), (10 + 4) + (100 - 4));

    // No: the window opens without files.
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbNo);
    testsupport::whenShown<FrmStacking>(&stacking, [&](FrmStacking *s) {
        files = s->stackingList().count();
        s->close();
    });
    // After No the window opens with an empty stacking list.
    w->mnuElaborationStacking->trigger();
    EXPECT_EQ(files, 0);
    FormFileManagement::hooks() = {};
}
