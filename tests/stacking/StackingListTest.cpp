/*
 * Gtest cases for StackingList, built on StackingFixture's helpers: `write` makes recordings,
 * `path` names files in the test folder, `home` is that folder, and `dialogs` records the dialogs
 * shown and scripts their answers. They cover which recordings may join the list, removing and
 * looking up entries by name, choosing the entry to show, and switching channels on and off. They
 * also cover stacking to a sum or an average, saving under automatic or chosen names and what a
 * failed save leaves, and `recordAndStack` driven by the scripted `FakeAcquisition`, whose
 * callback runs after each shot.
 */
#include "StackingList.h"

#include "StackingFixture.h"
#include "WriteTargets.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>

namespace {

// Each case gets a fresh list; `names()` gives file names without folders in list order, so an
// entry added twice shows twice.
class StackingListTest : public StackingFixture {
protected:
    QStringList names() const {
        QStringList out;
        for (const auto &e : list.entries())
            out << QFileInfo(e->name).fileName();
        return out;
    }
    StackingList list;
};

// `a` sets the reference. `b` differs from it only in rate, `shorter` in sample count and `fewer`
// in channel count, and the fourth refusal is a file that does not exist. Each refusal shows one
// dialog, so there are four in all.
TEST_F(StackingListTest, AddsCompatibleRecordingsAndRefusesOthers) {
    const QString a = write(QStringLiteral("a.orv"), {{1, 2}, {3, 4}});
    Shape otherRate;
    otherRate.sps = 2000;
    const QString b = write(QStringLiteral("b.orv"), {{1, 2}, {3, 4}}, otherRate);
    const QString c = write(QStringLiteral("c.orv"), {{5, 6}, {7, 8}});
    const QString shorter = write(QStringLiteral("d.orv"), {{1}, {3}});
    const QString fewer = write(QStringLiteral("e.orv"), {{1, 2}});
    EXPECT_TRUE(list.addStackingFile(a));
    EXPECT_FALSE(list.addStackingFile(b));
    EXPECT_TRUE(list.addStackingFile(c));
    EXPECT_FALSE(list.addStackingFile(shorter));
    EXPECT_FALSE(list.addStackingFile(fewer));
    EXPECT_FALSE(list.addStackingFile(path(QStringLiteral("missing.orv"))));
    EXPECT_TRUE(list.addStackingFile(a)); // the same file may join twice
    EXPECT_EQ(names(), (QStringList{"a.orv", "c.orv", "a.orv"}));
    EXPECT_EQ(dialogs.shown().size(), 4u);
    for (const auto &d : dialogs.shown())
        EXPECT_TRUE(d.text.startsWith(QStringLiteral("The settings are not compatible.")));
    // Entries are counted from 1, so `entry(2)` is `c`: two channels, every one of them used
    // (state 1).
    EXPECT_EQ(list.entry(2)->channelsNumber(), 2);
    EXPECT_EQ(list.entry(2)->stateOfUsedChannels(), 1);
}

// Add applies the stacking's own test: what is listed as used is stacked.
TEST_F(StackingListTest, RefusesAFileCutShortAndAnOverlappedOneAmongOrdinaryOnes) {
    // The cut file is refused even when it is the first, so the check does not depend on comparing
    // with an earlier entry.
    const QString a = write(QStringLiteral("a.orv"), {{1, 2}, {3, 4}});
    const QString cut = write(QStringLiteral("cut.orv"), {{1, 2}, {3, 4}});
    // Taking the last 4 bytes off the end leaves the data shorter than the header's sample count
    // says.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 4));
    // Overlapped: the same sample count in the header, two traces held per step.
    ClassFileOrvano o;
    o.setTypeAsOverlapped();
    o.setData(QStringLiteral("01/02/2024"));
    o.setOra(QStringLiteral("10:00:00"));
    o.setSps(1000);
    // Two channels of two samples each, as in `a`, so the overlapped type is the only difference.
    o.initialize(2, 2);
    o.setNome(path(QStringLiteral("o.orv")));
    ASSERT_TRUE(o.crea() && o.Scrivi());

    EXPECT_FALSE(list.addStackingFile(cut)); // even as the first one
    EXPECT_TRUE(list.addStackingFile(a));
    EXPECT_FALSE(list.addStackingFile(cut));
    EXPECT_FALSE(list.addStackingFile(o.Nome()));
    EXPECT_EQ(names(), (QStringList{"a.orv"}));
    ASSERT_EQ(dialogs.shown().size(), 3u);
    // Both refusals of the cut file give the same text, which is not the compatibility one. The
    // overlapped file gets the compatibility text.
    EXPECT_FALSE(dialogs.shown()[0].text.startsWith(QStringLiteral("The settings are not compatible.")));
    EXPECT_EQ(dialogs.shown()[0].text, dialogs.shown()[1].text);
    EXPECT_TRUE(dialogs.shown()[2].text.startsWith(QStringLiteral("The settings are not compatible.")));
}

// The second `a`, with no channels used, moves from row 3 to row 2 and keeps its state, so only
// the first match was removed. Lookup by name is case sensitive: the upper-cased path finds
// nothing.
TEST_F(StackingListTest, RemovingTakesTheFirstEntryOfThatName) {
    const QString a = write(QStringLiteral("a.orv"), {{1}});
    const QString b = write(QStringLiteral("b.orv"), {{1}});
    list.addStackingFile(a);
    list.addStackingFile(b);
    list.addStackingFile(a);
    list.entry(3)->doNotUseAllChannels();
    EXPECT_TRUE(list.removeFileFromStackingFileList(a));
    EXPECT_EQ(names(), (QStringList{"b.orv", "a.orv"}));
    EXPECT_EQ(list.entry(2)->stateOfUsedChannels(), -1); // the later one stays as it was
    EXPECT_FALSE(list.removeFileFromStackingFileList(path(QStringLiteral("c.orv"))));
    EXPECT_EQ(list.fileNameToClassFileToStacking(a), list.entry(2));
    EXPECT_EQ(list.fileNameToClassFileToStacking(a.toUpper()), nullptr);
}

// With no entries there is nothing to show. Once one entry has been marked as shown, a row past
// the end gives the last entry and row 0 gives the first.
TEST_F(StackingListTest, EntryToShow) {
    EXPECT_EQ(list.getFileToStackingToShow(1), nullptr);
    for (const char *n : {"a.orv", "b.orv", "c.orv", "d.orv"})
        list.addStackingFile(write(QString::fromLatin1(n), {{1}}));
    // New entries all start marked; the first marked one is taken.
    EXPECT_EQ(list.getFileToStackingToShow(3), list.entry(1));
    // Marking one entry clears the mark on all the others; passing null leaves the marks as they
    // are.
    list.setFileToStackingAsShown(list.entry(3));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(list.entry(i)->shown, i == 3);
    list.setFileToStackingAsShown(nullptr);
    EXPECT_TRUE(list.entry(3)->shown);
    // The shown entry in row 3 removed: the entry above its row; row 1: the new first.
    list.removeFileFromStackingFileList(list.entry(3)->name);
    EXPECT_EQ(list.getFileToStackingToShow(3), list.entry(2));
    EXPECT_EQ(list.getFileToStackingToShow(1), list.entry(1));
    EXPECT_EQ(list.getFileToStackingToShow(0), list.entry(1));
    EXPECT_EQ(list.getFileToStackingToShow(9), list.entry(3));
}

// `setChannelsUsedToStacking(from, to, flag)` changes only the shown entry, so entry 1 stays fully
// used. The range 0..9 reaches past the four channels: channels 1 to 4 are switched off and the
// rest is ignored.
TEST_F(StackingListTest, UsedChannelsOfAnEntryAndOfTheShownOne) {
    list.addStackingFile(write(QStringLiteral("a.orv"), {{1}, {2}, {3}, {4}}));
    list.addStackingFile(write(QStringLiteral("b.orv"), {{1}, {2}, {3}, {4}}));
    list.setFileToStackingAsShown(list.entry(2));
    list.setChannelsUsedToStacking(2, 3, false);
    EXPECT_EQ(list.entry(1)->stateOfUsedChannels(), 1);
    EXPECT_FALSE(list.entry(2)->used(2));
    EXPECT_FALSE(list.entry(2)->used(3));
    EXPECT_TRUE(list.entry(2)->used(4));
    list.setChannelsUsedToStacking(0, 9, false); // outside channels ignored
    EXPECT_EQ(list.entry(2)->stateOfUsedChannels(), -1);
    // With only channel 1 used, the toggle goes from partly used to all used (1), then to none
    // used (-1), then back to all used (1).
    list.entry(2)->useChannel(1); // "Partly" -> "Yes" -> "No"
    StackingList::toggleUsedChannels(list.entry(2));
    EXPECT_EQ(list.entry(2)->stateOfUsedChannels(), 1);
    StackingList::toggleUsedChannels(list.entry(2));
    EXPECT_EQ(list.entry(2)->stateOfUsedChannels(), -1);
    StackingList::toggleUsedChannels(list.entry(2));
    EXPECT_EQ(list.entry(2)->stateOfUsedChannels(), 1);
}

// Stacking an empty list gives no result but still marks it changed, and saving with no result
// succeeds without writing any .orv file.
TEST_F(StackingListTest, StackingMarksTheResultChanged) {
    list.stack();
    EXPECT_EQ(list.processed(), nullptr);
    EXPECT_TRUE(list.isProcessedChanged());
    EXPECT_TRUE(list.saveResultingFile()); // nothing to save
    EXPECT_TRUE(orvFiles().isEmpty());
    list.addStackingFile(write(QStringLiteral("a.orv"), {{3, -3}}));
    list.addStackingFile(write(QStringLiteral("b.orv"), {{4, -4}}));
    list.setAverage(true);
    list.stack();
    ASSERT_NE(list.processed(), nullptr);
    // The average rounds down: (3+4)/2 = 3.5 gives 3, and (-3-4)/2 = -3.5 gives -4.
    EXPECT_EQ(list.processed()->getChannelSamples(1), (std::vector<int32_t>{3, -4}));
}

// The fake clock fixes the time used in the automatic names. The sum of channel 2 is 3+7 = 10 and
// 4+8 = 12, and the average of channel 1 is (1+5)/2 = 3 and (2+6)/2 = 4.
TEST_F(StackingListTest, SavesUnderTheAutomaticNameWithoutReplacingEarlierResults) {
    testsupport::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    list.setWorkFolder(home.path());
    list.addStackingFile(write(QStringLiteral("a.orv"), {{1, 2}, {3, 4}}, Shape()));
    list.addStackingFile(write(QStringLiteral("b.orv"), {{5, 6}, {7, 8}}));
    list.stack();
    ASSERT_TRUE(list.saveResultingFile());
    // A successful save clears the changed mark.
    EXPECT_FALSE(list.isProcessedChanged());
    list.setAverage(true);
    list.stack();
    ASSERT_TRUE(list.saveResultingFile());
    // Saving again in the same fixed second does not replace the earlier average: it takes the
    // name one second later (10-11-13).
    ASSERT_TRUE(list.saveResultingFile()); // same result, same second: a third file
    const QString sum = path(QStringLiteral("2024-05-02_10-11-12_01000_00000_002_StckSm.orv"));
    const QString average = path(QStringLiteral("2024-05-02_10-11-12_01000_00000_002_StckAv.orv"));
    const QString next = path(QStringLiteral("2024-05-02_10-11-13_01000_00000_002_StckAv.orv"));
    // `newFile()` gathers every name saved so far, joined by CR LF.
    EXPECT_EQ(list.newFile(), sum + "\r\n" + average + "\r\n" + next);
    ClassFileOrvano saved;
    saved.setNome(sum);
    ASSERT_TRUE(saved.leggi());
    EXPECT_EQ(saved.getChannelSamples(2), (std::vector<int32_t>{10, 12}));
    saved.setNome(next);
    ASSERT_TRUE(saved.leggi());
    EXPECT_EQ(saved.getChannelSamples(1), (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(dialogs.shown().empty());
}

// With a file name required, saving asks through a save-file dialog. An empty answer cancels the
// save: it returns false, the result stays changed and no name is recorded.
TEST_F(StackingListTest, CancelledOrFailedSaveChangesNothing) {
    testsupport::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    list.setWorkFolder(home.path());
    list.addStackingFile(write(QStringLiteral("a.orv"), {{1, 2}}));
    list.stack();
    RecordingSettings::setFileNameRequired(1);
    dialogs.answerFile(QString());
    EXPECT_FALSE(list.saveResultingFile());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);
    EXPECT_TRUE(list.isProcessedChanged());
    EXPECT_EQ(list.newFile(), QString());
    // The name the user chose is taken as it is.
    dialogs.answerFile(path(QStringLiteral("mine.orv")));
    EXPECT_TRUE(list.saveResultingFile());
    EXPECT_EQ(list.newFile(), path(QStringLiteral("mine.orv")));
    // A folder that does not exist takes no file.
    RecordingSettings::setFileNameRequired(0);
    // A work folder that does not exist makes saving fail, and the name saved before stays in
    // `newFile()`.
    list.setWorkFolder(path(QStringLiteral("nowhere/deeper")));
    list.stack();
    EXPECT_FALSE(list.saveResultingFile());
    EXPECT_TRUE(list.isProcessedChanged());
    EXPECT_EQ(list.newFile(), path(QStringLiteral("mine.orv")));
}

// `WriteTargets` supplies a folder with a non-ASCII name and a folder that refuses files.
// `snapshot()` shows that the failed save created nothing there.
TEST_F(StackingListTest, SavesIntoAWorkFolderOutsideAsciiOrNamesTheFolderThatRefusesIt) {
    const testsupport::WriteTargets targets(home.path());
    list.setWorkFolder(targets.nonAsciiFolder());
    list.addStackingFile(write(QStringLiteral("a.orv"), {{1, 2}}));
    list.stack();
    ASSERT_TRUE(list.saveResultingFile());
    EXPECT_EQ(QFileInfo(list.newFile()).absolutePath(), targets.nonAsciiFolder());
    EXPECT_TRUE(QFileInfo::exists(list.newFile()));
    EXPECT_TRUE(dialogs.shown().empty());

    const QString saved = list.newFile();
    list.setWorkFolder(targets.blockedFolder());
    list.stack();
    const QStringList before = targets.snapshot();
    EXPECT_FALSE(list.saveResultingFile());
    // The one message names the refused folder with native separators, after the text and a CR LF.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Can not find the path\r\n") +
                                                  QDir::toNativeSeparators(targets.blockedFolder())});
    EXPECT_TRUE(list.isProcessedChanged());
    EXPECT_EQ(list.newFile(), saved);
    EXPECT_EQ(targets.snapshot(), before);
}

