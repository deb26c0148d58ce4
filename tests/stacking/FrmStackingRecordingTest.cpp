/*
 * Exercises the stacking window's record-and-stack loop with the instrument replaced by a scripted
 * acquisition hook. SetUp builds a configuration that the test recordings match. It then installs
 * a hook that snapshots each call's arguments, together with the list length and the stack's first
 * sample at that moment. The hook returns the next element of codes, and only on code 0 does it
 * hand back a freshly written shot. A test fills codes before pressing the resume button, and then
 * checks the snapshots, the file list and the stacked samples.
 */
#include "StackingWindowFixture.h"

#include "classChannelOrvano.h"

#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The record-and-stack loop of the window with an acquisition of the test's
// own: each shot writes a recording like the sequence would and returns the
// scripted code.
class FrmStackingRecordingTest : public StackingWindowFixture {
protected:
    // The fixture's own set-up runs first, so the window, the dialogs and the folder exist before
    // the configuration is filled and the hook is installed.
    void SetUp() override {
        StackingWindowFixture::SetUp();
        configuration.setSps(100);
        configuration.setSamplingLen(1.0);
        for (int16_t id = 1; id <= 3; ++id) {
            auto channel = std::make_shared<classChannelOrvano>();
            channel->setId(id);
            // Channel 2 is disabled, which leaves two enabled channels to match the two traces
            // each scripted shot writes.
            channel->setEnabling(id != 2);
            configuration.addChannel(channel);
        }
        // The hook captures this, so it must not be called after the fixture is gone. It always
        // replaces the recording it receives by reference, even when the code it returns is not 0.
        FrmStacking::hooks().acquisition = [this](ClassSystem &s, ClassConfiguration &c,
                                                  ClassCommunication &l, const QString &folder, int language,
                                                  bool askFileName, int16_t index, int16_t toDo, bool save,
                                                  bool boosters, const QString &fileName,
                                                  std::unique_ptr<ClassFileOrvano> &recording, bool quarvel,
                                                  const std::vector<double> *times, bool progress) {
            // sameObjects compares addresses, so it holds only if the window passes the fixture's
            // own system, configuration and communication objects. The list count and the stack
            // sample are read before this shot is added; with no processed recording yet, the
            // sample is 0.
            Call call{&s == &system && &c == &configuration && &l == &communication,
                      folder,
                      language,
                      askFileName,
                      index,
                      toDo,
                      save,
                      boosters,
                      fileName,
                      quarvel,
                      times == nullptr,
                      progress,
                      window.stackingList().count(),
                      window.processedRecording() ? window.processedRecording()->campione(1, 0) : 0};
            calls.push_back(call);
            recording = std::make_unique<ClassFileOrvano>();
            // The nth call takes codes[n-1], so at() throws std::out_of_range when a test scripts
            // fewer codes than the loop makes calls.
            const int32_t code = codes.at(calls.size() - 1);
            // Only a zero code gives the recording a file name. Each shot's samples equal its
            // index on channel 1 and its negation on channel 2, so shots 1 and 2 add up to 3 on
            // channel 1.
            if (code == 0)
                recording->setNome(recordingOfShape(QStringLiteral("shot%1.orv").arg(calls.size()), index));
            return code;
        };
    }

    // A shot like the configuration's: 100 samples at 100 per second, 2 channels.
    QString recordingOfShape(const QString &name, int value) {
        Shape shape;
        shape.sps = 100;
        return write(name, {std::vector<int32_t>(100, value), std::vector<int32_t>(100, -value)}, shape);
    }

    // One snapshot per acquisition call: noTimes is true when the times pointer was null.
    struct Call {
        bool sameObjects;
        QString folder;
        int language;
        bool askFileName;
        int16_t index, toDo;
        bool save, boosters;
        QString fileName;
        bool quarvel, noTimes, progress;
        int listedBefore;
        int32_t stackBefore;
    };
    std::vector<Call> calls;
    std::vector<int32_t> codes;
};

