/*
 * Checks the commands the viewer runs on files: sweeping workspace windows whose file has gone,
 * exporting behind a save question and a modal switch, and saving a shown recording. The sweep
 * gets a function rather than a list, so the fixture's `list` rebuilds the windows from `Fake`
 * records on each call, and a closed record drops out. The save tests write a recording with one
 * object and read it into another, so the window's object starts from what is on disk. Each test
 * checks the prompts through the scripted dialogs.
 */
#include "ViewerFileCommands.h"

#include "ViewerToolsFixture.h"
#include "WriteTargets.h"

#include <QDir>

#include <QFile>

namespace {

using namespace ViewerFileCommands;

class ViewerFileCommandsTest : public ViewerToolsFixture {
protected:
    void TearDown() override {
        // Clears the services replaced by a test, such as the export stub, so they do not carry
        // into the next test.
        services() = Services{};
        ViewerToolsFixture::TearDown();
    }
    // Windows listed in order; closing one takes it off the list when allowed.
    struct Fake {
        QString file;
        bool child = true;
        // With 100, every close in these tests is refused.
        int refusals = 0; // closings refused before one goes through
        int asked = 0;
        bool open = true;
    };
    // Only records still open are listed. Each close callback holds a reference into `fakes`, so
    // the vector must not grow while a list is in use.
    std::vector<SweptWindow> list(std::vector<Fake> &fakes) {
        std::vector<SweptWindow> out;
        for (Fake &f : fakes)
            if (f.open)
                out.push_back({&f, f.file, f.child, [&f] {
                                   ++f.asked;
                                   // Refuses the first `refusals` closings. For example, with
                                   // refusals 1 the first call returns false and the second
                                   // closes.
                                   if (f.asked <= f.refusals)
                                       return false;
                                   f.open = false;
                                   return true;
                               }});
        return out;
    }
    // Creates an empty file, so the sweep finds this window's file present.
    QString existing(const QString &name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path(name);
    }
};

TEST_F(ViewerFileCommandsTest, SweepClosesEveryWorkspaceWindowOfAVanishedFile) {
    std::vector<Fake> fakes{{existing("a.orv")},
                            {path("gone1.orv")},
                            {path("gone2.orv"), false},
                            {path("gone3.orv")},
                            {existing("b.orv")}};
    // Two windows go: gone1 and gone3. a and b still exist, and gone2 is a stand-alone window.
    EXPECT_EQ(closeWindowsOfVanishedFiles([&] { return list(fakes); }), 2);
    EXPECT_TRUE(fakes[0].open);
    EXPECT_FALSE(fakes[1].open);
    EXPECT_TRUE(fakes[2].open); // stand-alone windows are not swept
    EXPECT_FALSE(fakes[3].open);
    // Each vanished child window was asked to close exactly once.
    EXPECT_EQ(fakes[1].asked + fakes[3].asked, 2);
}

TEST_F(ViewerFileCommandsTest, RefusedClosingIsAskedOncePerSweep) {
    std::vector<Fake> fakes{{path("gone1.orv"), true, 100}, {path("gone2.orv")}};
    // The refused window is not asked again within the sweep. Only gone2 closes, so the count is
    // 1.
    EXPECT_EQ(closeWindowsOfVanishedFiles([&] { return list(fakes); }), 1);
    EXPECT_EQ(fakes[0].asked, 1);
    EXPECT_TRUE(fakes[0].open);
    EXPECT_FALSE(fakes[1].open);
    // The next Open asks again.
    EXPECT_EQ(closeWindowsOfVanishedFiles([&] { return list(fakes); }), 0);
    // A later sweep asks the refused window again and closes nothing, so the count is 0.
    EXPECT_EQ(fakes[0].asked, 2);
}

TEST_F(ViewerFileCommandsTest, ExportAsksToSaveFirstAndTurnsTheWorkspaceFlag) {
    QStringList calls;
    services().exportRecording = [&](ExportFormat f, const QString &p, int16_t language) {
        calls << QStringLiteral("export %1 %2 %3").arg(static_cast<int>(f)).arg(p).arg(language);
        return int16_t{2};
    };
    const auto modale = [&](bool on) {
        calls << (on ? QStringLiteral("modale on") : QStringLiteral("modale off"));
    };
    // Answered 1, the save question stops the export: the result is -1, and neither the export
    // service nor the modal switch is called.
    EXPECT_EQ(exportRecording(
                  ExportFormat::Seg2, QStringLiteral("x.orv"), 1, [] { return 1; }, modale),
              -1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(exportRecording(
                  ExportFormat::Seg2, QStringLiteral("x.orv"), 1, [] { return 0; }, modale),
              2);
    // Answered 0, the modal flag is turned off around the export and back on after it. The result
    // is the export service's own return value, 2, and Seg2 prints as 2.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("modale off"), QStringLiteral("export 2 x.orv 1"),
                                  QStringLiteral("modale on")}));
}

} // namespace

