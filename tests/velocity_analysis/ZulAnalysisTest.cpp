/*
 * Exercises ZulAnalysis apart from its depth step, each test through the fixture's open(), which
 * gives a new analysis on the fixture's shot while dialogs records every box shown and serves
 * queued answers. The groups cover opening on copies of the recording, editing picks, the
 * ZULPicks.ini store and recall, the velocity-law file, the text line each applied step records
 * and the replay of such lines, the twenty-step history with undo and redo, saving and opening
 * function lists, and closing. Results are read through the analysis' accessors, its Qt signals
 * caught by QSignalSpy, the files written in the fixture's folders and the texts of the boxes.
 */
#include "ZulAnalysis.h"

#include "ClassHistoryOfFunctions.h"
#include "Clock.h"
#include "DialogService.h"
#include "EnergyWeighting.h"
#include "Vb.h"
#include "WriteTargets.h"
#include "ZulFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {
// Adds nothing to ZulFixture; each open() call gives a fresh analysis, so cases in one test do not
// share picks, steps or law.
class ZulAnalysisTest : public ZulFixture {};

// Times in list order, so one comparison checks the sorting, the rounding and any dropped
// duplicate at once.
std::vector<double> timesOf(const ZulAnalysis &m) {
    std::vector<double> t;
    for (const ClassZULPick &p : m.picks())
        t.push_back(p.valueOfTime());
    return t;
}

// The box that names the lines of a list that lie outside their functions' limits.
QString refused(std::initializer_list<const char *> lines, int language = 0) {
    // Language 1 picks the Italian header and any other value English; each named line then
    // follows on its own CR LF line with no trailing break, so two refused lines give header, CR
    // LF, first, CR LF, second.
    QString text = language == 1
                       ? QStringLiteral("Queste righe della lista funzioni sono fuori dai limiti delle "
                                        "loro funzioni e non sono state applicate:")
                       : QStringLiteral("These lines of the functions list lie outside the limits of "
                                        "their functions and were not applied:");
    for (const char *line : lines)
        text += QStringLiteral("\r\n") + QLatin1String(line);
    return text;
}

// Puts a folder where a file should be written: nothing can replace it.
void blockWith(const QString &path) {
    // The old file goes first, since mkpath cannot make a folder where a file of that name
    // remains; the folder then makes any later write to that path fail.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}
} // namespace

// ---- Opening ----------------------------------------------------------------------------

TEST_F(ZulAnalysisTest, OpensOnCopiesAndLeavesTheViewersRecordingAlone) {
    // The analysis works on its own copies: filtering and gain change its working file, while the
    // fixture's shot keeps its samples and its name.
    auto &m = open();
    const SampleTable before = shot->campioni();
    EXPECT_EQ(m.numberOfChannels(), 3);
    // The folder ends with a slash, so a file name joins it directly.
    EXPECT_EQ(m.recordingFolder(), home.path() + QLatin1Char('/'));
    EXPECT_DOUBLE_EQ(m.recordingLength(), 1.0);
    EXPECT_TRUE(m.picks().empty());
    EXPECT_EQ(m.currentStep(), 0);
    EXPECT_EQ(m.velocityLaw(), ZulAnalysis::VelocityLaw{});
    // The analysis draws on its own view, not the viewer's.
    EXPECT_NE(&m.view(), viewerView.get());

    ASSERT_TRUE(m.applyFilters(true, false, true, 50, 4, 0, 0));
    ASSERT_TRUE(m.applyIagc(100));
    EXPECT_NE(m.workingFile().campioni(), before);
    EXPECT_EQ(shot->campioni(), before);
    EXPECT_EQ(shot->Nome(), home.file(QStringLiteral("shot.orv")));
}

TEST_F(ZulAnalysisTest, BothReflectedRecordingsFollowTheWorkingCopy) {
    auto &m = open();
    // Both reflected recordings must equal getReflected of the working copy, channel by channel,
    // and carry reference values of their own.
    auto check = [&] {
        for (int16_t c = 1; c <= 3; ++c) {
            const std::vector<int32_t> expected =
                ModuleElaborazioniFormeDOnda::getReflected(m.workingFile().getChannelSamples(c));
            EXPECT_EQ(m.positiveFile().getChannelSamples(c), expected);
            EXPECT_EQ(m.negativeFile().getChannelSamples(c), expected);
        }
        // Their mean, band and peak are their own, so the views scale them to
        // their channels' bands (the reflected samples are far larger than the
        // working copy's).
        ClassFileOrvano reference;
        // A plain copy with calcola_riferimenti run on it gives the values the reflected
        // recordings must already hold.
        reference.copy(m.positiveFile());
        reference.calcola_riferimenti();
        for (const ClassFileOrvano *reflected : {&m.positiveFile(), &m.negativeFile()})
            for (int16_t c = 1; c <= 3; ++c) {
                EXPECT_EQ(reflected->Banda(c), reference.Banda(c)) << c;
                EXPECT_EQ(reflected->ValoreMedio(c), reference.ValoreMedio(c)) << c;
                EXPECT_EQ(reflected->picco(c), reference.picco(c)) << c;
            }
        EXPECT_GT(m.positiveFile().Banda(1), m.workingFile().Banda(1));
    };
    check();
    // Each applied filter emits samplesChanged once; the check is repeated after apply, undo, redo
    // and revert, each of which must rebuild both recordings.
    QSignalSpy changed(&m, &ZulAnalysis::samplesChanged);
    ASSERT_TRUE(m.applyFilters(false, true, false, 0, 0, 20, 2));
    EXPECT_EQ(changed.count(), 1);
    check();
    m.undo();
    check();
    m.redo();
    check();
    m.initializeAppliedFunctions();
    check();
}

// ---- Picks ------------------------------------------------------------------------------

