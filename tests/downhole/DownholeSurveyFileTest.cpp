// The wizard's survey file and the operations on its recording list: the
// writer against a golden file, round trips (also under a locale that writes
// "," as its decimal separator), the reading rules, damaged values, sorting,
// filtering, depth texts, the depth sequence with its guards and the shots
// still to do.
#include "DownholeFixture.h"

#include "ClassConfiguration.h"
#include "ModuleDownhole.h"

#include <QFile>
#include <QLocale>
#include <clocale>
#include <cmath>
#include <limits>

#ifndef DOWNHOLE_TEST_DATA
#error "DOWNHOLE_TEST_DATA must name the folder of the golden files"
#endif

namespace {

using namespace ModuleDownhole;

// Builds an entry with the given depth, type, file and channel; -1 leaves the channel unchosen.
DownholeEntry entry(double depth, int16_t type, const QString &file = {}, int16_t channel = -1) {
    auto e = std::make_shared<ClassFileDownhole>();
    e->depth = depth;
    e->shotType = type;
    e->fileName = file;
    e->setHorizontalChannel(channel);
    return e;
}

// The survey that the golden file holds.
DownholeSurvey goldenSurvey() {
    DownholeSurvey s;
    s.configuration = std::make_shared<ClassConfiguration>();
    ClassConfiguration &c = *s.configuration;
    c.setShotCoordinateX(QStringLiteral("1.5"));
    c.setShotCoordinateY(QStringLiteral("0"));
    // Coordinates are kept as text, so "-0" and, below, "0,5" must come back unchanged.
    c.setShotCoordinateZ(QStringLiteral("-0"));
    // Line breaks in values are written as blanks: CR and LF each become one, so this label reads
    // back as "Pozzo è  nord" and "Hori\nzontal.orv" as "Hori zontal.orv".
    c.setMemoLabel(QStringLiteral("Pozzo è\r\nnord"));
    c.setSamplingLen(0.5);
    c.setAutomaticOffsetApplied(true);
    c.setNoiseMonitor(false);
    c.setSps(2000);
    c.setStartFromPc(false);
    auto ch1 = std::make_shared<classChannelOrvano>();
    ch1->init(1, true, 5, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("-2.5"), {}, 0, {});
    auto ch2 = std::make_shared<classChannelOrvano>();
    ch2->init(2, false, 0, QStringLiteral("0,5"), QStringLiteral("1"), QStringLiteral("-2.5"), {}, 0, {});
    c.addChannel(ch1);
    c.addChannel(ch2);
    s.maximumDepth = 2.5;
    s.step = 0.1;
    s.orderDownTop = true;
    s.fileNameV = QStringLiteral("Vertical.orv");
    s.fileNameH = QStringLiteral("Hori\nzontal.orv");
    s.elaborationInvertAndSum = true;
    s.elaborationDone = false;
    // 0.1 + 0.2 gives 0.30000000000000004, not 0.3, so the round trip proves depths are written
    // with every bit.
    s.listFiles = {entry(0.1 + 0.2, 0, QStringLiteral("a.orv")), entry(2.5, 1, QStringLiteral("b è.orv"), 3),
                   entry(12.25, 2, QStringLiteral("c.orv"), 2)};
    return s;
}

QString goldenPath() {
    // The macro is a string literal, so the two pieces join into one path at compile time.
    return QStringLiteral(DOWNHOLE_TEST_DATA "/wizard_survey_v1.cdh");
}

class DownholeSurveyFileTest : public DownholeFixture {
protected:
    // Reads the survey file and expects the given result, printing the reader's problem text when
    // it differs.
    DownholeSurvey load(SurveyLoad expected = SurveyLoad::Ok) {
        DownholeSurvey s;
        QString problem;
        EXPECT_EQ(loadDownholeList(surveyFile(), s, &problem), expected) << problem.toStdString();
        return s;
    }
    void writeRaw(const char *text) {
        ASSERT_TRUE(TextFile::writeText(surveyFile(), QString::fromUtf8(text)));
    }
};

TEST_F(DownholeSurveyFileTest, TheWriterGivesTheGoldenFile) {
    ASSERT_TRUE(saveDownholeList(goldenSurvey(), surveyFile()));
    QByteArray written;
    QByteArray golden;
    ASSERT_TRUE(TextFile::readBytes(surveyFile(), written));
    ASSERT_TRUE(TextFile::readBytes(goldenPath(), golden)) << goldenPath().toStdString();
    EXPECT_EQ(written, golden) << written.toStdString();
    // Line breaks inside values became blanks: every line is a key, a section or the end.
    EXPECT_FALSE(written.contains("\r\nnord")) << "a value started a line of its own";
}

// An empty survey writes 13 lines ending with "Start from pc=", then 9 lines starting with
// "DownholeParameters". Because the last line also ends with CR LF, splitting gives one extra
// empty string.
TEST_F(DownholeSurveyFileTest, ASurveyWithoutChannelsOrRecordingsGoesStraightToItsParameters) {
    DownholeSurvey s;
    s.configuration = std::make_shared<ClassConfiguration>();
    ASSERT_TRUE(saveDownholeList(s, surveyFile()));
    const QStringList lines = surveyText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 13 + 9 + 1); // the last line ends with CR LF too
    EXPECT_TRUE(lines[12].startsWith(QStringLiteral("Start from pc=")));
    EXPECT_EQ(lines[13], QStringLiteral("DownholeParameters"));
    EXPECT_EQ(lines.back(), QString());
}

