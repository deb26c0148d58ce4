/*
 * Tests the recording window's file commands against files in a fresh home folder. The fixture
 * opens recordings there as child windows and scripts each question and file dialog. It registers,
 * as the application does, an export service that sends the window's four export entries to
 * ConversionCommands::exportRecordings, so a window's export can be compared byte for byte with
 * the file manager's conversion of the same file. The tests cover saving, exporting, reloading and
 * opening, the cases where a file vanished while its window was open, processed, reflected and
 * reassigned saves, the stratigraphy panel, and the disabled print entry.
 */
#include "ViewerTestSupport.h"

#include "ConversionCommands.h"
#include "FlexGrid.h"
#include "FormSetupHeader.h"
#include "ModuleOrvaUtilities.h"
#include "RecordingSettings.h"
#include "ViewerFileCommands.h"
#include "WhenShown.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace viewertest;
using ViewerFileCommands::ExportFormat;

class FormGraphicCommandsTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        // TearDown sets this back to 1, so later tests see that value again.
        RecordingSettings::setFileNameRequired(0);
        // The application's registration: the file manager's Convert commands.
        ViewerFileCommands::services().exportRecording = [](ExportFormat format, const QString &path,
                                                            int16_t language) {
            // The viewer's export format is mapped onto the Convert command's, and the window's
            // file is passed as a one-item list.
            return ConversionCommands::exportRecordings(convertFormat(format), QStringList{path}, language);
        };
    }
    void TearDown() override {
        // The services, the file-manager opener and the setting are all reset before the base
        // teardown runs, so nothing registered here outlives the test.
        ViewerFileCommands::services() = {};
        ModuleOrva::installFileManagementOpener(nullptr);
        RecordingSettings::setFileNameRequired(1);
        ViewerFixture::TearDown();
    }
    // Each export format maps to the Convert format of the same name; Segy leaves the switch and
    // reaches the final return.
    static ConversionCommands::Format convertFormat(ExportFormat f) {
        switch (f) {
        case ExportFormat::Csv:
            return ConversionCommands::Format::Csv;
        case ExportFormat::Saf:
            return ConversionCommands::Format::Saf;
        case ExportFormat::Seg2:
            return ConversionCommands::Format::Seg2;
        case ExportFormat::Segy:
            break;
        }
        return ConversionCommands::Format::Segy;
    }
    // Only plain files, sorted by name, so the list can be compared with an exact expected list.
    QStringList files() const { return QDir(home.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(FormGraphicCommandsTest, SaveWritesTheWindowsRecordingWithoutAQuestion) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    w->recording()->setPeak(2, QStringLiteral(" 123"));
    // Saving the window's own file asks nothing and writes the edited peak, as the read-back
    // shows.
    w->mnuFileSalvaOrvano->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(readBack(path(QStringLiteral("a.orv")))->peak(2), QStringLiteral(" 123"));
}

TEST_F(FormGraphicCommandsTest, ExportsGiveTheFilesOfTheConvertCommands) {
    const QString file = write(QStringLiteral("a.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    struct Case {
        QAction *entry;
        ExportFormat format;
        const char *suffix;
    } cases[] = {{w->mnuFileSalvaCsv, ExportFormat::Csv, ".csv"},
                 {w->mnuSaveAsSaf, ExportFormat::Saf, ".saf"},
                 {w->mnuFileSalvaSeg2, ExportFormat::Seg2, "_SEG2.dat"},
                 {w->mnuFileSalvaSegy, ExportFormat::Segy, "_SEGY.sgy"}};
    for (const Case &c : cases) {
        dialogs.clear();
        // Two target names per format, one for the window's export and one for the manager's, so
        // both files exist side by side for the comparison.
        const QString fromViewer = path(QStringLiteral("viewer") + QString::fromLatin1(c.suffix));
        const QString fromManager = path(QStringLiteral("manager") + QString::fromLatin1(c.suffix));
        // Answers are queued before each call: the window's entry takes the first file answer and
        // the direct conversion takes the second. Each run ends in one "Done." box, which gives
        // two texts in all.
        dialogs.answerFile(fromViewer);
        c.entry->trigger();
        dialogs.answerFile(fromManager);
        ConversionCommands::exportRecordings(convertFormat(c.format), QStringList{file}, 0);
        const QByteArray bytes = fileBytes(fromViewer);
        EXPECT_FALSE(bytes.isEmpty()) << c.suffix;
        EXPECT_EQ(bytes, fileBytes(fromManager)) << c.suffix;
        const QStringList texts = dialogs.messageTexts();
        ASSERT_EQ(texts.size(), 2) << c.suffix;
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(texts[0], QStringLiteral("Done."));
    }
}

// The file went away while its viewer was open: each export names it, and the
// result box says that the conversion failed.
TEST_F(FormGraphicCommandsTest, ExportOfAVanishedFileNamesIt) {
    const QString file = write(QStringLiteral("a.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // The window still holds the recording in memory after its file is removed.
    ASSERT_TRUE(QFile::remove(file));
    for (QAction *entry : {w->mnuFileSalvaCsv, w->mnuSaveAsSaf, w->mnuFileSalvaSeg2, w->mnuFileSalvaSegy}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        dialogs.clear();
        entry->trigger();
        // Each entry shows two boxes: the missing file with native separators after a CRLF, then
        // the failure summary.
        EXPECT_EQ(dialogs.messageTexts(),
                  (QStringList{QStringLiteral("Can not find file\r\n") + QDir::toNativeSeparators(file),
                               QStringLiteral("The conversion of one or more file/s failed.")}));
    }
    // No file is written under any of the four default names.
    for (const char *written : {"a.csv", "a.saf", "a_SEG2.dat", "a_SEGY.sgy"})
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromLatin1(written)))) << written;
}

TEST_F(FormGraphicCommandsTest, ExportOfAChangedRecordingAsksToSaveFirst) {
    const QString file = write(QStringLiteral("a.orv"));
    const QByteArray saved = fileBytes(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // Changing the label makes the window ask about saving before it exports.
    w->recording()->setLabel(QStringLiteral("changed"));
    // Cancel: no export, no message after the question.
    dialogs.answerMessage(Dialogs::vbCancel);
    w->mnuSaveAsSaf->trigger();
    // Cancel: only the question was shown and no file was written.
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.saf"))));
    // No: the file is exported as last saved.
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbNo);
    dialogs.answerFile(path(QStringLiteral("a.saf")));
    w->mnuSaveAsSaf->trigger();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a.saf"))));
    // No: the export comes from the file on disk, and a.orv keeps the bytes it had before the
    // edit.
    EXPECT_EQ(fileBytes(file), saved);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Done."));
}

TEST_F(FormGraphicCommandsTest, ASavedShiftIsNotAskedForAgainAndResetKeepsWhatWasSaved) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    w->recording()->shiftDownChannel(1, 3, false, true);
    const std::vector<int32_t> shifted = w->recording()->getChannelSamples(1);
    // The shifted samples are saved here, so the later resetShift has nothing to undo and the
    // Escape close asks no question.
    w->mnuFileSalvaOrvano->trigger();
    w->recording()->resetShift();
    EXPECT_EQ(w->recording()->getChannelSamples(1), shifted);
    QTest::keyClick(w->graSample, Qt::Key_Escape);
    // Closing happens after the key event returns, so pending events are run before the window
    // list is read.
    settle();
    EXPECT_TRUE(FormGraphic::openWindows().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(readBack(path(QStringLiteral("a.orv")))->getChannelSamples(1), shifted);
}

TEST_F(FormGraphicCommandsTest, AVanishedFileIsSaidGoneAndWrittenAnewBySaveAndByTheClosingQuestion) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    w->recording()->setPeak(2, QStringLiteral(" 77"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.orv"))));
    // The file dialog answer is queued in advance; the save shows one box beginning "The file "
    // and then writes to b.orv.
    dialogs.answerFile(path(QStringLiteral("b.orv")));
    w->mnuFileSalvaOrvano->trigger();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(QStringLiteral("The file ")))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_EQ(readBack(path(QStringLiteral("b.orv")))->peak(2), QStringLiteral(" 77"));
    // After the save the window's file name and title both follow the new file.
    EXPECT_EQ(w->nomefile(), path(QStringLiteral("b.orv")));
    EXPECT_EQ(w->windowTitle(), path(QStringLiteral("b.orv")));

    // Gone again: Yes to the closing question offers the dialog; cancelled, the window stays.
    w->recording()->setPeak(2, QStringLiteral(" 88"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("b.orv"))));
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbYes);
    QTest::keyClick(w->graSample, Qt::Key_Escape);
    settle();
    ASSERT_EQ(FormGraphic::openWindows().size(), 1);
    ASSERT_EQ(dialogs.messageTexts().size(), 2);
    // The first box is the closing question about the changed header, the second the gone-file
    // message, and the last dialog shown is a save-file dialog.
    EXPECT_EQ(dialogs.messageTexts()[0], QStringLiteral("The header is changed.\r\nDo you want save it?"));
    EXPECT_TRUE(dialogs.messageTexts()[1].startsWith(QStringLiteral("The file ")));
    EXPECT_EQ(dialogs.shown().back().kind, testsupport::ShownDialog::SaveFile);
    // Chosen this time: the window closes and the file holds its changes.
    dialogs.answerMessage(Dialogs::vbYes);
    dialogs.answerFile(path(QStringLiteral("c.orv")));
    QTest::keyClick(w->graSample, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(FormGraphic::openWindows().isEmpty());
    EXPECT_EQ(readBack(path(QStringLiteral("c.orv")))->peak(2), QStringLiteral(" 88"));
}

