// The survey check (every outcome from a small survey of its own), taking
// earlier recordings into a survey, summing repeated shots, and the processing
// items of a shot type.
#include "DownholeFixture.h"

#include "ClassicSurvey.h"
#include "ClassicSurveyCommands.h"

#include <QFile>

namespace {

class ClassicSurveyCommandsTest : public DownholeFixture {
protected:
    // P, D and S at each depth, each its own recording.
    void completeSurvey(const QStringList &depths) {
        std::vector<QStringList> records;
        for (const QString &d : depths)
            for (const char *shot : {"P", "D", "S"}) {
                const QString name = QStringLiteral("%1_%2.orv").arg(d, shot);
                write(in(name));
                records.push_back(rec(d, shot, name));
            }
        writeSurvey(records);
    }
};

struct CheckCase {
    const char *name;
    std::function<void(ClassicSurveyCommandsTest &)> setUp;
    bool ok;
    QString title;
    QString message;
    QString remembered;
};

// Each case rewrites the survey, runs Check in English and compares its result, the depth it
// leaves in its out parameter and the single critical dialog, if any.
TEST_F(ClassicSurveyCommandsTest, CheckOutcomes) {
    const QString notPossible = "DownHole processing not possible.";
    const QString check = "Check DownHole";
    // Fields: name, records, result, dialog title, message, depth left behind. "5", "05.0" and
    // "5.0" count as one depth; the depth left is the last enabled record's text ("5.0" in the
    // first case, " 7.5 " with its spaces though the message trims them), and empty when undefined
    // values stop the check. Undefined depth or shot fails only in an enabled record, while a
    // disabled record still fails when its recording can't be read; with nothing enabled Check
    // passes.
    std::vector<std::tuple<const char *, std::vector<QStringList>, bool, QString, QString, QString>> cases{
        {"complete",
         {rec("5", "P", "p.orv"), rec("05.0", "D", "d.orv"), rec("5.0", "S", "s.orv")},
         true,
         "",
         "",
         "5.0"},
        {"undefined",
         {rec("5", "P", "p.orv"), rec("????", "????????", "d.orv")},
         false,
         notPossible,
         "Some files have indefinited parameter.",
         ""},
        {"undefined but disabled",
         {rec("5", "P", "p.orv"), rec("5", "D", "d.orv"), rec("5", "S", "s.orv"),
          rec("????", "????????", "x.orv", "No")},
         true,
         "",
         "",
         "5"},
        {"no right",
         {rec("5", "P", "p.orv"), rec("5", "S", "s.orv")},
         false,
         check,
         "Shot S-RIGHT missing for depth 5",
         "5"},
        {"no S at all",
         {rec(" 7.5 ", "P", "p.orv")},
         false,
         check,
         "Shot S-RIGHT missing for depth 7.5",
         " 7.5 "},
        {"no P",
         {rec("5", "D", "d.orv"), rec("5", "S", "s.orv")},
         false,
         check,
         "Shot P missing for depth 5",
         "5"},
        {"no left",
         {rec("5", "P", "p.orv"), rec("5", "D", "d.orv")},
         false,
         check,
         "Shot S-LEFT missing for depth 5",
         "5"},
        {"all disabled", {rec("5", "P", "p.orv", "No")}, true, "", "", ""},
        {"disabled and unreadable",
         {rec("5", "P", "p.orv"), rec("5", "D", "d.orv"), rec("5", "S", "s.orv"),
          rec("6", "P", "gone.orv", "No")},
         false,
         notPossible,
         "Error on reading of a or more file/s.",
         "5"},
        {"outside the folder",
         {rec("5", "P", "p.orv"), rec("5", "D", "d.orv"), rec("5", "S", "../s.orv")},
         false,
         notPossible,
         "Error on reading of a or more file/s.",
         "5"},
        {"incompatible",
         {rec("5", "P", "p.orv"), rec("5", "D", "d.orv"), rec("5", "S", "other.orv")},
         false,
         "DownHole",
         "The settings are not compatible.\r\nSPS, time or number of channels of are different.",
         "5"},
    };
    // Recordings shared by every case; other.orv differs only in its sample rate, which is what
    // makes "incompatible" fail.
    write(in("p.orv"));
    write(in("d.orv"));
    write(in("s.orv"));
    write(in("x.orv"));
    write(in("other.orv"), {.sps = 2000});
    // Puts an s.orv outside the survey folder, so "outside the folder" is refused for its name and
    // not for a missing file.
    QFile::copy(in("s.orv"), home.file("s.orv"));
    for (const auto &[name, records, ok, title, message, remembered] : cases) {
        writeSurvey(records);
        dialogs.clear();
        // Fresh for each case, so the depth compared can only come from Check.
        QString depth;
        EXPECT_EQ(ClassicSurveyCommands::Check(surveyFile(), 0, depth), ok) << name;
        EXPECT_EQ(depth, remembered) << name;
        if (message.isEmpty()) {
            EXPECT_TRUE(dialogs.shown().empty()) << name;
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u) << name;
            EXPECT_EQ(dialogs.shown()[0].text, message) << name;
            EXPECT_EQ(dialogs.shown()[0].title, title) << name;
            // Every refusal is shown as a critical message.
            EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbCritical) << name;
        }
    }
    // No survey file, or one without records: false and nothing said.
    QString depth;
    dialogs.clear();
    // A missing survey and one with no records both fail without a message.
    EXPECT_FALSE(ClassicSurveyCommands::Check(in("new.cdh"), 0, depth));
    ASSERT_TRUE(TextFile::writeText(in("empty.cdh"), ""));
    EXPECT_FALSE(ClassicSurveyCommands::Check(in("empty.cdh"), 0, depth));
    EXPECT_TRUE(dialogs.shown().empty());
    // Italian.
    writeSurvey({rec("5", "P", "p.orv"), rec("5", "S", "s.orv")});
    // Language 1 gives the Italian title and text for a missing right shot.
    EXPECT_FALSE(ClassicSurveyCommands::Check(surveyFile(), 1, depth));
    EXPECT_EQ(dialogs.shown().back().text, "Battuta DESTRA mancante per la profondità 5");
    EXPECT_EQ(dialogs.shown().back().title, "Controllo DownHole");
}

