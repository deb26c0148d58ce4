/*
 * Drives the stacking window through the shared fixture the way its two callers do. open() takes
 * either a list of recordings, as the file manager passes, or an empty list with recording
 * allowed, as the main window opens it. The grid has a header row and then one row per entry, with
 * the columns file name, Used and Shown; cell and doubleClickCell address it by row and column.
 * The dialogs fake records every message and returns answers queued before the action, and
 * FrmStacking::hooks() replaces the file chooser and the removed-file notice. Expected samples are
 * the per-sample sum or floored mean of the listed recordings.
 */
#include "StackingWindowFixture.h"

#include "ModuleStrings.h"
#include "WhenShown.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

using FrmStackingTest = StackingWindowFixture;

TEST_F(FrmStackingTest, FromTheFileManagerStacksTheFilesAndShowsTheLast) {
    const QString a = recording(QStringLiteral("a.orv"), 4);
    // The extra arguments give b an offset of 7 and c one of -3 over a's samples.
    const QString b = recording(QStringLiteral("b.orv"), 4, 100, 7);
    const QString c = recording(QStringLiteral("c.orv"), 4, 100, -3);
    open({a, b, c});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Stacking"));
    EXPECT_EQ(listedFiles(), (QStringList{a, b, c}));
    EXPECT_EQ(column(1), (QStringList{"Yes", "Yes", "Yes"}));
    // Only the last file opened is marked as shown.
    EXPECT_EQ(column(2), (QStringList{"No", "No", "Yes"}));
    EXPECT_EQ(window.grdStackingFiles->row(), 3);
    EXPECT_EQ(window.originalRecording()->Nome(), c);
    ASSERT_NE(window.processedRecording(), nullptr);
    // Channel 2's first sample is -2000 in each file before its offset, so the sum is 3 × -2000 +
    // (0 + 7 - 3).
    EXPECT_EQ(window.processedRecording()->campione(2, 0), 3 * -2000 + 4);
    // Opened from the file manager, the window cannot record, so resume is disabled.
    EXPECT_FALSE(window.cmdResumeStacking->isEnabled());
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Resume"));
    EXPECT_TRUE(window.optSum->isChecked());
    // Stacked at opening: closing asks about the result even though nothing was done.
    dialogs.answerMessage(Dialogs::vbNo);
    window.close();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Save"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The processed file is changed.\r\nDo you want save it?"));
    // Only the low four bits of the flags are compared, the part that holds the button set.
    EXPECT_EQ(dialogs.shown()[0].buttons & 0xF, Dialogs::vbYesNoCancel);
    // Answering No saves nothing, so the caller gets no file name back.
    EXPECT_EQ(window.newFile(), QString());
    // The recordings and the stack are released with the controls.
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(window.originalRecording(), nullptr);
    EXPECT_EQ(window.processedRecording(), nullptr);
}