TEST_F(DownholeSurveyFileTest, EveryValueSurvivesASaveAndReopen) {
    const DownholeSurvey saved = goldenSurvey();
    // ASSERT inside the lambda only leaves the lambda, so the second round trip still runs after a
    // failed first one.
    auto roundTrip = [&] {
        ASSERT_TRUE(saveDownholeList(saved, surveyFile()));
        const DownholeSurvey back = load();
        EXPECT_EQ(back.workFolder, survey() + QLatin1Char('/'));
        EXPECT_EQ(back.fileName, QStringLiteral("survey.cdh"));
        const ClassConfiguration &c = *back.configuration;
        EXPECT_EQ(c.shotCoordinateX(), QStringLiteral("1.5"));
        EXPECT_EQ(c.shotCoordinateZ(), QStringLiteral("-0"));
        EXPECT_EQ(c.memoLabel(), QStringLiteral("Pozzo è  nord"));
        EXPECT_EQ(c.samplingLen(), 0.5);
        EXPECT_TRUE(c.automaticOffsetApplied());
        EXPECT_FALSE(c.noiseMonitor());
        EXPECT_EQ(c.sps(), 2000);
        ASSERT_EQ(c.getNumberOfChannels(), 2);
        EXPECT_EQ(c.getChannel(2)->coordinateX(), QStringLiteral("0,5"));
        EXPECT_EQ(c.getChannel(1)->gain(), 5);
        EXPECT_EQ(c.getChannel(2)->id(), 2);
        EXPECT_FALSE(c.getChannel(2)->enabling());
        EXPECT_EQ(back.maximumDepth, 2.5);
        EXPECT_EQ(back.step, 0.1);
        EXPECT_TRUE(back.orderDownTop);
        EXPECT_TRUE(back.elaborationInvertAndSum);
        EXPECT_FALSE(back.elaborationDone);
        EXPECT_EQ(back.fileNameV, QStringLiteral("Vertical.orv"));
        EXPECT_EQ(back.fileNameH, QStringLiteral("Hori zontal.orv"));
        ASSERT_EQ(back.listFiles.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(back.listFiles[i]->depth, saved.listFiles[i]->depth) << i; // bit for bit
            EXPECT_EQ(back.listFiles[i]->shotType, saved.listFiles[i]->shotType);
            EXPECT_EQ(back.listFiles[i]->fileName, saved.listFiles[i]->fileName);
            EXPECT_EQ(back.listFiles[i]->horizontalChannel(), saved.listFiles[i]->horizontalChannel());
        }
    };
    roundTrip();
    // Under a locale whose decimal separator is ",", both Qt's and the C library's.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    for (const char *name : {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;
    roundTrip();
    // Depth texts keep "." under that locale as well.
    EXPECT_EQ(getDepthString(12.5), QStringLiteral(" 12.5"));
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
}