TEST_F(FrmStackingRecordingTest, ShotsAreRecordedAndStackedUntilBreak) {
    // Two good shots come first, then 6, which ends the loop here without that third shot being
    // listed.
    codes = {0, 0, 6};
    open({}, true);
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Start recording"));
    QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call &c = calls[i];
        EXPECT_TRUE(c.sameObjects);
        EXPECT_EQ(c.folder, home.path());
        EXPECT_FALSE(c.askFileName);
        // Shots are numbered from 1 within one press: 1, 2 and 3 for the three calls.
        EXPECT_EQ(c.index, static_cast<int16_t>(i + 1));
        EXPECT_EQ(c.toDo, -1);
        EXPECT_TRUE(c.save);
        EXPECT_TRUE(c.boosters);
        EXPECT_EQ(c.fileName, QString());
        EXPECT_FALSE(c.quarvel);
        EXPECT_TRUE(c.noTimes);
        EXPECT_TRUE(c.progress);
        // Each good shot is listed before the next call, so call i sees i entries.
        EXPECT_EQ(c.listedBefore, static_cast<int>(i));
    }
    // The stack was rebuilt after each shot: 1, then 1 + 2.
    EXPECT_EQ(calls[1].stackBefore, 1);
    EXPECT_EQ(calls[2].stackBefore, 3);
    // Only the two code-0 shots reach the list; the third call's recording has no name.
    EXPECT_EQ(listedFiles(), (QStringList{path("shot1.orv"), path("shot2.orv")}));
    // The newest shot becomes the shown entry, and its row is selected.
    EXPECT_EQ(column(2), (QStringList{"No", "Yes"}));
    EXPECT_EQ(window.grdStackingFiles->row(), 2);
    EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Resume"));
    EXPECT_EQ(window.originalRecording()->Nome(), path("shot2.orv"));
    // A later press goes on with the same list, counting its shots from 1 again;
    // in average mode each shot gives the floor of the mean of the whole list.
    window.optAverage->click();
    // The fourth call returns 0 and is listed; the fifth returns 5 and ends the loop, so the list
    // grows from 2 to 3.
    codes.push_back(0);
    codes.push_back(5);
    QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3].index, 1);
    EXPECT_EQ(window.stackingList().count(), 3);
    // The new shot was index 1 again, so channel 1 holds 1, 2 and 1, and the mean 4/3 floors to 1.
    EXPECT_EQ(window.processedRecording()->campione(1, 0), (1 + 2 + 1) / 3);
    EXPECT_EQ(window.processedRecording()->campione(2, 0), -2); // floor of -4 / 3
    EXPECT_EQ(window.newFile(), QString());                     // the shots are not results
}

TEST_F(FrmStackingRecordingTest, ChecksThatFailBeforeTheInstrumentEndTheLoop) {
    // Each code is tried in a fresh opening: one good shot, then the failing code on the second
    // call.
    for (int32_t code : {7, 9}) {
        calls.clear();
        codes = {0, code};
        open({}, true);
        QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);
        // The failing code stops the loop at once, and the list keeps only the one good shot.
        EXPECT_EQ(calls.size(), 2u) << code;
        EXPECT_EQ(window.stackingList().count(), 1);
        // The good shot left a stack, so closing asks to save; answering No lets the window close
        // before the next opening.
        dialogs.answerMessage(Dialogs::vbNo);
        window.close();
    }
}

TEST_F(FrmStackingRecordingTest, IncompatibleConfigurationRecordsNothing) {
    // The list's first recording lasts 2 s at the configuration's rate of 100
    // per second, which asks for 1 s.
    Shape twoSeconds;
    twoSeconds.sps = 100;
    // Two channels of 200 samples each, which at 100 samples per second last 2 s.
    const QString first = write(QStringLiteral("first.orv"),
                                {std::vector<int32_t>(200, 1), std::vector<int32_t>(200, 1)}, twoSeconds);
    FrmStacking::hooks().fileChooser = [&](const QString &, int16_t) { return first; };
    codes = {0};
    open({}, true);
    QTest::mouseClick(window.cmdAddStackingFile, Qt::LeftButton);
    // Dialogs shown so far are dropped, so that only what the resume press shows is counted.
    dialogs.clear();
    QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);
    // The compatibility check comes before any acquisition, so the hook is never reached.
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Stacking"));
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("The settings are not compatible.")));
}

TEST_F(FrmStackingRecordingTest, RefusedShotLeavesTheListAsItWasAndTheLoopGoesOn) {
    codes = {0, 0, 6};
    open({}, true);
    // The hook installed below replaces the fixture's one after opening, so codes is not read and
    // the shots are scripted by their count instead.
    int shot = 0;
    FrmStacking::hooks().acquisition = [&](ClassSystem &, ClassConfiguration &, ClassCommunication &,
                                           const QString &, int, bool, int16_t, int16_t, bool, bool,
                                           const QString &, std::unique_ptr<ClassFileOrvano> &recording, bool,
                                           const std::vector<double> *, bool) {
        recording = std::make_unique<ClassFileOrvano>();
        ++shot;
        if (shot == 1)
            recording->setNome(recordingOfShape(QStringLiteral("good.orv"), 4));
        if (shot == 2) // a shot of another length
            recording->setNome(
                write(QStringLiteral("long.orv"), {std::vector<int32_t>(150, 1), {}}, Shape()));
        return shot == 3 ? 6 : 0;
    };
    QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);
    EXPECT_EQ(shot, 3);
    // The long shot is refused while the loop goes on until the third call returns 6.
    EXPECT_EQ(listedFiles(), (QStringList{path("good.orv")}));
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
}

} // namespace