TEST_F(FrmStackingTest, FromTheMainWindowClosedAtOnceAsksNothing) {
    // true allows recording, as an opening from the main window does.
    open({}, true);
    EXPECT_TRUE(window.cmdResumeStacking->isEnabled());
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Start recording"));
    // Only the header row is there, because the list starts empty.
    EXPECT_EQ(window.grdStackingFiles->rows(), 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // With nothing stacked, Escape closes without the save question.
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(window.newFile(), QString());
}

TEST_F(FrmStackingTest, IncompatibleFilesAreRefusedOneMessageEach) {
    const QString a = recording(QStringLiteral("a.orv"), 4);
    const QString fewer = recording(QStringLiteral("b.orv"), 3);
    const QString longer = recording(QStringLiteral("c.orv"), 4, 101);
    const QString d = recording(QStringLiteral("d.orv"), 4);
    // fewer has 3 channels instead of 4, and longer has 101 samples instead of 100.
    open({a, fewer, longer, d});
    // Each refused file is skipped, and the files after it are still taken.
    EXPECT_EQ(listedFiles(), (QStringList{a, d}));
    EXPECT_EQ(dialogs.messageTexts(),
              (QStringList{
                  "The settings are not compatible.\r\nSPS, time or number of channels of are different.",
                  "The settings are not compatible.\r\nSPS, time or number of channels of are different."}));
}

TEST_F(FrmStackingTest, AddTakesTheChosenRecordings) {
    const QString a = recording(QStringLiteral("a.orv"), 2);
    const QString b = recording(QStringLiteral("b.orv"), 2);
    QString askedFolder;
    FrmStacking::hooks().fileChooser = [&](const QString &folder, int16_t) {
        askedFolder = folder;
        // Several chosen files come back as one string joined by CR LF, which the window splits.
        return a + "\r\n" + b;
    };
    open({}, true);
    QTest::mouseClick(window.cmdAddStackingFile, Qt::LeftButton);
    // The chooser is asked for the folder the window was opened on.
    EXPECT_EQ(askedFolder, home.path());
    EXPECT_EQ(listedFiles(), (QStringList{a, b}));
    EXPECT_EQ(column(2), (QStringList{"No", "Yes"}));
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Resume"));
    // Without the file-management window the Open dialog stands in; a cancel adds nothing.
    FrmStacking::hooks().fileChooser = {};
    // An empty list of files is what a cancelled Open dialog returns.
    dialogs.answerFiles({});
    QTest::mouseClick(window.cmdAddStackingFile, Qt::LeftButton);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, testsupport::ShownDialog::OpenFiles);
    EXPECT_EQ(window.stackingList().count(), 2);
}

TEST_F(FrmStackingTest, RemovingTheShownEntryShowsItsNeighbour) {
    QStringList files;
    for (const char *n : {"a.orv", "b.orv", "c.orv", "d.orv"})
        files << recording(QString::fromLatin1(n), 2);
    QStringList removed;
    // The hook receives the name of each file as it is removed.
    FrmStacking::hooks().removedFileDialog = [&](const QString &name, int16_t) { removed << name; };
    open(files);
    // Rows count from 1 under the header, and column 2 is Shown.
    doubleClickCell(3, 2); // show c
    EXPECT_EQ(window.originalRecording()->Nome(), files[2]);
    QTest::mouseClick(window.cmdRemoveStackingFile, Qt::LeftButton);
    EXPECT_EQ(removed, (QStringList{files[2]}));
    EXPECT_EQ(listedFiles(), (QStringList{files[0], files[1], files[3]}));
    // The entry before the removed one, b, is shown next.
    EXPECT_EQ(window.originalRecording()->Nome(), files[1]);
    EXPECT_EQ(column(2), (QStringList{"No", "Yes", "No"}));
    // The first row: the new first entry.
    doubleClickCell(1, 2);
    QTest::mouseClick(window.cmdRemoveStackingFile, Qt::LeftButton);
    EXPECT_EQ(window.originalRecording()->Nome(), files[1]);
    // The only entries gone: both views are empty and so is the result.
    QTest::mouseClick(window.cmdRemoveStackingFile, Qt::LeftButton);
    QTest::mouseClick(window.cmdRemoveStackingFile, Qt::LeftButton);
    EXPECT_EQ(window.stackingList().count(), 0);
    EXPECT_EQ(window.originalRecording(), nullptr);
    EXPECT_EQ(window.processedRecording(), nullptr);
    // With the list empty and recording not allowed, the caption is plain Start.
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Start"));
    // An empty list asks nothing at closing.
    window.close();
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FrmStackingTest, UsedAndShownCells) {
    const QString a = recording(QStringLiteral("a.orv"), 4);
    const QString b = recording(QStringLiteral("b.orv"), 4, 100, 10);
    open({a, b});
    window.optAverage->click();
    const int32_t both = window.processedRecording()->campione(1, 0);
    // Channel 1's first sample is -1000 in a, and b adds 10, so the mean is -1000 + 5.
    EXPECT_EQ(both, -1000 + 5);
    // "Shown" on another entry changes the "Original" view only.
    const ClassFileOrvano *result = window.processedRecording();
    doubleClickCell(1, 2);
    EXPECT_EQ(window.originalRecording()->Nome(), a);
    EXPECT_EQ(column(2), (QStringList{"Yes", "No"}));
    // The result object stays the same, because changing the shown entry does not rebuild the
    // stack.
    EXPECT_EQ(window.processedRecording(), result);
    // "Used": partly -> yes -> no; with b left out the average is a alone.
    window.stackingList().entry(2)->doNotUseChannel(3);
    doubleClickCell(2, 1);
    EXPECT_EQ(column(1), (QStringList{"Yes", "Yes"}));
    doubleClickCell(2, 1);
    EXPECT_EQ(column(1), (QStringList{"Yes", "No"}));
    // With b out, the average is a's value alone.
    EXPECT_EQ(window.processedRecording()->campione(1, 0), -1000);
    EXPECT_EQ(window.originalRecording()->Nome(), a); // the shown entry stays
    // The file-name column does nothing.
    doubleClickCell(2, 0);
    EXPECT_EQ(column(1), (QStringList{"Yes", "No"}));
}