TEST_F(DownholeSurveyFileTest, AFullyRecordedSurveyReopensWithNothingToDo) {
    // 76 depths of 0.4 m down to 30 m: every sum must reopen as the same depth.
    DownholeSurvey s = goldenSurvey();
    // Depths from 0 to 30 m in steps of 0.4 give 30 / 0.4 + 1 = 76, three shots each: 228 entries.
    // They are built by repeated sums, so each carries its own rounding.
    s.maximumDepth = 30;
    s.step = 0.4;
    s.orderDownTop = false;
    s.listFiles = getMissingShots(s.maximumDepth, s.step, s.orderDownTop, {});
    ASSERT_EQ(s.listFiles.size(), 76u * 3);
    ASSERT_TRUE(saveDownholeList(s, surveyFile()));
    const DownholeSurvey back = load();
    EXPECT_TRUE(getMissingShots(back.maximumDepth, back.step, back.orderDownTop, back.listFiles).empty());
    // A depth as an older writer rounded it (15 significant digits) still counts.
    s.listFiles = {entry(0.30000000000000004, 0), entry(0.3, 1), entry(0.3000004, 2)};
    const DownholeList missing = getMissingShots(0.3, 0.1, false, s.listFiles);
    for (const DownholeEntry &e : missing)
        EXPECT_FALSE(isSameDepth(e->depth, 0.3)) << e->depth << " type " << e->shotType;
}

TEST_F(DownholeSurveyFileTest, ValuesAreReadByTheReadingRules) {
    // The "Version=7" before "File cdh" is not the file's version. The block walks through the
    // reading rules: first occurrence wins, a leading blank is skipped, text after the number is
    // dropped, "," ends the number, any nonzero value is true, a key ends at its first "=", and a
    // line without a key is ignored.
    writeRaw("Version=7\r\nFile cdh\r\nVersion=1\r\n"
             "Label=first\r\nLabel=second\r\nLen= .5\r\nSps= 2000\r\nAutomatic offset=0\r\n"
             "Step=2,5\r\nMaximum depth= 10 m\r\nOrder Down-Top=1\r\nElaboration done=-3\r\n"
             "File V=a=b.orv\r\nno key here\r\n"
             "ChannelClass\r\nGain=4\r\nId=3\r\nEnabling=1\r\nCoordinate z=-1\r\n"
             "ChannelClass\r\nId=9\r\n"
             "FileDownHoleClass\r\nDepth=5\r\nShot type=1\r\nFile name=x.orv\r\nSelected channel=-1\r\n"
             "FileDownHoleClass\r\nDepth=6.5\r\nShot type=2.5\r\n"
             "FileDownHoleClass\r\nShot type=1.5\r\nSelected channel=3\r\nSelected channel=4\r\n");
    const DownholeSurvey s = load();
    EXPECT_EQ(s.configuration->memoLabel(), QStringLiteral("first")); // first occurrence wins
    EXPECT_EQ(s.configuration->samplingLen(), 0.5);
    EXPECT_EQ(s.configuration->sps(), 2000);
    EXPECT_FALSE(s.configuration->automaticOffsetApplied());
    EXPECT_FALSE(s.configuration->noiseMonitor()); // missing: False, not a new configuration's value
    EXPECT_EQ(s.step, 2.0);                        // "," is no decimal separator
    EXPECT_EQ(s.maximumDepth, 10.0);
    EXPECT_TRUE(s.orderDownTop);
    EXPECT_TRUE(s.elaborationDone);
    EXPECT_FALSE(s.elaborationInvertAndSum);
    EXPECT_EQ(s.fileNameV, QStringLiteral("b.orv").prepend(QStringLiteral("a="))); // after the first "="
    EXPECT_EQ(s.fileNameH, QString());
    ASSERT_EQ(s.configuration->getNumberOfChannels(), 2);
    EXPECT_EQ(s.configuration->getChannel(1)->gain(), 4);
    EXPECT_EQ(s.configuration->getChannel(1)->coordinateZ(), QStringLiteral("-1"));
    // A block's keys come only from that block: the second channel has no gain of its own.
    EXPECT_EQ(s.configuration->getChannel(2)->gain(), 0);
    EXPECT_EQ(s.configuration->getChannel(2)->id(), 9);
    const struct {
        double depth;
        int16_t type;
        const char *file;
        int16_t channel;
    } expected[] = {{5, 1, "x.orv", -1}, {6.5, 2, "", 0}, {0, 2, "", 3}};
    ASSERT_EQ(s.listFiles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.listFiles[i]->depth, expected[i].depth) << i;
        EXPECT_EQ(s.listFiles[i]->shotType, expected[i].type) << i; // halves to even
        EXPECT_EQ(s.listFiles[i]->fileName, QString::fromUtf8(expected[i].file)) << i;
        EXPECT_EQ(s.listFiles[i]->horizontalChannel(), expected[i].channel) << i; // missing: 0
    }
}