TEST_F(ClassicSurveyCommandsTest, AddTakesMatchingRecordingsIntoTheSurveyFolder) {
    const QString elsewhere = home.file("elsewhere");
    QDir().mkpath(elsewhere);
    // first.orv lies outside the survey folder, second.orv already inside it, odd.orv has 2
    // channels, and the second.orv made elsewhere has another base, so its content clashes with
    // the one inside.
    const QString first = write(QDir(elsewhere).filePath("first.orv"));
    const QString second = write(in("second.orv"));
    const QString odd = write(QDir(elsewhere).filePath("odd.orv"), {.channels = 2});
    const QString clash = write(QDir(elsewhere).filePath("second.orv"), {.base = 9});
    // The first recording creates the survey; the others must match it.
    EXPECT_EQ(ClassicSurveyCommands::addRecordings(surveyFile(),
                                                   {first, second, odd, clash, home.file("none.orv")}, 0),
              2);
    // Recordings from elsewhere are copied into the survey folder; the refused one is not.
    EXPECT_TRUE(QFile::exists(in("first.orv")));
    EXPECT_FALSE(QFile::exists(in("odd.orv")));
    // One message per refused recording in input order: odd.orv incompatible, the clashing
    // second.orv kept out, and the missing none.orv reported as incompatible too; the count 2 is
    // first and second.
    EXPECT_EQ(dialogs.messageTexts(),
              (QStringList{
                  "The settings are not compatible.\r\nSPS, time or number of channels of are different.",
                  "The file second.orv already exists in the folder " + survey() +
                      " with another content: it is not replaced.",
                  "The settings are not compatible.\r\nSPS, time or number of channels of are different."}));
    EXPECT_EQ(surveyText(),
              "[INIZIO]\r\nProfondita=????\r\nBattuta=????????\r\nFile=first.orv\r\nAbilitato=Si\r\n"
              "Canale=0\r\n[FINE]\r\n[INIZIO]\r\nProfondita=????\r\nBattuta=????????\r\n"
              "File=second.orv\r\nAbilitato=Si\r\nCanale=0\r\n[FINE]\r\n");
    // Into a survey that has records: held against its first recording, those
    // that match are appended in their order.
    const QString before = surveyText();
    dialogs.clear();
    const QString third = write(QDir(elsewhere).filePath("third.orv"));
    const QString fourth = write(QDir(elsewhere).filePath("fourth.orv"));
    // Language 1: the refusal of odd.orv comes in Italian, and the count 2 is third and fourth.
    EXPECT_EQ(ClassicSurveyCommands::addRecordings(surveyFile(), {third, odd, fourth}, 1), 2);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"I parametri non sono compatibili.\r\n"
                                                  "Frequenza, durata o numero di canali sono differenti."});
    EXPECT_EQ(surveyText(),
              before + "[INIZIO]\r\nProfondita=????\r\nBattuta=????????\r\nFile=third.orv\r\n"
                       "Abilitato=Si\r\nCanale=0\r\n[FINE]\r\n[INIZIO]\r\nProfondita=????\r\n"
                       "Battuta=????????\r\nFile=fourth.orv\r\nAbilitato=Si\r\nCanale=0\r\n[FINE]\r\n");
}