TEST_F(FrmStackingTest, SumAndAverageRebuildKeepingTheShownEntry) {
    // Two-channel recordings with offsets of 3 and -4.
    const QString a = recording(QStringLiteral("a.orv"), 2, 100, 3);
    const QString b = recording(QStringLiteral("b.orv"), 2, 100, -4);
    open({a, b});
    doubleClickCell(1, 2);
    // Sample 10 is 0 in each file before the offsets, so the sum is 3 - 4 = -1.
    EXPECT_EQ(window.processedRecording()->campione(1, 10), -1);
    window.optAverage->click();
    EXPECT_TRUE(window.stackingList().isAverage());
    EXPECT_EQ(window.processedRecording()->campione(1, 10), -1); // floor of -0.5
    window.optSum->click();
    EXPECT_EQ(window.processedRecording()->campione(1, 10), -1);
    // Sample 0 is -1000 in each file, giving 2 × -1000 + 3 - 4.
    EXPECT_EQ(window.processedRecording()->campione(1, 0), -2000 - 1);
    // Switching between sum and average keeps a as the shown entry.
    EXPECT_EQ(window.originalRecording()->Nome(), a);
}

TEST_F(FrmStackingTest, CloseQuestionYesNoCancel) {
    // The clock is pinned, so the automatic file name is known in advance.
    testsupport::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    const QString a = recording(QStringLiteral("a.orv"), 2);
    open({a});
    // Cancel: the window stays, nothing released.
    dialogs.answerMessage(Dialogs::vbCancel);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.processedRecording(), nullptr);
    // Yes with the name dialog cancelled: nothing saved, the window stays.
    RecordingSettings::setFileNameRequired(1);
    dialogs.answerMessage(Dialogs::vbYes);
    dialogs.answerFile(QString());
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.newFile(), QString());
    // Yes: saved under the automatic name, and the caller reads it.
    RecordingSettings::setFileNameRequired(0);
    dialogs.answerMessage(Dialogs::vbYes);
    window.close();
    EXPECT_FALSE(window.isVisible());
    // The name is built from the pinned clock and ends in StckSm for a summed result.
    const QString saved = path(QStringLiteral("2024-05-02_10-11-12_00100_00100_002_StckSm.orv"));
    EXPECT_EQ(window.newFile(), saved);
    EXPECT_TRUE(QFileInfo::exists(saved));
}

TEST_F(FrmStackingTest, TwoSavesInOneOpeningAreBothReturned) {
    testsupport::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    open({recording(QStringLiteral("a.orv"), 2)});
    // The first save stores the sum. Switching to average changes the result, and the second save
    // stores it under the StckAv ending.
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    window.optAverage->click();
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    // The current result has been saved, so closing asks nothing.
    window.close(); // saved: no question
    EXPECT_TRUE(dialogs.shown().empty());
    // Both saved paths are returned, joined by CR LF in the order they were saved.
    EXPECT_EQ(window.newFile(), path("2024-05-02_10-11-12_00100_00100_002_StckSm.orv") + "\r\n" +
                                    path("2024-05-02_10-11-12_00100_00100_002_StckAv.orv"));
}