TEST_F(ZulAnalysisTest, PicksAreRoundedBoundedUniqueAndInOrder) {
    // Rows are 1-based positions after insertion, -1 a refusal. Times are rounded to hundredths of
    // a millisecond before the duplicate test: 0.150004 s is 150.00 ms, new, at row 3 between 0.1
    // and 0.2; 0.150001 s also rounds to 150.00 ms and is refused; 0.2000049 s rounds to 200.00 ms
    // and hits 0.2; 0.123456 s becomes 123.46 ms, again row 3.
    auto &m = open();
    struct Case {
        double time;
        int position;
    } cases[] = {
        {0.3, 1},           {0.1, 1},        {0.2, 2}, {0.0, 1}, {1.0, 5}, // both ends accepted
        {-1e-9, -1},        {1.0000001, -1},                               // outside the recording
        {0.150004, 3},      {0.150001, -1},                                // both are 150.00 ms
        {0.2000049, -1},    {0.123456, 3},                                 // rounds to 200.00 ms; 123.46 ms
        {std::nan(""), -1},
    };
    // picksChanged carries the row to select, which for an accepted pick must be its new row.
    QSignalSpy changed(&m, &ZulAnalysis::picksChanged);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        const int before = changed.count();
        EXPECT_EQ(m.addNewPick(c.time, QString(), true, m.recordingLength()), c.position);
        // A refused pick changes nothing; an accepted one is the selected row.
        if (c.position < 0) {
            EXPECT_EQ(changed.count(), before);
        } else {
            ASSERT_EQ(changed.count(), before + 1);
            EXPECT_EQ(changed.last().at(0).toInt(), c.position);
        }
    }
    // The seven accepted picks, sorted; 123.46 / 1000 shows that the stored time is the rounded
    // one.
    EXPECT_EQ(timesOf(m), (std::vector<double>{0.0, 0.1, 123.46 / 1000, 0.15, 0.2, 0.3, 1.0}));
    // Refused picks show no box.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ZulAnalysisTest, GridTextsAndMarksOfPicks) {
    // The list is sorted, so the 0.0125 s pick is row [0] although it is added second.
    auto &m = open();
    m.addNewPick(0.125, QStringLiteral("1500"), false, m.recordingLength());
    m.addNewPick(0.0125, QString(), true, m.recordingLength());
    // Grid texts are milliseconds without trailing zeros: 12.5 and 125.
    EXPECT_EQ(ZulAnalysis::pickTimeText(m.picks()[0]), QStringLiteral("12.5"));
    EXPECT_EQ(ZulAnalysis::pickTimeText(m.picks()[1]), QStringLiteral("125"));

    // 12.5 ms at 1000 Hz is sample line 12.5, which goes to the even 12.
    const auto positive = m.pickMarks(true), negative = m.pickMarks(false);
    ASSERT_EQ(positive.size(), 2u);
    // Each mark's code has a leading space before its sample line.
    EXPECT_EQ(positive[0].code, QStringLiteral(" 12"));
    EXPECT_EQ(positive[1].code, QStringLiteral(" 125"));
    EXPECT_EQ(positive[1].sampleLine, 125);
    // A mark spans half a channel beyond the first and the third channel, from 0.5 to 3.5.
    EXPECT_EQ(positive[0].firstChannel, 0.5);
    EXPECT_EQ(positive[0].lastChannel, 3.5);
    // Made on the positive view: wide and light red there, narrow dark red on the other.
    EXPECT_EQ(positive[0].width, 3);
    EXPECT_EQ(positive[0].color, QColor(255, 0, 0));
    EXPECT_EQ(negative[0].width, 2);
    EXPECT_EQ(negative[0].color, QColor(128, 0, 0));
    // Made on the negative view: the other way round.
    EXPECT_EQ(negative[1].width, 3);
    EXPECT_EQ(negative[1].color, QColor(255, 0, 0));
    EXPECT_EQ(positive[1].width, 2);
    EXPECT_EQ(positive[1].color, QColor(128, 0, 0));
}

TEST_F(ZulAnalysisTest, RemoveAndModifyKeepTheListAndTheSelection) {
    auto &m = open();
    // Picks at 0.1, 0.2 and 0.3 s, each with velocity 1000, fill rows 1 to 3.
    for (double t : {0.1, 0.2, 0.3})
        m.addNewPick(t, QStringLiteral("1000"), true, 1.0);
    QSignalSpy changed(&m, &ZulAnalysis::picksChanged);

    // Modify onto a listed time: the pick keeps its old time with the new text.
    EXPECT_EQ(m.modifyPick(3, 0.1, QStringLiteral("2200")), 3);
    EXPECT_EQ(timesOf(m), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(m.picks()[2].velocity(), QStringLiteral("2200"));
    // A free time moves it, keeping its view.
    m.addNewPick(0.4, QString(), false, 1.0);
    // Row 4 (0.4 s, made on the negative view) moves to the free 0.05 s and is re-sorted to row 1;
    // its view is kept and the trailing line break is stripped from its text.
    EXPECT_EQ(m.modifyPick(4, 0.05, QStringLiteral("900\r\n")), 1);
    EXPECT_EQ(timesOf(m), (std::vector<double>{0.05, 0.1, 0.2, 0.3}));
    EXPECT_FALSE(m.picks()[0].isPickOnPositiveWaveform());
    EXPECT_EQ(m.picks()[0].velocity(), QStringLiteral("900"));
    // Row 0 is the grid's header and row 5 does not exist; both return -1.
    EXPECT_EQ(m.modifyPick(0, 0.5, QString()), -1);
    EXPECT_EQ(m.modifyPick(5, 0.5, QString()), -1);

    changed.clear();
    m.removePicks(4); // the last row: the new last row is selected
    EXPECT_EQ(changed.last().at(0).toInt(), 3);
    // Removing row 1 (0.05 s) leaves 0.1 and 0.2 s, and row 1 stays selected.
    m.removePicks(1);
    EXPECT_EQ(changed.last().at(0).toInt(), 1);
    m.removePicks(7); // no such row: nothing
    // A count of 2 shows that removing row 7 emitted nothing.
    EXPECT_EQ(changed.count(), 2);
    // Removing 0.1 s, then 0.2 s, empties the list.
    m.removePicks(1);
    m.removePicks(1); // the only pick: back to the header row
    EXPECT_EQ(changed.last().at(0).toInt(), 0);
    EXPECT_TRUE(m.picks().empty());
}

TEST_F(ZulAnalysisTest, StoreWritesThePicksFileAndRecallReadsItBack) {
    auto &m = open();
    const QString title = QStringLiteral("Pick Setup");
    // Storing no picks must not create the picks file, so the recall that follows finds none.
    EXPECT_FALSE(m.storePicks());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None Pick set.")});
    EXPECT_FALSE(QFileInfo::exists(ZulAnalysis::picksFileName()));
    EXPECT_FALSE(m.recallPicks());
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("None Pick stored."));

    m.addNewPick(0.125, QStringLiteral("1500"), true, 1.0);
    // A velocity holding a semicolon and a line feed is written as 1800: both characters are
    // stripped.
    m.addNewPick(0.25, QStringLiteral("18;00\n"), false, 1.0);
    dialogs.clear();
    ASSERT_TRUE(m.storePicks());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Pick(s) stored."));
    EXPECT_EQ(dialogs.shown()[0].title, title);
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbInformation);
    // The file opens with a Version key, then one [ZUL Pick] section per pick in time order; times
    // are written with a leading space and no leading zero, and the view as 1 for positive, -1 for
    // negative.
    EXPECT_EQ(readAll(home.file(QStringLiteral("ZULPicks.ini"))),
              QByteArray("Version=1\r\n[ZUL Pick]\r\nTime= .125\r\nVelocity=1500\r\nWaveform picked= 1\r\n"
                         "[ZUL Pick]\r\nTime= .25\r\nVelocity=1800\r\nWaveform picked=-1\r\n"));

    // Recall over three current picks: the question, then each answer.
    struct Case {
        int answer;
        std::vector<double> times;
    } cases[] = {
        {Dialogs::vbCancel, {0.125, 0.3, 0.6}},
        {Dialogs::vbYes, {0.125, 0.25, 0.3, 0.6}}, // the stored 0.125 is a duplicate
        {Dialogs::vbNo, {0.125, 0.25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        auto &a = open();
        for (double t : {0.125, 0.3, 0.6})
            a.addNewPick(t, QString(), true, 1.0);
        dialogs.clear();
        dialogs.answerMessage(c.answer);
        EXPECT_EQ(a.recallPicks(), c.answer != Dialogs::vbCancel);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("You recall 2 Pick(s).\r\nYou have set 3 Pick(s).\r\n"
                                 "Do you want preserve it(them)?"));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbYesNoCancel | Dialogs::vbQuestion);
        EXPECT_EQ(timesOf(a), c.times);
    }
    // Italian counts are plain digits; an empty list asks nothing.
    auto &italian = open(1);
    italian.addNewPick(0.9, QString(), true, 1.0);
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbCancel);
    italian.recallPicks();
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("2 Pick richiamati.\r\n1 Pick impostati.\r\nVuoi conservarli?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Impostazione Pick"));
    auto &empty = open();
    dialogs.clear();
    ASSERT_TRUE(empty.recallPicks());
    EXPECT_TRUE(dialogs.shown().empty());
    ASSERT_EQ(empty.picks().size(), 2u);
    EXPECT_EQ(empty.picks()[1].velocity(), QStringLiteral("1800"));
    EXPECT_FALSE(empty.picks()[1].isPickOnPositiveWaveform());
}