TEST_F(FormGraphicCommandsTest, ReloadDropsTheChangesWithoutAQuestion) {
    const QString file = write(QStringLiteral("a.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    w->recording()->setLabel(QStringLiteral("changed"));
    w->mnuFileRicarica->trigger();
    settle();
    EXPECT_TRUE(dialogs.shown().empty());
    const QList<FormGraphic *> open = FormGraphic::openWindows();
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(open.first(), w);
    // Reload replaces the window with a new one read from disk, so the label is back to "Test" as
    // written and "changed" is dropped.
    EXPECT_EQ(open.first()->recording()->Label(), QStringLiteral("Test"));
}

TEST_F(FormGraphicCommandsTest, OpenSweepsVanishedFilesAndOpensTheChoice) {
    FormGraphic *keep = openChild(write(QStringLiteral("keep.orv")));
    openChild(write(QStringLiteral("gone1.orv")));
    openChild(write(QStringLiteral("gone2.orv")));
    const QString chosen = write(QStringLiteral("chosen.orv"));
    QString answer;
    ModuleOrva::installFileManagementOpener([&](bool arrange, const QString &folder, int) {
        EXPECT_FALSE(arrange);
        EXPECT_EQ(folder, home.path());
        QFile::remove(path(QStringLiteral("gone1.orv")));
        QFile::remove(path(QStringLiteral("gone2.orv")));
        return answer;
    });
    keep->mnuOpen->trigger();
    settle();
    QStringList shown;
    for (FormGraphic *w : FormGraphic::openWindows())
        shown << QFileInfo(w->nomefile()).fileName();
    EXPECT_EQ(shown, QStringList{QStringLiteral("keep.orv")});

    // The second call returns a real file, which opens next to the surviving window.
    answer = chosen;
    keep->mnuOpen->trigger();
    settle();
    shown.clear();
    for (FormGraphic *w : FormGraphic::openWindows())
        shown << QFileInfo(w->nomefile()).fileName();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("keep.orv"), QStringLiteral("chosen.orv")}));
}