TEST_F(DownholeSurveyFileTest, FilesThatAreNoWizardSurveyOrAreDamagedAreTold) {
    const struct {
        const char *text;
        SurveyLoad load;
    } cases[] = {
        {"[INIZIO]\r\nFile=a.orv\r\nVersion=1\r\n[FINE]\r\n", SurveyLoad::NotWizard},
        {"File cdh\r\nVersion=0\r\n", SurveyLoad::NotWizard},
        {"", SurveyLoad::NotWizard},
        {"File cdh\r\nVersion=1\r\n", SurveyLoad::Ok},
        {"File cdh\r\nVersion=70000\r\n", SurveyLoad::Damaged},
        {"File cdh\r\nVersion=1\r\nChannelClass\r\nGain=40000\r\n", SurveyLoad::Damaged},
        {"File cdh\r\nVersion=1\r\nChannelClass\r\nId=-32769\r\n", SurveyLoad::Damaged},
        {"File cdh\r\nVersion=1\r\nFileDownHoleClass\r\nSelected channel=1e9\r\n", SurveyLoad::Damaged},
        {"File cdh\r\nVersion=1\r\nFileDownHoleClass\r\nShot type=99999\r\n", SurveyLoad::Damaged},
        {"File cdh\r\nVersion=1\r\nSps=1e12\r\n", SurveyLoad::Damaged},
        {"File cdh\r\nVersion=1\r\nFileDownHoleClass\r\nSelected channel=32767\r\n", SurveyLoad::Ok},
    };
    for (const auto &c : cases) {
        writeRaw(c.text);
        DownholeSurvey s;
        QString problem;
        EXPECT_EQ(loadDownholeList(surveyFile(), s, &problem), c.load) << c.text;
        EXPECT_EQ(problem.isEmpty(), c.load != SurveyLoad::Damaged) << c.text;
        ASSERT_TRUE(s.configuration);
    }
    // The damaged value reads as a new entry's: no channel chosen.
    writeRaw("File cdh\r\nVersion=1\r\nFileDownHoleClass\r\nDepth=3\r\nSelected channel=40000\r\n");
    const DownholeSurvey s = load(SurveyLoad::Damaged);
    ASSERT_EQ(s.listFiles.size(), 1u);
    EXPECT_EQ(s.listFiles[0]->horizontalChannel(), -1);
    EXPECT_EQ(s.listFiles[0]->depth, 3.0);
    DownholeSurvey missing;
    // A file that does not exist is no wizard survey and leaves an empty configuration and no
    // entries.
    EXPECT_EQ(loadDownholeList(in(QStringLiteral("none.cdh")), missing), SurveyLoad::NotWizard);
    EXPECT_EQ(missing.configuration->getNumberOfChannels(), 0);
    EXPECT_TRUE(missing.listFiles.empty());
}