TEST_F(ZulAnalysisTest, HandEditedPicksFilesReadIntoAnOrderedList) {
    // Hand-edited files: sections are sorted by time; a flag of -1 or -1.2 marks the negative
    // view, while 0 or no flag leaves the positive one; the first of a repeated key wins; a comma
    // ends a time, but a velocity is kept as text, so "1,5" stays whole; a missing time reads 0;
    // repeated times and times beyond the 1 s recording are dropped.
    struct Case {
        const char *name;
        QByteArray file;
        std::vector<double> times;
        std::vector<bool> positive;
        QStringList velocities;
        // Recalled although every pick the file stores was dropped.
        bool recalledNone = false;
    } cases[] = {
        {"blocks out of order, flags 0 and missing",
         "Version=1\r\n[ZUL Pick]\r\nTime= .4\r\nVelocity=2000\r\nWaveform picked= 0\r\n"
         "[ZUL Pick]\r\nTime= .1\r\nVelocity=1500\r\n"
         "[ZUL Pick]\r\nTime= .2\r\nWaveform picked=-1\r\n",
         {0.1, 0.2, 0.4},
         {true, false, true},
         {QStringLiteral("1500"), QString(), QStringLiteral("2000")}},
        {"duplicate keys: the first of the block; commas end numbers; no version",
         "[ZUL Pick]\r\nTime= .3,5\r\nTime= .9\r\nVelocity=1,5\r\nVelocity=7\r\nWaveform picked=-1.2\r\n",
         {0.3},
         {false},
         {QStringLiteral("1,5")}},
        {"missing time reads 0; a duplicate time and one beyond the recording are dropped",
         "[ZUL Pick]\r\nVelocity=1\r\n[ZUL Pick]\r\nTime=0\r\n[ZUL Pick]\r\nTime=3\r\n",
         {0.0},
         {true},
         {QStringLiteral("1")}},
        {"no block", "Version=1\r\n", {}, {}, {}},
        {"every block dropped, each beyond the recording",
         "Version=1\r\n[ZUL Pick]\r\nTime=3\r\n[ZUL Pick]\r\nTime=5\r\nVelocity=2000\r\n",
         {},
         {},
         {},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(home.file(QStringLiteral("ZULPicks.ini")), c.file);
        auto &m = open();
        dialogs.clear();
        // recallPicks returns true when picks came back, or when blocks were read but every one
        // was dropped; a file with no block returns false.
        EXPECT_EQ(m.recallPicks(), !c.times.empty() || c.recalledNone);
        EXPECT_EQ(timesOf(m), c.times);
        // Both bounds keep the loop inside the lists when the times check above has already
        // failed.
        for (size_t i = 0; i < c.times.size() && i < m.picks().size(); ++i) {
            EXPECT_EQ(m.picks()[i].isPickOnPositiveWaveform(), c.positive[i]) << i;
            EXPECT_EQ(m.picks()[i].velocity(), c.velocities[i]) << i;
        }
    }
}

TEST_F(ZulAnalysisTest, APicksFileOfFiftyThousandBlocksIsRecalledWhole) {
    // Blocks beyond a 16-bit count: every pick comes back, with no run-time error.
    QByteArray file("Version=1\r\n");
    // Pick k has time k x 0.00001 s written with five decimals, velocity 1000 + k, and the
    // negative view when k is odd: pick 40000 is at 0.4 s with 41000, its odd neighbour 39999 on
    // the negative view.
    for (int k = 0; k < 50000; ++k)
        file += "[ZUL Pick]\r\nTime=" + QByteArray::number(k * 0.00001, 'f', 5) +
                "\r\nVelocity=" + QByteArray::number(1000 + k) +
                "\r\nWaveform picked=" + (k % 2 ? "-1" : " 1") + "\r\n";
    writeAll(home.file(QStringLiteral("ZULPicks.ini")), file);
    auto &m = open();
    dialogs.clear();
    ASSERT_TRUE(m.recallPicks());
    // No box is shown, as none of the 50000 times repeats or passes 0.5 s.
    EXPECT_TRUE(dialogs.shown().empty());
    ASSERT_EQ(m.picks().size(), 50000u);
    EXPECT_DOUBLE_EQ(m.picks()[40000].valueOfTime(), 0.4);
    EXPECT_EQ(m.picks()[40000].velocity(), QStringLiteral("41000"));
    EXPECT_FALSE(m.picks()[39999].isPickOnPositiveWaveform());
    EXPECT_TRUE(m.picks()[40000].isPickOnPositiveWaveform());
}

TEST_F(ZulAnalysisTest, PicksKeepEveryCharacterOfTheirVelocity) {
    auto &m = open();
    // Velocity text beyond ASCII, with a space inside it, must survive store and recall unchanged.
    m.addNewPick(0.125, QStringLiteral("水 ж"), true, 1.0);
    m.addNewPick(0.25, QStringLiteral("1800"), false, 1.0);
    ASSERT_TRUE(m.storePicks());
    auto &again = open();
    dialogs.clear();
    ASSERT_TRUE(again.recallPicks());
    ASSERT_EQ(again.picks().size(), 2u);
    EXPECT_EQ(again.picks()[0].velocity(), QStringLiteral("水 ж"));
    EXPECT_EQ(again.picks()[1].velocity(), QStringLiteral("1800"));
}

TEST_F(ZulAnalysisTest, AFailedWriteOfAProgramFolderFileShowsTheFileError) {
    auto &m = open();
    m.addNewPick(0.1, QStringLiteral("1500"), true, 1.0);
    // A folder in place of the picks file makes the store fail; the one box must name that path
    // and must not be the success message.
    blockWith(ZulAnalysis::picksFileName());
    EXPECT_FALSE(m.storePicks());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].contains(ZulAnalysis::picksFileName()))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_FALSE(dialogs.messageTexts()[0].contains(QStringLiteral("stored")));

    dialogs.clear();
    blockWith(ZulAnalysis::velocityFileName());
    // Writing the velocity file fails the same way, and the blocking folder stays where it was.
    EXPECT_FALSE(m.writeVelocityParameters());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].contains(ZulAnalysis::velocityFileName()));
    EXPECT_TRUE(QFileInfo(ZulAnalysis::velocityFileName()).isDir());
}