TEST_F(FormGraphicCommandsTest, ProcessedSaveOpensTheNewRecording) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    // The processed save writes a new file whose name ends in "_006_Proces.orv", with a padded
    // type and all 1000 samples, and opens it as a second window.
    w->mnuFileSalvaProcessato->trigger();
    settle();
    const QList<FormGraphic *> open = FormGraphic::openWindows();
    ASSERT_EQ(open.size(), 2);
    EXPECT_TRUE(open.last()->nomefile().endsWith(QStringLiteral("_006_Proces.orv")));
    EXPECT_EQ(open.last()->recording()->tipo(), QStringLiteral("Processed       "));
    EXPECT_EQ(open.last()->recording()->NumeroCampioni(), 1000);
}

TEST_F(FormGraphicCommandsTest, ReflectedSaveLeavesTheWindowsSamples) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    const SampleTable before = w->recording()->campioni();
    // The reflected copy is written as a_Reflected.orv beside the source. The window's samples are
    // untouched, while the copy has sample 2 of channel 1 negated and sample 3 kept.
    w->mnuFileSaveReflected_Click();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("a.orv"), QStringLiteral("a_Reflected.orv")}))
        << home.path().toStdString();
    EXPECT_TRUE(w->recording()->campioni() == before);
    const auto reflected = readBack(path(QStringLiteral("a_Reflected.orv")));
    EXPECT_EQ(reflected->campione(1, 2), -before.at(1, 2));
    EXPECT_EQ(reflected->campione(1, 3), before.at(1, 3));
}