TEST_F(FrmStackingTest, ItalianCaptions) {
    // The third argument, 1, selects Italian captions; the window title stays in English.
    open({recording(QStringLiteral("a.orv"), 2)}, true, 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Stacking"));
    EXPECT_EQ(window.cmdAddStackingFile->text(), QStringLiteral("Aggiungi"));
    EXPECT_EQ(window.cmdSave->text(), QStringLiteral("Salva il file elaborato"));
    EXPECT_EQ(window.cmdRemoveStackingFile->text(), QStringLiteral("Elimina"));
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Riprendi"));
    EXPECT_EQ(window.fraOriginal->title(), QStringLiteral("Originale"));
    EXPECT_EQ(window.fraProcessed->title(), QStringLiteral("Elaborato"));
    EXPECT_EQ(window.optAverage->text(), QStringLiteral("Media"));
    EXPECT_EQ(window.optSum->text(), QStringLiteral("Somma"));
    EXPECT_EQ(window.mnuZoom->title(), QStringLiteral("Vista"));
    EXPECT_EQ(window.mnuCutmode->text(), QStringLiteral("Modalità clip"));
    EXPECT_EQ(window.mnuZoomfromstart->text(), QStringLiteral("Zoom da <t0> a qui"));
    EXPECT_EQ(window.mnuDoNotUseChannelToStacking->text(),
              QStringLiteral("Non usare il canale per l'elaborazione stacking"));
    EXPECT_EQ(window.mnuShowDistance->text(), QStringLiteral("Distanza dalla battuta"));
    EXPECT_EQ(window.mnuMeasureToShow->title(), QStringLiteral("Misura da visualizzare"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Files"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Usato"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Visualizzato"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Si"));
    window.stackingList().entry(1)->doNotUseChannel(1);
    window.gridFiles_modifyCell(1, 1, 2); // already shown: nothing
    EXPECT_EQ(cell(1, 1), QStringLiteral("Si"));
    // Removing the only entry empties the list, and the caption becomes the Italian Start.
    QTest::mouseClick(window.cmdRemoveStackingFile, Qt::LeftButton);
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Inizia"));
    window.close();
    ASSERT_EQ(dialogs.shown().size(), 0u); // empty list
}

TEST_F(FrmStackingTest, ItalianCloseQuestion) {
    // false opens the window as the file manager does, without recording.
    open({recording(QStringLiteral("a.orv"), 2)}, false, 1);
    dialogs.answerMessage(Dialogs::vbNo);
    window.close();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Salva"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Il file elaborato è cambiato.\r\nVuoi salvarlo?"));
}

TEST_F(FrmStackingTest, OwnFieldsSurviveClosingAndTheControlsAreNew) {
    open({recording(QStringLiteral("a.orv"), 2)});
    // These three choices are window fields rather than control states, so they outlive the
    // controls.
    window.mnuVistaMostraEtichette->trigger();
    window.mnuShowYCoordinate->trigger();
    window.optAverage->click();
    EXPECT_FALSE(window.labelsViewing());
    dialogs.answerMessage(Dialogs::vbNo);
    window.close();
    // Opened again from the main window: the choices are kept, "Sum" and
    // "Start recording" come back with the new controls.
    ClassOrvanoGraphic second;
    // A new view model, as a fresh opening from the main window would bring.
    second.initializeGlobalParameters(true, true, true, false, 0);
    window.initialize(&second, home.path(), &configuration, &system, &communication, QString(), false, 0);
    window.show();
    EXPECT_FALSE(window.labelsViewing());
    EXPECT_FALSE(window.mnuVistaMostraEtichette->isChecked());
    // Measure index 1 is the Y coordinate chosen before closing.
    EXPECT_EQ(window.measureToShow(), 1);
    EXPECT_TRUE(window.mnuShowYCoordinate->isChecked());
    EXPECT_FALSE(window.mnuShowXCoordinate->isChecked());
    EXPECT_TRUE(window.optSum->isChecked());
    EXPECT_FALSE(window.stackingList().isAverage());
    EXPECT_TRUE(window.cmdResumeStacking->isEnabled());
    // The list starts empty again, as do the result and the stack.
    EXPECT_EQ(window.stackingList().count(), 0);
    window.close();
}