namespace {

// ---- Save of the shown recording ---------------------------------------------

class ViewerSaveTest : public ViewerToolsFixture {
protected:
    // A recording written at `name` and read back, as a window holds it.
    void open(ClassFileOrvano &shown, const QString &name) {
        // The recording is written by a separate object, so `shown` holds only what `leggi` reads
        // back.
        ClassFileOrvano w;
        makeRecording(w, 2, 40);
        w.setNome(name);
        ASSERT_TRUE(w.crea() && w.Scrivi());
        shown.setNome(name);
        ASSERT_TRUE(shown.leggi());
    }
};

TEST_F(ViewerSaveTest, ShiftedSaveWritesTheShownSamplesAndLeavesNothingToAsk) {
    const testsupport::WriteTargets targets(home.path());
    ClassFileOrvano shown;
    open(shown, targets.nonAsciiFile());
    shown.shiftDownChannel(1, 5, false, true);
    const std::vector<int32_t> shifted = shown.getChannelSamples(1);
    ASSERT_TRUE(saveRecording(shown, false, 0));
    // After the save the recording no longer counts as modified, so closing the window asks
    // nothing.
    EXPECT_FALSE(shown.waveformModified()) << "the closing question would ask again";
    // Reset after the save goes back to what was written, and asks nothing.
    shown.resetShift();
    EXPECT_EQ(shown.getChannelSamples(1), shifted);
    ClassFileOrvano back;
    back.setNome(targets.nonAsciiFile());
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.getChannelSamples(1), shifted);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ViewerSaveTest, AReadOnlyFileIsNotReplacedAndTheMessageNamesIt) {
    const testsupport::WriteTargets targets(home.path());
    ClassFileOrvano shown;
    open(shown, path(QStringLiteral("ro.orv")));
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(shown.Nome()));
    const QStringList before = targets.snapshot();
    shown.shiftDownChannel(1, 5, false, true);
    shown.setNote(QStringLiteral("changed"));
    // Whole and header-only saves both fail, each with a single message naming the file in native
    // separators.
    for (bool headerOnly : {false, true}) {
        dialogs.clear();
        EXPECT_FALSE(saveRecording(shown, headerOnly, 0));
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_EQ(dialogs.messageTexts()[0],
                  QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(shown.Nome()));
    }
    EXPECT_TRUE(shown.waveformModified());
    // The window keeps its changes and the folder is unchanged, so nothing was replaced or
    // created.
    EXPECT_EQ(targets.snapshot(), before);
}

TEST_F(ViewerSaveTest, AVanishedFileIsSaidGoneAndWrittenAnewWhereTheUserChooses) {
    const testsupport::WriteTargets targets(home.path());
    // Language 0 gives the English message and language 1 the Italian one.
    for (int language : {0, 1}) {
        dialogs.clear();
        ClassFileOrvano shown;
        const QString name = path(QStringLiteral("gone %1.orv").arg(language));
        open(shown, name);
        shown.shiftDownChannel(2, 1, false, true);
        const std::vector<int32_t> samples = shown.getChannelSamples(2);
        ASSERT_TRUE(QFile::remove(name));

        // Cancelled: nothing written, the window keeps its name and changes.
        EXPECT_FALSE(saveRecording(shown, true, language));
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_EQ(dialogs.messageTexts()[0],
                  language == 0
                      ? QStringLiteral("The file %1 no longer exists.\r\nChoose where to save the waveform.")
                            .arg(QDir::toNativeSeparators(name))
                      : QStringLiteral("Il file %1 non esiste più.\r\nScegli dove salvare il sismogramma.")
                            .arg(QDir::toNativeSeparators(name)));
        EXPECT_EQ(dialogs.shown().back().kind, testsupport::ShownDialog::SaveFile);
        EXPECT_EQ(shown.Nome(), name);
        EXPECT_TRUE(shown.waveformModified());
        EXPECT_FALSE(QFile::exists(name));

        // Chosen: written whole (even for a header-only save) under the chosen name.
        const QString chosen = targets.nonAsciiFolder() + QStringLiteral("/anew %1.orv").arg(language);
        dialogs.answerFile(chosen);
        // Although only the header was asked for, the whole recording is written, because the file
        // it would update is gone.
        EXPECT_TRUE(saveRecording(shown, true, language));
        EXPECT_EQ(shown.Nome(), chosen);
        EXPECT_FALSE(shown.waveformModified());
        ClassFileOrvano back;
        back.setNome(chosen);
        ASSERT_TRUE(back.leggi());
        EXPECT_EQ(back.getChannelSamples(2), samples);
    }
}

TEST_F(ViewerSaveTest, AVanishedFileWhoseNewPlaceCannotBeWrittenKeepsItsName) {
    const testsupport::WriteTargets targets(home.path());
    ClassFileOrvano shown;
    open(shown, path(QStringLiteral("gone.orv")));
    ASSERT_TRUE(QFile::remove(shown.Nome()));
    dialogs.answerFile(targets.blockedFile());
    EXPECT_FALSE(saveRecording(shown, false, 0));
    EXPECT_EQ(shown.Nome(), path(QStringLiteral("gone.orv")));
    // The first message says the file has gone. The second names the folder of the chosen place
    // that cannot be written, and the window keeps its old name.
    ASSERT_EQ(dialogs.messageTexts().size(), 2);
    EXPECT_EQ(dialogs.messageTexts()[1], QStringLiteral("Can not find the path\r\n") +
                                             QDir::toNativeSeparators(targets.blockedFolder()));
}

} // namespace