TEST_F(FormGraphicCommandsTest, PropertiesApplyTheEditsOrOpenTheReassignedRecording) {
    const QString file = write(QStringLiteral("a.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // The script edits the label and presses OK when the header dialog appears, so the window's
    // recording takes the label and is marked as modified.
    testsupport::whenShown<FormSetupHeader>(w, [](FormSetupHeader *f) {
        f->txtEtichetta->setText(QStringLiteral("Edited"));
        f->cmdOk->click();
    });
    w->mnuSetupHeader->trigger();
    EXPECT_EQ(w->recording()->Label(), QStringLiteral("Edited"));
    EXPECT_TRUE(w->recording()->headerModificato());

    // Renumbering writes a new recording and the window gives way to it; the
    // closing still asks about the edited header.
    testsupport::whenShown<FormSetupHeader>(w, [](FormSetupHeader *f) {
        // The renumbering button writes a reassigned recording, with a name ending in "_006_Reass
        // .orv", which replaces the window. The queued No answers the question about the edited
        // header, so a.orv keeps "Test" on disk while the new recording carries "Edited".
        f->cmdSpecchia->click();
        f->cmdOk->click();
    });
    dialogs.answerMessage(Dialogs::vbNo);
    w->mnuSetupHeader->trigger();
    settle();
    const QList<FormGraphic *> open = FormGraphic::openWindows();
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.first()->nomefile().endsWith(QStringLiteral("_006_Reass .orv")));
    EXPECT_EQ(open.first()->recording()->tipo(), QStringLiteral("Reassigned    "));
    EXPECT_EQ(open.first()->recording()->Label(), QStringLiteral("Edited"));
    EXPECT_EQ(readBack(file)->Label(), QStringLiteral("Test"));
}

TEST_F(FormGraphicCommandsTest, EachWindowDrawsItsOwnStratigraphy) {
    RecordingSpec spec;
    spec.channels = 3;
    FormGraphic *a = openChild(write(QStringLiteral("a.orv"), spec));
    spec.channels = 4;
    FormGraphic *b = openChild(write(QStringLiteral("b.orv"), spec));
    ASSERT_TRUE(a && b);
    // Channels 1 to 3 get peaks of 20, 40 and 60; b has no peaks set.
    for (int16_t c = 1; c <= 3; ++c)
        a->recording()->setPeak(c, QString::number(20 * c));
    a->mnuShowStratigraphy->trigger();
    b->mnuShowStratigraphy->trigger();
    EXPECT_TRUE(a->stratigraphyShown());
    EXPECT_FALSE(a->fraStratigraphy->isHidden());
    EXPECT_TRUE(a->mnuShowStratigraphy->isChecked());
    // The interpretation data has one entry more than the channel count: 4 for three channels and
    // 5 for four.
    EXPECT_EQ(a->interpretationData().size(), 4u);
    EXPECT_EQ(b->interpretationData().size(), 5u);
    // 5 m from the shot in 10 ms, then 2.5 m in 10 ms: the velocity drops at 2.
    EXPECT_GT(a->interpretationData()[1].velocity, a->interpretationData()[2].velocity);
    EXPECT_EQ(a->lblChannelWithVelocityInversion->text(), QStringLiteral(" 2"));
    // Without an inversion the label shows "-".
    EXPECT_EQ(b->lblChannelWithVelocityInversion->text(), QStringLiteral("-"));
    a->mnuShowStratigraphy->trigger();
    EXPECT_FALSE(a->stratigraphyShown());
    EXPECT_TRUE(a->fraStratigraphy->isHidden());
}

TEST_F(FormGraphicCommandsTest, PrintIsDisabledWithoutAPrintRoadAndTheTraceEditorHidden) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->mnuFilePrint->isEnabled());
    EXPECT_FALSE(w->mnuModifyWaveform->isVisible());
    // Calling the hidden entry's handler directly opens no further window.
    w->mnuModifyWaveform_Click();
    EXPECT_EQ(FormGraphic::openWindows().size(), 1);
}

} // namespace