TEST_F(ClassicSurveyCommandsTest, RepeatedShotsAreSummedOnce) {
    // Bases 1, 2 and 3 keep the P recordings apart in the sum.
    write(in("p1.orv"), {.base = 1});
    write(in("p2.orv"), {.base = 2});
    write(in("p3.orv"), {.base = 3});
    write(in("d.orv"));
    // 5 and 5.04 are one depth to 0.1 m; 5.1 is another. p2 is named twice.
    writeSurvey({rec("5", "P", "p1.orv"), rec("5.04", "P", "p2.orv"), rec("5.1", "P", "p3.orv"),
                 rec("5", "D", "d.orv"), rec("9", "P", "p2.orv", "No")});
    // Groups the P shots at 5 and 5.04 (p1, p2), leaves p3 and the single D alone, and ignores the
    // disabled p2 record at depth 9.
    ASSERT_TRUE(ClassicSurveyCommands::sumRepeatedShots(surveyFile(), 0));
    const auto records = ClassicSurvey::readRecords(surveyFile());
    // The five records plus one sum.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].enabled, "No");
    EXPECT_EQ(records[1].enabled, "No");
    EXPECT_EQ(records[2].enabled, "Si");
    EXPECT_EQ(records[3].enabled, "Si");
    // The sum takes the shot and depth text of its group's first record, "5".
    EXPECT_EQ(records[5].shot, "P");
    EXPECT_EQ(records[5].depth, "5");
    EXPECT_TRUE(records[5].isEnabled());
    EXPECT_TRUE(records[5].file.contains("StckSm")) << records[5].file.toStdString();
    ClassFileOrvano sum;
    sum.setNome(in(records[5].file));
    ASSERT_TRUE(sum.leggi());
    // Channel 2 of p1 plus p2: it rises by 2 per sample.
    EXPECT_EQ(sum.getChannelSamples(2), (std::vector<int32_t>{4003, 4005, 4007, 4009}));
    // Run again: nothing repeated is left, nothing changes.
    const QString before = surveyText();
    // Disabled records don't count and the sum is alone at its depth, so nothing is summed again.
    ASSERT_TRUE(ClassicSurveyCommands::sumRepeatedShots(surveyFile(), 0));
    EXPECT_EQ(surveyText(), before);
}