TEST_F(DownholeSurveyFileTest, EntriesWhoseBlockCannotBeReadAreWrittenBackAsTheyWere) {
    // Six recordings, d_P_0 .. d_R_1; each case damages the text around one of them.
    DownholeSurvey six = goldenSurvey();
    six.listFiles.clear();
    const QStringList names = {"d_P_0.orv", "d_L_0.orv", "d_R_0.orv", "d_P_1.orv", "d_L_1.orv", "d_R_1.orv"};
    for (int i = 0; i < names.size(); ++i)
        six.listFiles.push_back(entry(i / 3, static_cast<int16_t>(i % 3), names[i], i % 3 ? 2 : -1));
    const QString manyAccents(2000000, QChar(0xE9));
    const QString marker = QStringLiteral("FileDownHoleClass\r\nVersion=1\r\nDepth=%1\r\nShot type=%2\r\n"
                                          "File name=%3\r\n");
    const struct {
        const char *name;
        QString damagedOf; // the marker line of the block of this recording becomes...
        QString into;
    } cases[] = {
        {"marker with a letter more", "d_R_0.orv", "FileDownHoleClassX"},
        {"marker followed by 2,000,000 accents", "d_R_0.orv", "FileDownHoleClass" + manyAccents},
        {"first block's marker", "d_P_0.orv", "FileDownHoleClassX"},
        {"last block's marker", "d_R_1.orv", "FileDownHoleClas"},
        {"marker line lost", "d_L_1.orv", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saveDownholeList(six, surveyFile()));
        QString text = surveyText();
        const int at = names.indexOf(c.damagedOf);
        // The block as the writer lays it out. For d_L_1.orv, at = 4 gives "Depth=1" and "Shot
        // type=1".
        const QString block = marker.arg(at / 3).arg(at % 3).arg(c.damagedOf);
        ASSERT_EQ(text.count(block), 1);
        // Only the marker line is swapped for the damaged line, or dropped when `into` is null;
        // the rest of the block stays.
        text.replace(block, (c.into.isNull() ? QString() : c.into + QStringLiteral("\r\n")) +
                                block.mid(QStringLiteral("FileDownHoleClass\r\n").size()));
        ASSERT_TRUE(TextFile::writeText(surveyFile(), text));

        // The other five read as they were.
        DownholeSurvey back = load();
        QStringList read;
        for (const DownholeEntry &e : back.listFiles)
            read << e->fileName;
        QStringList others = names;
        others.removeAll(c.damagedOf);
        EXPECT_EQ(read, others);
        for (const DownholeEntry &e : back.listFiles)
            EXPECT_EQ(e->horizontalChannel(), e->shotType ? 2 : -1) << e->fileName.toStdString();

        // Saved again (as every step does with what it read), the file still
        // holds every recording and the damaged lines as they were.
        ASSERT_TRUE(saveDownholeList(back, surveyFile()));
        const QString after = surveyText();
        for (const QString &name : names)
            EXPECT_EQ(after.count(QStringLiteral("\r\nFile name=") + name + QStringLiteral("\r\n")), 1)
                << name.toStdString();
        if (!c.into.isEmpty()) {
            EXPECT_TRUE(after.contains(QStringLiteral("\r\n") + c.into + QStringLiteral("\r\n")));
        }
        EXPECT_EQ(after.count(QStringLiteral("ChannelClass\r\n")), 2);
        // And read again, the same.
        DownholeSurvey again = load();
        EXPECT_EQ(again.listFiles.size(), 5u);
        ASSERT_TRUE(saveDownholeList(again, surveyFile()));
        EXPECT_EQ(surveyText(), after);
    }
}

TEST_F(DownholeSurveyFileTest, ASurveyCutInsideItsLastEntryKeepsThatEntryAsItWas) {
    // The golden survey's last entry is c.orv, a right S shot at 12.25 m.
    ASSERT_TRUE(saveDownholeList(goldenSurvey(), surveyFile()));
    QByteArray whole;
    ASSERT_TRUE(TextFile::readBytes(surveyFile(), whole));
    // Offsets into the saved bytes: `block` is where the last entry's marker starts
    // ("FileDownHoleClass" is 17 characters plus CR LF, so +19 is its next line), and `name` is
    // where its "File name=c.orv" line starts.
    const qsizetype block = whole.lastIndexOf("FileDownHoleClass\r\n");
    const qsizetype name = whole.lastIndexOf("\r\nFile name=c.orv\r\n") + 2;
    ASSERT_GT(block, 0);
    ASSERT_GT(name, block);
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"inside its section line", whole.left(block + 10)},
        {"after its section line, before the line break", whole.left(block + 17)},
        {"after its section line", whole.left(block + 19)},
        {"inside its version line", whole.left(block + 23)},
        {"after its depth", whole.left(whole.indexOf("Shot type=", block))},
        {"after its shot type, before the line break", whole.left(name - 2)},
        {"inside the line break after its shot type", whole.left(name - 1)},
        {"after its shot type", whole.left(name)},
        {"after its shot type and an empty line", whole.left(name) + "\r\n"},
        {"inside its name's key", whole.left(name + 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TextFile::writeBytes(surveyFile(), c.text));
        // The cut entry names no recording: it is no entry, the others are read as they were.
        DownholeSurvey back = load();
        QStringList read;
        for (const DownholeEntry &e : back.listFiles)
            read << e->fileName;
        EXPECT_EQ(read, (QStringList{"a.orv", "b è.orv"}));
        // The lost entry is kept as one run of unread lines; its line number, counted from 1, is
        // the marker's: the CR LF count before `block`, plus one.
        EXPECT_EQ(back.unreadLines.size(), 1u);
        if (!back.unreadLines.empty())
            EXPECT_EQ(back.unreadLines[0].line, whole.left(block).count("\r\n") + 1);
        // Written back (twice), the file is the one that was read, byte for byte.
        for (int save = 0; save < 2; ++save) {
            ASSERT_TRUE(saveDownholeList(back, surveyFile()));
            QByteArray after;
            ASSERT_TRUE(TextFile::readBytes(surveyFile(), after));
            // Compared as Latin-1 text, one character a byte: a difference shows as text.
            EXPECT_EQ(QString::fromLatin1(after), QString::fromLatin1(c.text));
            back = load();
        }
    }
}