// ---- Velocity law -------------------------------------------------------------------------

TEST_F(ZulAnalysisTest, VelocityFileReadsHandEditedTexts) {
    using Law = ZulAnalysis::VelocityLaw;
    // A missing key leaves its box empty, while a key with an empty value reads as 0. Types round
    // to the nearest whole number: 2.6 is 3, while 7 and 0.4 (which rounds to 0) leave the default
    // 1. Numbers are read from the start of a value: "1,500" gives 1, "abc" 0, " -12e2x" -1200.
    // Lines end only at CR LF, so "Constant velocity=9\nVelocity type=2" is one line whose value
    // reads 9, and the type is never set.
    struct Case {
        const char *name;
        QString text;
        Law law;
    } cases[] = {
        {"empty", QString(), Law{1, {}, {}, {}}},
        {"as written",
         QStringLiteral("Constant velocity=\r\nHighest velocity=2500\r\nLowest velocity=800\r\n"
                        "Velocity type= 2\r\n"),
         Law{2, QStringLiteral("0"), QStringLiteral("800"), QStringLiteral("2500")}},
        {"out of order, type 2.6 is 3", QStringLiteral("Velocity type=2.6\r\n\r\nConstant velocity=.5\r\n"),
         Law{3, QStringLiteral(".5"), {}, {}}},
        {"type 7 and 0.4 are ignored", QStringLiteral("Velocity type=7\r\nVelocity type=.4\r\n"),
         Law{1, {}, {}, {}}},
        {"the later line wins",
         QStringLiteral("Lowest velocity=300\r\nLowest velocity=400\r\nVelocity type=2\r\n"
                        "Velocity type=3\r\n"),
         Law{3, {}, QStringLiteral("400"), {}}},
        {"commas end numbers, letters read 0",
         QStringLiteral("Constant velocity=1,500\r\nHighest velocity=abc\r\nLowest velocity= -12e2x\r\n"),
         Law{1, QStringLiteral("1"), QStringLiteral("-1200"), QStringLiteral("0")}},
        {"keys are case-sensitive, lines without = hold nothing, = may sit in a value",
         QStringLiteral("constant velocity=5\r\nConstant velocity\r\nHighest velocity=7=8\r\n"),
         Law{1, {}, {}, QStringLiteral("7")}},
        {"bare line feeds do not end lines", QStringLiteral("Constant velocity=9\nVelocity type=2\r\n"),
         Law{1, QStringLiteral("9"), {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZulAnalysis::velocityFromText(c.text), c.law);
    }
    // The file itself, as the analysis reads it when it opens.
    writeAll(ZulAnalysis::velocityFileName(), "Velocity type=2\r\nHighest velocity=2500\r\n");
    // open() reads the velocity file, so a law written before opening is the one the analysis
    // starts with.
    EXPECT_EQ(open().velocityLaw(), (Law{2, {}, {}, QStringLiteral("2500")}));
}

TEST_F(ZulAnalysisTest, VelocityFileIsWrittenAtClosingAsTyped) {
    auto &m = open();
    // Keys are written in a fixed order with the type last, after a space; the empty constant is
    // written empty and reads back as 0.
    m.setVelocityLaw({2, QString(), QStringLiteral("800"), QStringLiteral("2500")});
    ASSERT_TRUE(m.writeVelocityParameters());
    EXPECT_EQ(
        readAll(ZulAnalysis::velocityFileName()),
        QByteArray(
            "Constant velocity=\r\nHighest velocity=2500\r\nLowest velocity=800\r\nVelocity type= 2\r\n"));
    EXPECT_EQ(open().velocityLaw(), (ZulAnalysis::VelocityLaw{2, QStringLiteral("0"), QStringLiteral("800"),
                                                              QStringLiteral("2500")}));

    // Commas become points; letters stay and read back as 0; a line break
    // cannot add a key of its own.
    m.setVelocityLaw(
        {1, QStringLiteral("1,500"), QStringLiteral("x\r\nVelocity type=3"), QStringLiteral("abc")});
    ASSERT_TRUE(m.writeVelocityParameters());
    EXPECT_EQ(
        readAll(ZulAnalysis::velocityFileName()),
        QByteArray("Constant velocity=1.500\r\nHighest velocity=abc\r\nLowest velocity=xVelocity type=3\r\n"
                   "Velocity type= 1\r\n"));
    // Read back, "1.500" is 1.5, while "abc" and "xVelocity type=3" both read 0, and the embedded
    // key is not taken as a type.
    EXPECT_EQ(open().velocityLaw(),
              (ZulAnalysis::VelocityLaw{1, QStringLiteral("1.5"), QStringLiteral("0"), QStringLiteral("0")}));

    // No option selected is stored as 0 and read back as the default.
    m.setVelocityType(0);
    m.setVelocityType(9); // no such type: nothing changes
    EXPECT_EQ(m.velocityLaw().type, 0);
    ASSERT_TRUE(m.writeVelocityParameters());
    EXPECT_TRUE(readAll(ZulAnalysis::velocityFileName()).endsWith("Velocity type= 0\r\n"));
    // Type 0 is written as 0 but, being no law, opens as the default 1.
    EXPECT_EQ(open().velocityLaw().type, 1);

    // Labels are in the language given second, 0 English and 1 Italian; type 0 has no label.
    EXPECT_EQ(ZulAnalysis::velocityTypeLabel(1, 0), QStringLiteral("Applied vel: constant"));
    EXPECT_EQ(ZulAnalysis::velocityTypeLabel(2, 1), QStringLiteral("Vel applicata: lineare"));
    EXPECT_EQ(ZulAnalysis::velocityTypeLabel(3, 1), QStringLiteral("Vel applicata: singola"));
    EXPECT_TRUE(ZulAnalysis::velocityTypeLabel(0, 0).isEmpty());
}

// ---- Step lines and replay ----------------------------------------------------------------

TEST_F(ZulAnalysisTest, StepLinesOfTheFourFunctions) {
    auto &m = open();
    // A Filters line holds the low-pass switch, the high-pass switch, the zero-phase switch, then
    // the low-pass cut-off and order and the high-pass cut-off and order, in the order passed to
    // applyFilters.
    ASSERT_TRUE(m.applyFilters(true, false, true, 50, 4, 0, 0));
    ASSERT_TRUE(m.applyIagc(250));
    // With no picks the Picks step is recorded bare; the second applyPicks replaces it, so the
    // chain keeps one Picks line, its picks sorted as time; velocity; view, with 1 for positive
    // and 0 for negative.
    ASSERT_TRUE(m.applyPicks());
    m.addNewPick(0.1, QStringLiteral("1500"), true, 1.0);
    m.addNewPick(0.25, QStringLiteral("1800"), false, 1.0);
    ASSERT_TRUE(m.applyPicks()); // replaces the first one
    // applyVelocity records its type and its three numbers as given.
    ASSERT_TRUE(m.applyVelocity(3, 0, 0, 0));
    EXPECT_EQ(m.appliedFunctions(),
              QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0\r\nIAGC; 250\r\n"
                             "Picks; .1;1500; 1; .25;1800; 0\r\nVelocity; 3; 0; 0; 0\r\n"));
    EXPECT_EQ(m.storedFunctions(), (QStringList{QStringLiteral("Filters"), QStringLiteral("IAGC"),
                                                QStringLiteral("Picks"), QStringLiteral("Velocity")}));
}

TEST_F(ZulAnalysisTest, ReplayRunsGoodLinesAndSkipsMalformedOnes) {
    using Law = ZulAnalysis::VelocityLaw;
    // Each case replays a list on a new analysis. Filter switches are read rounded down, so ".5"
    // is 0 and "-.5" is -1, which as non-zero is on and is written 1; orders round half to even,
    // 2.5 to 2. Lines too short, wrongly cased or unknown are skipped without a box, while values
    // out of limits are named in one box.
    struct Case {
        const char *name;
        QString list;
        QString applied;   // the chain's text afterwards
        int picks;         // picks afterwards
        QStringList shown; // messages shown
        Law law;
    } cases[] = {
        {"a zero-phase low-pass",
         QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0\r\n"),
         QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0\r\n"),
         0,
         {},
         Law{}},
        {"switches read rounded down; orders half to even",
         QStringLiteral("Filters; .5;-.5; 1; 0; 7; 40; 2.5\r\n"),
         QStringLiteral("Filters; 0; 1; 1; 0; 7; 40; 2\r\n"),
         0,
         {},
         Law{}},
        {"a short filter line, a lower-case name, an unknown one",
         QStringLiteral("Filters; 1; 0; 1; 50; 4; 0\r\nfilters; 1; 0; 1; 50; 4; 0; 0\r\nGain; 3\r\n"),
         QString(),
         0,
         {},
         Law{}},
        {"filter values the routines cannot use are skipped and named",
         QStringLiteral("Filters; 1; 0; 1; 50; 0; 0; 0\r\nFilters; 1; 0; 1; 500; 4; 0; 0\r\n"
                        "Filters; 0; 1; 0; 0; 0; 10; 99999\r\nFilters; 1; 0; 0; 50; 1e9; 0; 0\r\n"),
         QString(),
         0,
         {refused({"Filters; 1; 0; 1; 50; 0; 0; 0", "Filters; 1; 0; 1; 500; 4; 0; 0",
                   "Filters; 0; 1; 0; 0; 0; 10; 99999", "Filters; 1; 0; 0; 50; 1e9; 0; 0"})},
         Law{}},
        {"an IAGC of 0 is refused as it runs, one too long when read: one box names both; a bare IAGC "
         "is short",
         QStringLiteral("IAGC; 0\r\nIAGC; 1e12\r\nIAGC\r\nIAGC; 120\r\n"),
         QStringLiteral("IAGC; 120\r\n"),
         0,
         {refused({"IAGC; 1e12"}) +
          QStringLiteral("\r\n\r\nThese lines of the functions list could not be applied:\r\n"
                         "IAGC; 0 (The value of Time window must be greater than 0)")},
         Law{}},
        {"picks in threes; an incomplete triple adds nothing",
         QStringLiteral("Picks; .25;1800; 1; .4;2100\r\n"),
         QStringLiteral("Picks; .25;1800; 1\r\n"),
         1,
         {},
         Law{}},
        {"picks out of the recording or repeated are dropped; a flag reads non-zero as positive",
         QStringLiteral("Picks; 2;1; 1; .3;x;-4; .3;y; 0;-0.1;z; 1\r\n"),
         QStringLiteral("Picks; .3;x; 1\r\n"),
         1,
         {},
         Law{}},
        {"a time in exponent form reads back",
         QStringLiteral("Picks; 1E-05;a; 1\r\n"),
         QStringLiteral("Picks; 1E-05;a; 1\r\n"),
         1,
         {},
         Law{}},
        {"a bare Picks records the step alone",
         QStringLiteral("Picks\r\n"),
         QStringLiteral("Picks\r\n"),
         0,
         {},
         Law{}},
        {"a velocity line selects and applies the law",
         QStringLiteral("Velocity; 2; 1500; 300; 3000\r\n"),
         QStringLiteral("Velocity; 2; 1500; 300; 3000\r\n"),
         0,
         {},
         Law{2, QStringLiteral("1500"), QStringLiteral("300"), QStringLiteral("3000")}},
        {"a short velocity line, an overflowing type",
         QStringLiteral("Velocity; 2; 1500; 300\r\nVelocity; 1e9; 1; 2; 3\r\n"),
         QString(),
         0,
         {refused({"Velocity; 1e9; 1; 2; 3"})},
         Law{}},
        {"type 0 selects nothing, fills the boxes and records nothing",
         QStringLiteral("Velocity; 0; .5;-1; 1,5\r\n"),
         QString(),
         0,
         {},
         Law{1, QStringLiteral(".5"), QStringLiteral("-1"), QStringLiteral("1")}},
        {"type 4 keeps the type, fills the boxes, records nothing",
         QStringLiteral("Velocity; 4; 1; 2; 3\r\n"),
         QString(),
         0,
         {},
         Law{1, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"bare line feeds do not split lines",
         QStringLiteral("IAGC; 50\nIAGC; 60\r\n"),
         QStringLiteral("IAGC; 50\r\n"),
         0,
         {},
         Law{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &m = open();
        dialogs.clear();
        // In the picks case only ".3;x" stays: 2 s lies beyond the recording, the second .3
        // repeats it, -0.1 lies before its start, and its flag -4 is written back as 1.
        m.applyFunctions(c.list);
        // The applied text lists only the lines that ran, rewritten in the chain's own spacing.
        EXPECT_EQ(m.appliedFunctions(), c.applied);
        EXPECT_EQ(static_cast<int>(m.picks().size()), c.picks);
        // An IAGC of 0 passes the reading limits and fails when it runs, so its line and reason
        // follow the refused lines in a second part of the same box, after a blank line.
        EXPECT_EQ(dialogs.messageTexts(), c.shown);
        EXPECT_EQ(m.velocityLaw(), c.law);
    }
}

TEST_F(ZulAnalysisTest, TypedValuesTheRoutinesCannotUseAreRefusedBeforeAnyChannel) {
    auto &m = open();
    const SampleTable before = m.workingFile().campioni();
    // Each set is refused with one exclamation box before any channel is touched: orders of 0, 22
    // or 30, cut-offs of 0, 500, -3 or NaN, and cut-offs too small for the filter's design.
    struct Case {
        bool lp, hp;
        double lpf;
        int lpo;
        double hpf;
        int hpo;
    } cases[] = {
        {true, false, 50, 0, 0, 0},
        {true, false, 50, 22, 0, 0},
        {true, false, 0, 4, 0, 0},
        {true, false, 500, 4, 0, 0},
        {false, true, 0, 0, -3, 2},
        {true, true, 50, 4, 10, 30},
        {true, false, std::nan(""), 4, 0, 0},
        // Cut-offs so low that the filter's design leaves the doubles (zero
        // phase, as every case here, halves the order of 21 to 10).
        {true, true, 1e-300, 1, 1e-300, 1},
        {true, false, 1e-14, 21, 0, 0},
    };
    QSignalSpy changed(&m, &ZulAnalysis::samplesChanged);
    for (const Case &c : cases) {
        dialogs.clear();
        EXPECT_FALSE(m.applyFilters(c.lp, c.hp, true, c.lpf, c.lpo, c.hpf, c.hpo));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
    }
    // An unticked filter is off whatever its boxes hold.
    dialogs.clear();
    EXPECT_FALSE(m.applyIagc(3e6)); // 3e6 ms x 1000 Hz overflows the gain's window
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_FALSE(m.applyIagc(-1));
    // After every refusal, IAGC windows of 3e6 ms and -1 included, nothing was recorded,
    // samplesChanged was never emitted and the working samples are untouched.
    EXPECT_EQ(m.currentStep(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m.workingFile().campioni(), before);
    // With every switch off the step is accepted and recorded as all zeros.
    ASSERT_TRUE(m.applyFilters(false, false, false, 0, 0, 0, 0));
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("Filters; 0; 0; 0; 0; 0; 0; 0\r\n"));
}

// ---- History ------------------------------------------------------------------------------

TEST_F(ZulAnalysisTest, UndoRedoAndRevert) {
    auto &m = open();
    const SampleTable original = shot->campioni();
    // undo returns the step it reaches, or -1 with a box when there is nothing to undo.
    EXPECT_EQ(m.undo(), -1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None to undo")});

    ASSERT_TRUE(m.applyIagc(80));
    const SampleTable afterIagc = m.workingFile().campioni();
    dialogs.clear();
    // Right after a new step there is nothing to redo.
    EXPECT_FALSE(m.redo());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None to redo")});
    m.addNewPick(0.2, QStringLiteral("1700"), true, 1.0);
    m.setVelocityLaw({1, QStringLiteral("1700"), {}, {}});
    // The Picks step records the pick; the law set above matters only for the revert below.
    ASSERT_TRUE(m.applyPicks());

    dialogs.clear();
    QSignalSpy steps(&m, &ZulAnalysis::currentStepChanged);
    EXPECT_EQ(m.undo(), 1); // the picks step: samples as after IAGC, picks kept
    EXPECT_EQ(m.workingFile().campioni(), afterIagc);
    // Undoing to step 0 warns that the original data is reloaded and restores the shot's samples,
    // while the picks stay listed.
    EXPECT_EQ(m.undo(), 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Reload original data")});
    EXPECT_EQ(m.workingFile().campioni(), original);
    EXPECT_EQ(m.picks().size(), 1u);
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(m.workingFile().campioni(), afterIagc);
    // Two undos and a redo each emit currentStepChanged, the last with step 1.
    EXPECT_EQ(steps.count(), 3);
    EXPECT_EQ(steps.last().at(0).toInt(), 1);
    // Undo and redo move along the history without dropping it: IAGC and Picks are both still
    // stored.
    EXPECT_EQ(m.storedFunctions().size(), 2);

    // A new step drops the redoable one.
    ASSERT_TRUE(m.applyFilters(false, true, false, 0, 0, 10, 2));
    EXPECT_EQ(m.storedFunctions(), (QStringList{QStringLiteral("IAGC"), QStringLiteral("Filters")}));

    // Revert: no picks, original samples, empty history; law and list name stay.
    dialogs.answerFile(home.file(QStringLiteral("chain.ZULfun")));
    ASSERT_TRUE(m.saveFunctionsListFile());
    // The FFT flag is cleared so that the revert can be seen setting it back.
    m.setFFTToCompute(false);
    m.initializeAppliedFunctions();
    EXPECT_TRUE(m.picks().empty());
    EXPECT_EQ(m.currentStep(), 0);
    EXPECT_TRUE(m.storedFunctions().isEmpty());
    EXPECT_EQ(m.workingFile().campioni(), original);
    EXPECT_TRUE(m.isFFTToCompute());
    EXPECT_EQ(m.velocityLaw().constant, QStringLiteral("1700"));
    EXPECT_EQ(m.functionsListFileName(), home.file(QStringLiteral("chain.ZULfun")));
    // newFunctionsList forgets the list name.
    m.newFunctionsList();
    EXPECT_TRUE(m.functionsListFileName().isEmpty());
}

TEST_F(ZulAnalysisTest, AFullHistoryRefusesTheTwentyFirstStep) {
    auto &m = open();
    // Twenty steps with every filter off fill the history.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(m.applyFilters(false, false, false, 0, 0, 0, 0));
    dialogs.clear();
    EXPECT_FALSE(m.applyIagc(50));
    EXPECT_FALSE(m.applyFilters(true, false, false, 50, 4, 0, 0));
    EXPECT_FALSE(m.applyPicks());
    // Each of the three refusals shows the same box, and none moves the step past 20.
    EXPECT_EQ(dialogs.messageTexts(), QStringList(3, QStringLiteral("I can't apply new functions.")));
    EXPECT_EQ(m.currentStep(), 20);
    // Undo frees the twentieth place; a new IAGC takes it, so twenty steps remain with IAGC last.
    m.undo();
    EXPECT_TRUE(m.applyIagc(50));
    EXPECT_EQ(m.storedFunctions().size(), 20);
    EXPECT_EQ(m.storedFunctions().last(), QStringLiteral("IAGC"));
}

// ---- Function lists -------------------------------------------------------------------------

TEST_F(ZulAnalysisTest, AChainSavedAndOpenedInAFreshAnalysisIsTheSame) {
    // A fixed clock makes the name proposed for a first save predictable; the source is unset at
    // the end so it does not outlast this test.
    Clock::setSource([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    auto &m = open();
    EXPECT_FALSE(m.isChangedFunctionsListFile()); // an empty chain asks nothing
    ASSERT_TRUE(m.applyFilters(true, true, true, 60, 4, 8, 2));
    ASSERT_TRUE(m.applyIagc(150));
    m.addNewPick(0.21, QStringLiteral("1600"), true, 1.0);
    m.addNewPick(0.42, QStringLiteral("2100;\r\n"), false, 1.0);
    m.addNewPick(0.05, QString(), true, 1.0);
    ASSERT_TRUE(m.applyPicks());
    ASSERT_TRUE(m.applyVelocity(2, 0, 1200, 2600));
    ASSERT_TRUE(m.applyFilters(false, true, false, 0, 0, 5, 1));
    EXPECT_TRUE(m.isChangedFunctionsListFile());

    // A list saved for the first time gets a date-time name in the recording's folder.
    dialogs.answerFile(QString()); // cancelled: nothing written
    // A cancelled save dialog returns false and leaves the analysis without a list name.
    EXPECT_FALSE(m.saveFunctionsListFile());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, testsupport::ShownDialog::SaveFile);
    EXPECT_TRUE(m.functionsListFileName().isEmpty());
    testsupport::WriteTargets targets(home.path());
    // A path with non-ASCII characters checks that the list is written and opened under such a
    // name.
    const QString list = targets.nonAsciiFile(QStringLiteral(".ZULfun"));
    dialogs.answerFile(list);
    ASSERT_TRUE(m.saveFunctionsListFile());
    EXPECT_EQ(m.functionsListFileName(), list);
    EXPECT_FALSE(m.isChangedFunctionsListFile());
    const QByteArray bytes = readAll(list);
    // The file holds exactly the chain's text in CP1252.
    EXPECT_EQ(bytes, Vb::toCp1252(m.appliedFunctions()));
    // Picks are written sorted by time, and "2100;\r\n" is stripped to 2100.
    EXPECT_TRUE(bytes.contains("Picks; .05;; 1; .21;1600; 1; .42;2100; 0\r\n")) << bytes.toStdString();

    auto &fresh = open();
    fresh.addNewPick(0.7, QString(), true, 1.0); // removed by the open, though the list has picks
    dialogs.answerFile(list);
    // Opening replays the saved list from the original data, so samples, reflected recording,
    // picks and law must all match the analysis that saved it.
    ASSERT_TRUE(fresh.openFunctionsList());
    EXPECT_EQ(fresh.functionsListFileName(), list);
    EXPECT_EQ(Vb::toCp1252(fresh.appliedFunctions()), bytes);
    EXPECT_EQ(fresh.workingFile().campioni(), m.workingFile().campioni());
    EXPECT_EQ(fresh.positiveFile().campioni(), m.positiveFile().campioni());
    ASSERT_EQ(fresh.picks().size(), m.picks().size());
    for (size_t i = 0; i < m.picks().size(); ++i) {
        EXPECT_EQ(fresh.picks()[i].valueOfTime(), m.picks()[i].valueOfTime());
        EXPECT_EQ(fresh.picks()[i].velocity(), m.picks()[i].velocity());
        EXPECT_EQ(fresh.picks()[i].isPickOnPositiveWaveform(), m.picks()[i].isPickOnPositiveWaveform());
    }
    // The Velocity line's constant of 0 shows in the constant box as "0".
    EXPECT_EQ(fresh.velocityLaw(), (ZulAnalysis::VelocityLaw{2, QStringLiteral("0"), QStringLiteral("1200"),
                                                             QStringLiteral("2600")}));
    // An opened list counts as unchanged until a step is undone.
    EXPECT_FALSE(fresh.isChangedFunctionsListFile());
    fresh.undo();
    EXPECT_TRUE(fresh.isChangedFunctionsListFile());

    // The proposed name of a first save.
    auto &third = open();
    ASSERT_TRUE(third.applyIagc(30));
    dialogs.clear();
    dialogs.answerFile(QString());
    third.saveFunctionsListFile();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The proposed name is built from the clock's date and time, in the recording's folder, with
    // the .ZULfun extension.
    EXPECT_EQ(dialogs.shown()[0].defaultText, home.file(QStringLiteral("2024-03-05_14-07-09.ZULfun")));
    Clock::setSource(nullptr);
}

TEST_F(ZulAnalysisTest, AFailedListWriteShowsTheFileErrorAndKeepsTheName) {
    auto &m = open();
    // The list is first saved as kept.ZULfun with one IAGC step; a second IAGC then makes it
    // changed.
    ASSERT_TRUE(m.applyIagc(100));
    const QString list = home.file(QStringLiteral("kept.ZULfun"));
    dialogs.answerFile(list);
    ASSERT_TRUE(m.saveFunctionsListFile());
    ASSERT_TRUE(m.applyIagc(70));

    testsupport::WriteTargets targets(home.path());
    // WriteTargets supplies a folder that cannot be written, so saving under it fails.
    const QString blocked = targets.blockedFolder() + QStringLiteral("/x.ZULfun");
    dialogs.clear();
    dialogs.answerFile(blocked);
    EXPECT_FALSE(m.saveFunctionsListFile());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    // The one box names the folder that could not be written.
    EXPECT_TRUE(dialogs.messageTexts()[0].contains(QFileInfo(blocked).path()));
    // The failed save keeps the earlier name and file contents, and the chain still counts as
    // changed.
    EXPECT_EQ(m.functionsListFileName(), list);
    EXPECT_EQ(readAll(list), QByteArray("IAGC; 100\r\n"));
    EXPECT_TRUE(m.isChangedFunctionsListFile());

    // An unreadable list changes nothing.
    m.addNewPick(0.3, QString(), true, 1.0);
    dialogs.clear();
    dialogs.answerFile(home.file(QStringLiteral("missing.ZULfun")));
    // A missing list shows one box and leaves both steps and the pick in place.
    EXPECT_FALSE(m.openFunctionsList());
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(m.currentStep(), 2);
    EXPECT_EQ(m.picks().size(), 1u);
}

TEST_F(ZulAnalysisTest, AListOfNothingUsableIsNamedAndLeavesStepsAndPicksAsTheyWere) {
    // Each line is refused while the list is read: an IAGC window of 1e300, filter orders of 40000
    // and 1e12, and cut-offs too small for the design.
    const char *lines[] = {"IAGC;1e300", "Filters;1;0;0;100;40000;5;2", "Filters;1;0;0;100;4;5;1e12",
                           "Filters;1;1;1;1e-300;1;1e-300;1", "Filters;1;0;0;1e-9;21;0;0"};
    // Every line is tried in English and in Italian, each on a new analysis holding one IAGC step
    // and one pick.
    for (int language : {0, 1})
        for (const char *line : lines) {
            SCOPED_TRACE(std::string(line) + (language == 1 ? " (Italian)" : " (English)"));
            auto &m = open(language);
            ASSERT_TRUE(m.applyIagc(200));
            m.addNewPick(0.3, QStringLiteral("1500"), true, 1.0);
            const SampleTable before = m.workingFile().campioni();
            const QString list = home.file(QStringLiteral("bad.ZULfun"));
            writeAll(list, QByteArray(line) + "\r\n");
            dialogs.clear();
            dialogs.answerFile(list);
            EXPECT_FALSE(m.openFunctionsList());
            // The one box names the refused line, and no box is a run-time error.
            EXPECT_EQ(dialogs.messageTexts(), QStringList{refused({line}, language)});
            for (const auto &box : dialogs.shown())
                EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")));
            // A list with nothing usable changes no step, sample or pick and does not become the
            // current list.
            EXPECT_EQ(m.appliedFunctions(), QStringLiteral("IAGC; 200\r\n"));
            EXPECT_EQ(m.workingFile().campioni(), before);
            ASSERT_EQ(m.picks().size(), 1u);
            EXPECT_EQ(m.picks()[0].valueOfTime(), 0.3);
            EXPECT_TRUE(m.functionsListFileName().isEmpty());
        }
}

TEST_F(ZulAnalysisTest, AListWithSomeRefusedLinesRunsTheOthersAndNamesTheRefused) {
    // In Italian, one refused line is named while the other runs; opening starts from the original
    // data, so the pick is gone, and the list becomes the current one.
    auto &m = open(1);
    m.addNewPick(0.3, QStringLiteral("1500"), true, 1.0);
    const QString list = home.file(QStringLiteral("mixed.ZULfun"));
    writeAll(list, "IAGC;1e300\r\nIAGC; 120\r\n");
    dialogs.clear();
    dialogs.answerFile(list);
    EXPECT_TRUE(m.openFunctionsList());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{refused({"IAGC;1e300"}, 1)});
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("IAGC; 120\r\n"));
    EXPECT_TRUE(m.picks().empty()); // the open starts from the original data
    EXPECT_EQ(m.functionsListFileName(), list);
}

TEST_F(ZulAnalysisTest, AListLongerThanTheChainOpensWithOneBoxNamingTheLinesNotApplied) {
    // The box that names the lines after the twenty functions the chain takes.
    const auto beyond = [](const char *line, int lines, int language) {
        QStringList text{language == 1
                             ? QStringLiteral("Queste righe della lista funzioni vanno oltre le 20 "
                                              "funzioni applicabili e non sono state applicate:")
                             : QStringLiteral("These lines of the functions list go beyond the 20 "
                                              "functions that can be applied and were not applied:")};
        text << QStringList(10, QLatin1String(line));
        text << (language == 1 ? QStringLiteral("... e altre %1 righe.")
                               : QStringLiteral("... and %1 more lines."))
                    .arg(lines - 20 - 10);
        return text.join(QStringLiteral("\r\n"));
    };
    struct Case {
        const char *line;
        int lines;
        QString applied; // the chain's text afterwards
        int redraws;     // the views are redrawn once for the open and once per change of a step
    } cases[] = {
        {"IAGC;0.1", 300, QStringLiteral("IAGC; .1\r\n").repeated(20), 1 + 20},
        {"IAGC;0.1", 3000, QStringLiteral("IAGC; .1\r\n").repeated(20), 1 + 20},
        // Each "Picks" line replaces the step of the one before (its removal and
        // its new step each a change): the chain never fills, yet twenty
        // functions are all a list applies.
        {"Picks; .25;1800; 1", 300, QStringLiteral("Picks; .25;1800; 1\r\n"), 1 + 1 + 19 * 2},
    };
    // Each case is tried in both languages on a new analysis, and exactly one box, titled for the
    // functions list, may appear.
    for (const Case &c : cases)
        for (int language : {0, 1}) {
            SCOPED_TRACE(
                QStringLiteral("%1 x %2, language %3").arg(c.lines).arg(c.line).arg(language).toStdString());
            auto &m = open(language);
            const QString list = home.file(QStringLiteral("long.ZULfun"));
            writeAll(list, (QByteArray(c.line) + "\r\n").repeated(c.lines));
            // Redraws are counted as samplesChanged signals emitted during the open.
            QSignalSpy redraws(&m, &ZulAnalysis::samplesChanged);
            dialogs.clear();
            dialogs.answerFile(list);
            ASSERT_TRUE(m.openFunctionsList());
            const QStringList shown = dialogs.messageTexts();
            ASSERT_EQ(shown.size(), 1)
                << shown.size() << " boxes, the first: " << shown.value(0).left(200).toStdString();
            EXPECT_EQ(shown[0], beyond(c.line, c.lines, language));
            EXPECT_EQ(dialogs.shown().back().title,
                      language == 1 ? QStringLiteral("Lista funzioni") : QStringLiteral("Functions list"));
            EXPECT_EQ(m.appliedFunctions(), c.applied);
            EXPECT_EQ(redraws.count(), c.redraws);
            EXPECT_EQ(m.functionsListFileName(), list);
        }
    // A full chain undoes step by step as one applied by hand.
    auto &m = open();
    const QString list = home.file(QStringLiteral("long.ZULfun"));
    writeAll(list, QByteArray("IAGC;0.1\r\n").repeated(25));
    dialogs.answerFile(list);
    ASSERT_TRUE(m.openFunctionsList());
    ASSERT_EQ(m.currentStep(), 20);
    dialogs.clear();
    EXPECT_EQ(m.undo(), 19);
    EXPECT_TRUE(m.applyIagc(0.1));
    EXPECT_EQ(m.currentStep(), 20);
    EXPECT_TRUE(dialogs.shown().empty());
}

// ---- Closing --------------------------------------------------------------------------------

TEST_F(ZulAnalysisTest, ClosingAsksAboutAChangedListAndWritesTheLaw) {
    // Closing asks this question only when the chain changed, and writes the velocity law whenever
    // the window may close.
    const QString question = QStringLiteral("The applied functions are changed.\r\nDo you want save them?");
    const QString list = home.file(QStringLiteral("close.ZULfun"));
    struct Case {
        const char *name;
        bool changed;
        int answer;
        QString file; // the save dialog's answer
        bool closes;
        bool saved;
    } cases[] = {
        {"unchanged: no question", false, 0, {}, true, false},
        {"cancel keeps the window and writes nothing", true, Dialogs::vbCancel, {}, false, false},
        {"no closes without saving", true, Dialogs::vbNo, {}, true, false},
        {"yes saves", true, Dialogs::vbYes, list, true, true},
        {"yes with the dialog cancelled still closes", true, Dialogs::vbYes, {}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed first, so their existence after queryClose shows what this case
        // wrote.
        QFile::remove(list);
        QFile::remove(ZulAnalysis::velocityFileName());
        auto &m = open();
        if (c.changed) {
            // One IAGC step makes the chain changed.
            ASSERT_TRUE(m.applyIagc(40));
        }
        m.setVelocityLaw({3, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        dialogs.clear();
        // Answers are queued before queryClose: the question's answer, then for Yes the save
        // dialog's file, where an empty name means cancelled.
        if (c.answer) {
            dialogs.answerMessage(c.answer);
            if (c.answer == Dialogs::vbYes)
                dialogs.answerFile(c.file);
        }
        EXPECT_EQ(m.queryClose(), c.closes);
        if (c.changed) {
            ASSERT_FALSE(dialogs.shown().empty());
            EXPECT_EQ(dialogs.shown()[0].text, question);
            EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Save"));
            // Only the low four bits are compared, so the button set is checked whatever icon flag
            // comes with it.
            EXPECT_EQ(dialogs.shown()[0].buttons & 0xF, Dialogs::vbYesNoCancel);
        } else {
            EXPECT_TRUE(dialogs.shown().empty());
        }
        EXPECT_EQ(QFileInfo::exists(list), c.saved);
        // The velocity file is written exactly when closing goes ahead, so Cancel leaves none.
        EXPECT_EQ(QFileInfo::exists(ZulAnalysis::velocityFileName()), c.closes);
    }

    // A law that cannot be written shows the file error and still closes.
    auto &m = open();
    // With a folder where the law's file goes, closing shows the file error and still returns
    // true; the folder is removed afterwards.
    blockWith(ZulAnalysis::velocityFileName());
    dialogs.clear();
    EXPECT_TRUE(m.queryClose());
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
    QDir(ZulAnalysis::velocityFileName()).removeRecursively();
}