// The two callers' entries: the program's one window, modal, over a new view
// model made from the display settings; the file manager gets the saved
// results back, the main window's opening can record.
TEST_F(FrmStackingTest, TheCallersOpenTheProgramsWindowModally) {
    // instance() returns one object for the whole program, so both callers open the same window.
    FrmStacking &one = FrmStacking::instance();
    EXPECT_EQ(&one, &FrmStacking::instance());
    const QString a = recording(QStringLiteral("a.orv"), 2);
    FrmStacking::DisplaySettings display;
    display.channelsOnXAxis = false;
    display.rangeByChannel = false;
    display.cutMode = true;
    // -1 selects the negative fill, which is checked below through mnuBlackNegativo.
    display.blackArea = -1;
    struct Seen {
        // Most defaults here are the opposite of what the display settings ask for, so each value
        // read back shows the setting took effect.
        bool modal = false, canRecord = false, onX = true, clip = false, negative = false, global = false;
        QString caption;
    } seen;
    auto look = [&](FrmStacking *w) {
        // Either a modal flag or being the active modal widget counts as modal.
        seen.modal = w->isModal() || QApplication::activeModalWidget() == w;
        seen.canRecord = w->cmdResumeStacking->isEnabled();
        seen.caption = w->cmdResumeStacking->text();
        seen.onX = w->mnuCanaliSuAsseX->isChecked();
        seen.clip = w->mnuCutmode->isChecked();
        seen.negative = w->mnuBlackNegativo->isChecked();
        seen.global = w->mnuDrawNormal->isChecked();
    };
    // The callers block while the modal window runs, so the checks are queued to run once it is
    // shown.
    testsupport::whenShown<FrmStacking>(&one, [&](FrmStacking *w) {
        look(w);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        w->close();
    });
    const QString saved = FrmStacking::openFromFileManager(nullptr, display, home.path(), a, false, 1);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.canRecord);
    EXPECT_FALSE(seen.onX);
    EXPECT_TRUE(seen.clip);
    EXPECT_TRUE(seen.negative);
    EXPECT_TRUE(seen.global);
    EXPECT_TRUE(saved.endsWith(QStringLiteral("_StckSm.orv"))) << saved.toStdString();
    // The result is saved in the folder the window was opened on.
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QFileInfo(home.path()).absoluteFilePath());
    // The returned string equals what newFile() holds after the window has closed.
    EXPECT_EQ(saved, one.newFile());
    EXPECT_FALSE(one.isVisible());

    // Escape with nothing stacked closes without a question.
    testsupport::whenShown<FrmStacking>(&one, [&](FrmStacking *w) {
        look(w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    dialogs.clear();
    // Default display settings with recording allowed and language 1 give the Italian caption for
    // starting a recording.
    FrmStacking::openFromMainWindow(nullptr, FrmStacking::DisplaySettings(), home.path(), configuration,
                                    system, communication, true, 1);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.canRecord);
    EXPECT_EQ(seen.caption, QStringLiteral("Start registrazione"));
    EXPECT_TRUE(seen.onX);
    EXPECT_TRUE(dialogs.shown().empty());
    // newFile is cleared at the new opening, so the earlier saved path is not returned again.
    EXPECT_EQ(one.newFile(), QString());
    EXPECT_FALSE(one.isVisible());
}

} // namespace