// A fake acquisition: shot n writes a recording of the given shape, or returns
// the scripted code.
class FakeAcquisition {
public:
    // The codes are returned in order, one per call; `at()` throws if there are more calls than
    // scripted codes.
    FakeAcquisition(std::vector<int32_t> codes, std::function<QString(int16_t)> writer)
        : m_codes(std::move(codes)), m_writer(std::move(writer)) {}
    // Each call records the index it got and hands back a new recording. Only a call whose code is
    // 0 names that recording, through the writer.
    int32_t operator()(int16_t index, std::unique_ptr<ClassFileOrvano> &recording) {
        indexes.push_back(index);
        const int32_t code = m_codes.at(indexes.size() - 1);
        recording = std::make_unique<ClassFileOrvano>();
        if (code == 0)
            recording->setNome(m_writer(index));
        return code;
    }
    std::vector<int16_t> indexes;

private:
    std::vector<int32_t> m_codes;
    std::function<QString(int16_t)> m_writer;
};

// Two shots succeed, then the third returns the stop code, which `recordAndStack` passes back. The
// callback sees positions 1 and 2, and stacking channel 1 of {1,1} and {2,2} gives {3,3}.
TEST_F(StackingListTest, RecordsAndAddsShotsUntilTheAcquisitionStops) {
    for (int32_t stopCode : {6, 1, 3, 5, 7, 9}) {
        SCOPED_TRACE(stopCode);
        // Clearing the list and the dialogs makes each stop code start from nothing.
        list.clear();
        dialogs.clear();
        FakeAcquisition acquire({0, 0, stopCode}, [&](int16_t i) {
            return write(QStringLiteral("shot%1.orv").arg(i), {{i, i}, {-i, -i}});
        });
        std::vector<int> afterShots;
        const int32_t code =
            list.recordAndStack(1000, 2, 2, std::ref(acquire), [&](classFileToStacking *last) {
                afterShots.push_back(list.positionOf(last));
                list.stack();
            });
        EXPECT_EQ(code, stopCode);
        EXPECT_EQ(acquire.indexes, (std::vector<int16_t>{1, 2, 3}));
        EXPECT_EQ(names(), (QStringList{"shot1.orv", "shot2.orv"}));
        EXPECT_EQ(afterShots, (std::vector<int>{1, 2}));
        EXPECT_EQ(list.processed()->getChannelSamples(1), (std::vector<int32_t>{3, 3}));
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// The existing 2000-sample entry does not fit the requested configuration. The call returns -1
// before any shot and shows one compatibility dialog.
TEST_F(StackingListTest, ConfigurationThatDoesNotFitRecordsNothing) {
    Shape twoSeconds;
    list.addStackingFile(write(QStringLiteral("first.orv"), {std::vector<int32_t>(2000, 1)}, twoSeconds));
    FakeAcquisition acquire({0}, [&](int16_t) { return QString(); });
    EXPECT_EQ(list.recordAndStack(1000, 1000, 1, std::ref(acquire), nullptr), -1);
    EXPECT_TRUE(acquire.indexes.empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("The settings are not compatible.")));
}

// Shot 1 names a file that was never written, so adding it fails with one dialog and the loop goes
// on. The callback still runs and gets the list's last entry, which is first.orv.
TEST_F(StackingListTest, RefusedShotIsNotAddedAndTheLoopGoesOn) {
    list.addStackingFile(write(QStringLiteral("first.orv"), {{1, 1}}));
    FakeAcquisition acquire({0, 0, 6}, [&](int16_t i) {
        // The first shot comes back with a header that cannot be read.
        return i == 1 ? path(QStringLiteral("gone.orv"))
                      : write(QStringLiteral("shot%1.orv").arg(i), {{5, 5}});
    });
    std::vector<QString> lasts;
    list.recordAndStack(1000, 2, 1, std::ref(acquire), [&](classFileToStacking *last) {
        lasts.push_back(QFileInfo(last->name).fileName());
    });
    EXPECT_EQ(names(), (QStringList{"first.orv", "shot2.orv"}));
    EXPECT_EQ(lasts, (std::vector<QString>{"first.orv", "shot2.orv"}));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

} // namespace