// Lines that cannot be read end the file when written back, taking any channel block among them
// along; what reads as a channel must stay the same after each write.
TEST_F(DownholeSurveyFileTest, ASurveyWrittenBackReadsTheSameEveryTime) {
    // Each step writes back what it read; a value or a line that moved would be
    // lost or doubled a little more at every step.
    const struct {
        const char *name;
        const char *text;
        int channels;
        const char *kept; // the lines that cannot be read, which the file ends with
    } cases[] = {
        {"a channel among the lines of an entry that cannot be read",
         "File cdh\r\nVersion=1\r\nChannelClass\r\nId=1\r\nFileDownHoleClass\r\nDepth=1\r\nDepth=2\r\n"
         "ChannelClass\r\nId=2\r\n",
         1, "\r\nDepth=2\r\nChannelClass\r\nId=2\r\n"},
        {"a channel among recording lines before the first entry",
         "File cdh\r\nVersion=1\r\nDepth=1\r\nChannelClass\r\nId=2\r\nFileDownHoleClass\r\n"
         "File name=a.orv\r\n",
         0, "\r\nDepth=1\r\nChannelClass\r\nId=2\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.text);
        DownholeSurvey first = load();
        EXPECT_EQ(first.configuration->getNumberOfChannels(), c.channels);
        ASSERT_TRUE(saveDownholeList(first, surveyFile()));
        const QString once = surveyText();
        // The lines that could not be read are still there, as they were, once.
        EXPECT_TRUE(once.endsWith(QString::fromLatin1(c.kept))) << once.toStdString();
        EXPECT_EQ(once.count(QStringLiteral("\r\nId=2\r\n")), 1);
        DownholeSurvey second = load();
        EXPECT_EQ(second.configuration->getNumberOfChannels(), c.channels);
        ASSERT_TRUE(saveDownholeList(second, surveyFile()));
        EXPECT_EQ(surveyText(), once);
    }
}

TEST_F(DownholeSurveyFileTest, ANumberBeyondEveryDoubleIsNamedAndWrittenBackAsZero) {
    // No number holds these: each is named as the survey's damage and reads as
    // 0, which is what the survey written back then says, every time.
    const QString nines(400, QLatin1Char('9'));
    const struct {
        const char *name;
        QString text;
        QString problem;
    } cases[] = {
        {"an entry's depth with an exponent too large",
         QStringLiteral("File cdh\r\nVersion=1\r\nFileDownHoleClass\r\nVersion=1\r\nDepth=1e999\r\n"
                        "Shot type=1\r\nFile name=a.orv\r\nSelected channel=2\r\n"),
         QStringLiteral("Depth=1e999")},
        {"an entry's depth of 400 digits",
         QStringLiteral("File cdh\r\nVersion=1\r\nFileDownHoleClass\r\nVersion=1\r\nDepth=0") + nines +
             QStringLiteral("e") + nines + QStringLiteral("\r\nShot type=1\r\nFile name=a.orv\r\n"),
         QStringLiteral("Depth=0") + nines + QStringLiteral("e") + nines},
        {"the sampling length",
         QStringLiteral(
             "File cdh\r\nVersion=1\r\nConfigurationClass\r\nVersion=1\r\nLen=-1e309\r\nSps=1000\r\n"),
         QStringLiteral("Len=-1e309")},
        {"the maximum depth",
         QStringLiteral("File cdh\r\nVersion=1\r\nDownholeParameters\r\nVersion=1\r\nMaximum depth=1e400\r\n"
                        "Step=1\r\n"),
         QStringLiteral("Maximum depth=1e400")},
        {"the step, behind a damaged channel",
         QStringLiteral("File cdh\r\nVersion=1\r\nChannelClass\r\nGain=40000\r\nDownholeParameters\r\n"
                        "Version=1\r\nMaximum depth=10\r\nStep=-1e999\r\n"),
         QStringLiteral("Gain=40000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TextFile::writeText(surveyFile(), c.text));
        DownholeSurvey first;
        QString problem;
        EXPECT_EQ(loadDownholeList(surveyFile(), first, &problem), SurveyLoad::Damaged);
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(std::isfinite(first.maximumDepth) && std::isfinite(first.step));
        EXPECT_TRUE(std::isfinite(first.configuration->samplingLen()));
        for (const auto &entry : first.listFiles)
            EXPECT_EQ(entry->depth, 0.0);
        ASSERT_TRUE(saveDownholeList(first, surveyFile()));
        const QString once = surveyText();
        EXPECT_FALSE(once.contains(QStringLiteral("inf"))) << once.toStdString();
        DownholeSurvey second = load();
        ASSERT_TRUE(saveDownholeList(second, surveyFile()));
        EXPECT_EQ(surveyText(), once);
    }
}

TEST_F(DownholeSurveyFileTest, AFailedWriteLeavesTheOldFileAndNamesThePath) {
    ASSERT_TRUE(saveDownholeList(goldenSurvey(), surveyFile()));
    const QString before = surveyText();
    QString error;
    // The target's folder does not exist, so writing fails with the path in the error and the
    // existing survey file stays as it was.
    const QString target = in(QStringLiteral("no folder/survey.cdh"));
    EXPECT_FALSE(saveDownholeList(goldenSurvey(), target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no folder"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(surveyText(), before);
}

TEST_F(DownholeSurveyFileTest, TheListIsSortedByDepthThenTypeThenName) {
    const struct {
        std::vector<std::tuple<double, int16_t, const char *>> in;
        std::vector<std::tuple<double, int16_t, const char *>> out;
    } cases[] = {
        {{{10, 2, ""}, {5, 1, ""}, {10, 0, ""}}, {{5, 1, ""}, {10, 0, ""}, {10, 2, ""}}},
        {{{1, 1, "b"}, {1, 1, "B"}, {1, 1, "a"}}, {{1, 1, "B"}, {1, 1, "a"}, {1, 1, "b"}}},
        {{{3, 0, "x"}}, {{3, 0, "x"}}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        DownholeList list;
        for (const auto &[d, t, f] : c.in)
            list.push_back(entry(d, t, QString::fromUtf8(f)));
        sortListFiles(list);
        ASSERT_EQ(list.size(), c.out.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->depth, std::get<0>(c.out[i]));
            EXPECT_EQ(list[i]->shotType, std::get<1>(c.out[i]));
            EXPECT_EQ(list[i]->fileName, QString::fromUtf8(std::get<2>(c.out[i])));
        }
    }
}

TEST_F(DownholeSurveyFileTest, EntriesByTypeAreSharedAndDepthTextsHaveOneDecimal) {
    const DownholeList list = {entry(1, 0), entry(1, 1), entry(2, 1)};
    const DownholeList left = getListByShotType(list, 1);
    ASSERT_EQ(left.size(), 2u);
    // Entries are shared, not copied: the filtered list holds the same objects.
    EXPECT_EQ(left[0].get(), list[1].get());
    EXPECT_TRUE(getListByShotType(list, 2).empty());
    const struct {
        double depth;
        const char *text;
    } depths[] = {{0, " 00.0"},    {5, " 05.0"},    {12.25, " 12.3"},
                  {12.5, " 12.5"}, {100, " 100.0"}, {0.05, " 00.1"}};
    for (const auto &d : depths)
        EXPECT_EQ(getDepthString(d.depth), QString::fromUtf8(d.text)) << d.depth;
    EXPECT_EQ(shotTypeText(1, 1), QStringLiteral("S-Sinistra"));
    EXPECT_EQ(shotTypeText(2, 0), QStringLiteral("S-Right"));
    // Shot type 3 has no text.
    EXPECT_EQ(shotTypeText(3, 0), QString());
}

QString depthsOf(const DownholeList &list) {
    QStringList s;
    for (const DownholeEntry &e : list)
        s << depthText(e->depth) + QLatin1Char('/') + QString::number(e->shotType);
    return s.join(QLatin1Char(' '));
}

TEST_F(DownholeSurveyFileTest, MissingShotsComeInShootingOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double maximum, step;
        bool downTop;
        DownholeList recorded;
        // Down-top starts at the maximum and steps down: 5 with step 2 gives 5, 3, 1 and never
        // reaches 0.
        const char *depths; // of the P shots, each followed by its left and right S
        size_t count;
    } cases[] = {
        {10, 2, false, {}, "0 2 4 6 8 10", 18},
        {10, 2, true, {}, "10 8 6 4 2 0", 18},
        {5, 2, false, {}, "0 2 4", 9},
        {5, 2, true, {}, "5 3 1", 9},
        {10, 3, false, {}, "0 3 6 9", 12},
        {10, 3, true, {}, "10 7 4 1", 12},
        {0, 1, false, {}, "0", 3},
        {-1, 1, false, {}, "", 0},
        // Recorded shots leave the list; another depth does not count; a second one changes nothing.
        {2,
         1,
         false,
         {entry(1, 1), entry(1.01, 0), entry(1, 1), entry(0, 0), entry(0, 1), entry(0, 2)},
         "1 2",
         5},
        // Sequences that cannot be listed give nothing.
        {10, 0, false, {}, "", 0},
        {10, -1, false, {}, "", 0},
        {10, nan, false, {}, "", 0},
        {nan, 1, false, {}, "", 0},
        {inf, 1, false, {}, "", 0},
        {10, inf, false, {}, "", 0},
        {1e9, 1e-3, true, {}, "", 0},
        {99999, 1, false, {}, nullptr, 300000},
    };
    for (const auto &c : cases) {
        const DownholeList missing = getMissingShots(c.maximum, c.step, c.downTop, c.recorded);
        EXPECT_EQ(missing.size(), c.count) << c.maximum << " / " << c.step;
        if (!c.depths)
            continue;
        QStringList expected;
        for (const QString &d : QString::fromUtf8(c.depths).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            for (int t = 0; t < 3; ++t)
                expected << d + QLatin1Char('/') + QString::number(t);
        QStringList got = depthsOf(missing).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The recorded case replaces the plain expected order with the five shots that remain.
        if (!c.recorded.empty()) // recorded ones taken out of the expected order
            expected = QStringList{"1/0", "1/2", "2/0", "2/1", "2/2"};
        EXPECT_EQ(got, expected) << c.maximum << " / " << c.step;
        // Missing shots come as fresh entries: no file and no channel.
        for (const DownholeEntry &e : missing) {
            EXPECT_TRUE(e->fileName.isEmpty());
            EXPECT_EQ(e->horizontalChannel(), -1);
        }
    }
    EXPECT_TRUE(isDepthSequenceValid(99999, 1));
    // 99999 with step 1 has 100000 depths and is accepted, while 100000 has 100001 and is refused.
    EXPECT_FALSE(isDepthSequenceValid(100000, 1));
    // 0.1 added three times gives 0.30000000000000004, past 0.3, so only 0, 0.1 and 0.2 are
    // listed.
    EXPECT_EQ(depthSequence(0.3, 0.1, false).size(), 3u); // the sums: 0.30000000000000004 is past 0.3
}

TEST_F(DownholeSurveyFileTest, ChannelsAreChosenWhenEverySShotHasOneAboveOne) {
    const struct {
        DownholeList list;
        bool selected;
    } cases[] = {
        {{}, true},
        {{entry(0, 0), entry(1, 0, {}, -1)}, true},
        {{entry(0, 1, {}, 2), entry(0, 2, {}, 5)}, true},
        {{entry(0, 1, {}, 2), entry(0, 2, {}, 1)}, false},
        {{entry(0, 1, {}, 0)}, false},
        {{entry(0, 2, {}, -1)}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(areSelectedTheChannels(cases[i].list), cases[i].selected) << i;
}

} // namespace