TEST_F(ClassicSurveyCommandsTest, SumsMadeInOneSecondNeverReplaceOneAnother) {
    // A fixed clock makes both sums, the P and the D, fall within one second.
    testsupport::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    for (const char *name : {"p1.orv", "p2.orv", "d1.orv", "d2.orv"})
        write(in(name));
    writeSurvey(
        {rec("5", "P", "p1.orv"), rec("5", "P", "p2.orv"), rec("5", "D", "d1.orv"), rec("5", "D", "d2.orv")});
    ASSERT_TRUE(ClassicSurveyCommands::sumRepeatedShots(surveyFile(), 0));
    const auto records = ClassicSurvey::readRecords(surveyFile());
    ASSERT_EQ(records.size(), 6u);
    // The second name moves to the next second instead of replacing the first file.
    EXPECT_EQ(records[4].file, "2024-05-02_10-11-12_01000_00000_003_StckSm.orv");
    EXPECT_EQ(records[5].file, "2024-05-02_10-11-13_01000_00000_003_StckSm.orv");
    EXPECT_EQ(QDir(survey()).entryList({"*StckSm*"}).size(), 2);
}

TEST_F(ClassicSurveyCommandsTest, ARefusedStackChangesNothing) {
    write(in("p1.orv"));
    // A different sample rate makes the stacking refuse the pair.
    write(in("p2.orv"), {.sps = 500});
    writeSurvey({rec("5", "P", "p1.orv"), rec("5", "P", "p2.orv")});
    const QString before = surveyText();
    EXPECT_FALSE(ClassicSurveyCommands::sumRepeatedShots(surveyFile(), 0));
    EXPECT_EQ(surveyText(), before);
    EXPECT_FALSE(dialogs.shown().empty()); // the stacking said why
    EXPECT_EQ(QDir(survey()).entryList({"*StckSm*"}).size(), 0);
}

// A stack refused after another was made ends the summing with that sum stored.
TEST_F(ClassicSurveyCommandsTest, ASumMadeBeforeARefusedStackStays) {
    write(in("d1.orv"));
    write(in("d2.orv"));
    write(in("p1.orv"));
    // p2 differs in rate, so only the D pair can be stacked.
    write(in("p2.orv"), {.sps = 500});
    writeSurvey(
        {rec("5", "D", "d1.orv"), rec("5", "P", "p1.orv"), rec("5", "D", "d2.orv"), rec("5", "P", "p2.orv")});
    // False although the D sum was made.
    EXPECT_FALSE(ClassicSurveyCommands::sumRepeatedShots(surveyFile(), 0));
    const auto records = ClassicSurvey::readRecords(surveyFile());
    ASSERT_EQ(records.size(), 5u);
    QStringList enabled;
    for (const ShotRecord &r : records)
        enabled << r.enabled;
    // d1 and d2 disabled, the P records untouched, the D sum appended.
    EXPECT_EQ(enabled, (QStringList{"No", "Si", "No", "Si", "Si"}));
    EXPECT_EQ(records[4].shot, "D");
    EXPECT_EQ(QDir(survey()).entryList({"*StckSm*"}), QStringList{records[4].file});
}

TEST_F(ClassicSurveyCommandsTest, ItemsOfAShotType) {
    // Channel texts: a whole number, a half and text that is not a number; c.orv is disabled.
    const std::vector<ShotRecord> records{{"5", "P", "a.orv", "Si", "3"},
                                          {"6", "D", "b.orv", "Si", "2.5"},
                                          {"7", "D", "c.orv", "No", "2"},
                                          {"8", "D", "d.orv", "Si", "x"}};
    // The P item gets channel 1 though its record says 3, and its file name is the recording's
    // path in the survey folder.
    const auto p = ClassicSurveyCommands::itemsOf(records, "P", surveyFile());
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].channel, 1);
    EXPECT_EQ(p[0].fileName, in("a.orv"));
    const auto d = ClassicSurveyCommands::itemsOf(records, "D", surveyFile());
    // Only the enabled D records: "2.5" becomes 2 and "x" becomes 0.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].channel, 2); // halves to even
    EXPECT_EQ(d[1].channel, 0);
}

} // namespace
