// The wizard's step machine: where an opened survey goes on, the moves for
// every scripted answer of the steps, what the steps hand on to each other,
// and the result display's refusals.
#include "DownholeFixture.h"

#include "ClassConfiguration.h"
#include "DownholeWizard.h"
#include "ModuleDownhole.h"

#include <QFile>
#include <deque>
#include <map>

namespace {

using namespace ModuleDownhole;

// Builds one shot entry whose file name joins depth and type, so entry(1, 2) is named "1-2.orv". A
// channel of -1 leaves the horizontal channel unchosen.
DownholeEntry entry(double depth, int16_t type, int16_t channel = -1) {
    auto e = std::make_shared<ClassFileDownhole>();
    e->depth = depth;
    e->shotType = type;
    e->fileName = QStringLiteral("%1-%2.orv").arg(depth).arg(type);
    e->setHorizontalChannel(channel);
    return e;
}

// Lists three shots (types 0, 1 and 2) at every depth from 0 to maximum by step. Type 0 never gets
// a horizontal channel; the other types get channel. allShots(2, 1, 2) therefore gives nine
// entries, the last being type 2 at depth 2.
DownholeList allShots(double maximum, double step, int16_t channel) {
    DownholeList list;
    for (double d = 0; d <= maximum; d += step)
        for (int16_t t = 0; t < 3; ++t)
            list.push_back(entry(d, t, t == 0 ? -1 : channel));
    return list;
}

// Clears the channel of the last entry only, which for allShots is type 2 at the deepest depth.
DownholeList withOneUnchosen(DownholeList list) {
    list.back()->setHorizontalChannel(-1);
    return list;
}

// The step table is global, so it is reset both before and after each test to keep one test's
// hooks out of the next.
class DownholeWizardTest : public DownholeFixture {
protected:
    void SetUp() override {
        DownholeFixture::SetUp();
        downholeWizardSteps() = DownholeWizardSteps();
    }
    void TearDown() override {
        downholeWizardSteps() = DownholeWizardSteps();
        DownholeFixture::TearDown();
    }
    // With maximum depth 2 and step 1 the survey has depths 0, 1 and 2, so a complete list holds
    // nine shots.
    DownholeSurvey surveyWith(DownholeList list, bool done = false) {
        DownholeSurvey s;
        s.configuration = std::make_shared<ClassConfiguration>();
        s.workFolder = survey() + QLatin1Char('/');
        s.fileName = QStringLiteral("survey.cdh");
        s.maximumDepth = 2;
        s.step = 1;
        s.listFiles = std::move(list);
        s.elaborationDone = done;
        s.fileNameV = QStringLiteral("V.orv");
        s.fileNameH = QStringLiteral("H.orv");
        return s;
    }
    // Every step answers from its own script and records its visit.
    void script(std::map<int, std::deque<int16_t>> answers) {
        m_answers = std::move(answers);
        // step(code) builds a hook that ignores the survey and the language and returns the next
        // scripted answer for code. The hooks capture the fixture, so they read m_answers as it
        // stands when they run.
        auto step = [this](int code) { return [this, code](DownholeSurvey &, int) { return answer(code); }; };
        DownholeWizardSteps &s = downholeWizardSteps();
        s.configuration = step(kStepConfiguration);
        s.file = step(kStepFile);
        s.parameters = step(kStepParameters);
        s.shot = step(kStepShot);
        // The selection hook also takes view settings, so it is written out rather than built by
        // step.
        s.selection = [this](DownholeSurvey &, int, const DownholeViewSettings &) {
            return answer(kStepSelection);
        };
        s.processing = step(kStepProcessing);
        // The results hook records its visit and the file list it was handed; it gives no answer.
        s.showResults = [this](const QStringList &files, const QString &, int) {
            visits.push_back(kStepResults);
            shownResults = files;
        };
    }
    // Records the visit, then pops the step's next answer. An exhausted script fails the test and
    // answers 0, which the cases below treat as ending the wizard, so an unexpected extra visit
    // cannot loop forever.
    int16_t answer(int code) {
        visits.push_back(code);
        auto &queue = m_answers[code];
        if (queue.empty()) {
            ADD_FAILURE() << "step " << code << " has no answer left";
            return 0;
        }
        const int16_t a = queue.front();
        queue.pop_front();
        return a;
    }

    // Step codes in the order the wizard reached them during one run.
    std::vector<int> visits;
    QStringList shownResults;

private:
    // One answer queue per step code; a code missing from the map gets an empty queue on its first
    // use.
    std::map<int, std::deque<int16_t>> m_answers;
};

// No shots or one missing shot start at the shot step. An unchosen channel, including channel 1,
// starts at selection, and a complete list at processing. A finished survey asks whether to show
// the results: yes leads to the results and no to processing. A damaged file reports and starts at
// parameters; a file that is not a wizard survey reports and ends.
TEST_F(DownholeWizardTest, AnOpenedSurveyGoesOnWhereItsStateAllows) {
    const struct {
        const char *name;
        DownholeSurvey survey;
        SurveyLoad load;
        int question; // answer to the done question, 0 when none is asked
        int16_t start;
        int messages;
    } cases[] = {
        {"nothing recorded", surveyWith({}), SurveyLoad::Ok, 0, kStepShot, 0},
        {"one shot missing", surveyWith({entry(0, 0), entry(0, 1, 2), entry(0, 2, 2), entry(1, 0)}),
         SurveyLoad::Ok, 0, kStepShot, 0},
        {"a channel missing", surveyWith(withOneUnchosen(allShots(2, 1, 2))), SurveyLoad::Ok, 0,
         kStepSelection, 0},
        {"channel 1 is no choice", surveyWith(allShots(2, 1, 1)), SurveyLoad::Ok, 0, kStepSelection, 0},
        {"ready to process", surveyWith(allShots(2, 1, 3)), SurveyLoad::Ok, 0, kStepProcessing, 0},
        {"done, show", surveyWith(allShots(2, 1, 3), true), SurveyLoad::Ok, Dialogs::vbYes, kStepResults, 1},
        {"done, again", surveyWith(allShots(2, 1, 3), true), SurveyLoad::Ok, Dialogs::vbNo, kStepProcessing,
         1},
        {"damaged", surveyWith({}), SurveyLoad::Damaged, 0, kStepParameters, 1},
        {"no wizard survey", surveyWith({}), SurveyLoad::NotWizard, 0, kStepEnd, 1},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        // Only cases that expect the done question queue an answer for it.
        if (c.question)
            dialogs.answerMessage(c.question);
        EXPECT_EQ(startStepOf(c.survey, c.load, QStringLiteral("Gain=40000"), 0), c.start) << c.name;
        EXPECT_EQ(static_cast<int>(dialogs.shown().size()), c.messages) << c.name;
    }
    // Sequences that cannot be listed: said so, and the parameters step.
    for (const auto &[maximum, step] : std::vector<std::pair<double, double>>{{10, 0}, {10, -2}, {1e7, 1}}) {
        // A zero step, a negative step and a maximum of 1e7 at step 1 each give exactly one
        // message and the parameters step. The check runs in language 1, where the message must
        // contain "passo".
        DownholeSurvey s = surveyWith({});
        s.maximumDepth = maximum;
        s.step = step;
        dialogs.clear();
        EXPECT_EQ(startStepOf(s, SurveyLoad::Ok, {}, 1), kStepParameters) << maximum << "/" << step;
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("passo")));
    }
}

// In either language exactly one box is shown, with a fixed title and that language's text.
TEST_F(DownholeWizardTest, TheDoneQuestionIsAskedInTheUsersLanguage) {
    for (int language : {0, 1}) {
        dialogs.clear();
        dialogs.answerMessage(Dialogs::vbNo);
        startStepOf(surveyWith(allShots(2, 1, 3), true), SurveyLoad::Ok, {}, language);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const auto &box = dialogs.shown()[0];
        EXPECT_EQ(box.title, QStringLiteral("Downhole"));
        EXPECT_EQ(box.text, language == 0
                                ? QStringLiteral("The elaboration is done.\r\nYou can show the result "
                                                 "waveforms or re-elaborate the recordings.\r\nDo you "
                                                 "want show the result waveforms?")
                                : QStringLiteral("L'elaborazione è stata eseguita.\r\nPuoi vedere le "
                                                 "forme d'onda risultanti o ripetere l'elaborazione.\r\n"
                                                 "Vuoi vedere le forme d'onda risultanti?"));
        // Masking with 7 keeps only the button-set bits of the style, so any icon or
        // default-button flag on the box does not affect the check.
        EXPECT_EQ(box.buttons & 7, Dialogs::vbYesNo);
    }
}

// Step codes run 0 configuration, 1 file, 2 parameters, 3 shot, 4 selection, 5 processing and 6
// results; an answer of 1 moves forward, -1 moves back and 0 ends. In "back and forth", shot -1,
// parameters -1, file -1, configuration 1, file 1, parameters 1 and shot 0 give the visits 3, 2,
// 1, 0, 1, 2, 3.
TEST_F(DownholeWizardTest, TheStepsFollowTheirAnswers) {
    const struct {
        const char *name;
        int16_t start;
        std::map<int, std::deque<int16_t>> answers;
        std::vector<int> visits;
    } cases[] = {
        {"straight through",
         kStepConfiguration,
         {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}, {4, {1}}, {5, {1}}},
         {0, 1, 2, 3, 4, 5, 6}},
        {"cancel at the configuration", kStepConfiguration, {{0, {0}}}, {0}},
        {"back and forth",
         kStepShot,
         {{3, {-1, 0}}, {2, {-1, 1}}, {1, {-1, 1}}, {0, {1}}},
         {3, 2, 1, 0, 1, 2, 3}},
        {"exit at the shots", kStepShot, {{3, {0}}}, {3}},
        {"selection closed", kStepSelection, {{4, {0}}}, {4}},
        {"processing back to the selection", kStepProcessing, {{5, {-1, 1}}, {4, {1}}}, {5, 4, 5, 6}},
        {"straight to the results", kStepResults, {}, {6}},
        {"backward from the first step ends", kStepConfiguration, {{0, {-1}}}, {0}},
    };
    for (const auto &c : cases) {
        visits.clear();
        script(c.answers);
        DownholeSurvey s = surveyWith({});
        // Both result files exist, so the results step shows them rather than reporting them
        // missing.
        ASSERT_TRUE(TextFile::writeText(in(QStringLiteral("V.orv")), QStringLiteral("v")));
        ASSERT_TRUE(TextFile::writeText(in(QStringLiteral("H.orv")), QStringLiteral("h")));
        downholeWizard(c.start, 0, s, {});
        EXPECT_EQ(visits, c.visits) << c.name;
    }
    // nextStep on its own: going on from the results ends, an answer of 0 ends, and going backward
    // from the shot step gives the parameters step.
    EXPECT_EQ(nextStep(kStepResults, 1), kStepEnd);
    EXPECT_EQ(nextStep(kStepShot, 0), kStepEnd);
    EXPECT_EQ(nextStep(kStepShot, -1), kStepParameters);
}

// The file and parameters steps change the survey. The shot step must see those changes and the
// same configuration object. The selection step must see the entry the shot step added and the
// view settings passed to downholeWizard. Selection answers 0, which ends the run.
TEST_F(DownholeWizardTest, WhatAStepTakesBackReachesTheLaterSteps) {
    auto sameConfiguration = std::make_shared<ClassConfiguration>();
    DownholeWizardSteps &steps = downholeWizardSteps();
    std::vector<QString> seen;
    steps.file = [&](DownholeSurvey &s, int) -> int16_t {
        s.fileName = QStringLiteral("other.cdh");
        return 1;
    };
    steps.parameters = [&](DownholeSurvey &s, int) -> int16_t {
        s.maximumDepth = 4;
        s.step = 2;
        return 1;
    };
    steps.shot = [&](DownholeSurvey &s, int) -> int16_t {
        EXPECT_EQ(s.configuration.get(), sameConfiguration.get());
        // Records name, depth and step together, so the file and parameters changes read as
        // "other.cdh 4/2".
        seen.push_back(s.fileName + QStringLiteral(" %1/%2").arg(s.maximumDepth).arg(s.step));
        s.listFiles.push_back(entry(0, 0));
        return 1;
    };
    DownholeViewSettings given;
    steps.selection = [&](DownholeSurvey &s, int, const DownholeViewSettings &view) -> int16_t {
        given = view;
        seen.push_back(QString::number(s.listFiles.size()));
        return 0;
    };
    DownholeSurvey s = surveyWith({});
    s.configuration = sameConfiguration;
    // Starting at the file step skips configuration; the view values reach the selection hook as
    // channelsOnXAxis 1, rangeByChannel true and blackArea 3.
    downholeWizard(kStepFile, 1, s, {1, true, false, 3});
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("other.cdh 4/2"), QStringLiteral("1")}));
    EXPECT_EQ(given.channelsOnXAxis, 1);
    EXPECT_TRUE(given.rangeByChannel);
    EXPECT_EQ(given.blackArea, 3);
}

// The results step opens only files that exist in the work folder under names without folders.
// With both present, both open; with H missing, only V opens and one message is shown. An empty
// name, "..", a relative or absolute path, or a backslash refuses the pair with one message.
TEST_F(DownholeWizardTest, TheResultsOpenOnlyWhenTheyExistAndHaveBareNames) {
    script({});
    const struct {
        const char *v;
        const char *h;
        bool vExists;
        bool hExists;
        int shownFiles;
        int messages;
    } cases[] = {
        {"V.orv", "H.orv", true, true, 2, 0},      {"V.orv", "H.orv", true, false, 1, 1},
        {"V.orv", "H.orv", false, false, 0, 1},    {"", "H.orv", true, true, 0, 1},
        {"..", "H.orv", true, true, 0, 1},         {"V.orv", "../H.orv", true, true, 0, 1},
        {"V.orv", "/tmp/H.orv", true, true, 0, 1}, {"a\\V.orv", "H.orv", true, true, 0, 1},
    };
    for (const auto &c : cases) {
        // Each case starts with neither file present, then writes only the ones it lists.
        QFile::remove(in(QStringLiteral("V.orv")));
        QFile::remove(in(QStringLiteral("H.orv")));
        if (c.vExists)
            ASSERT_TRUE(TextFile::writeText(in(QStringLiteral("V.orv")), QStringLiteral("v")));
        if (c.hExists)
            ASSERT_TRUE(TextFile::writeText(in(QStringLiteral("H.orv")), QStringLiteral("h")));
        DownholeSurvey s = surveyWith({});
        s.fileNameV = QString::fromUtf8(c.v);
        s.fileNameH = QString::fromUtf8(c.h);
        shownResults.clear();
        visits.clear();
        dialogs.clear();
        downholeWizard(kStepResults, 0, s, {});
        EXPECT_EQ(shownResults.size(), c.shownFiles) << c.v << " " << c.h;
        EXPECT_EQ(static_cast<int>(dialogs.shown().size()), c.messages) << c.v << " " << c.h;
        // The results open as full paths in the work folder, V before H.
        if (c.shownFiles == 2)
            EXPECT_EQ(shownResults, (QStringList{in(QStringLiteral("V.orv")), in(QStringLiteral("H.orv"))}));
    }
}

TEST_F(DownholeWizardTest, OpeningASurveyFileRunsTheWizardFromItsStartStep) {
    // A saved survey with no shots opens at the shot step, whose scripted 0 ends the wizard.
    script({{kStepShot, {0}}, {kStepParameters, {0}}});
    DownholeSurvey s = surveyWith({});
    ASSERT_TRUE(saveDownholeList(s, surveyFile()));
    downholeOpen(surveyFile(), 0, true, false, false, 0);
    EXPECT_EQ(visits, std::vector<int>{kStepShot});
    // A survey whose step was lost: the parameters step, after saying so.
    s.step = 0;
    ASSERT_TRUE(saveDownholeList(s, surveyFile()));
    visits.clear();
    downholeOpen(surveyFile(), 0, true, false, false, 0);
    EXPECT_EQ(visits, std::vector<int>{kStepParameters});
    // dialogs is not cleared after the first opening, so this count of one also shows that the
    // first opening gave no message.
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// A survey of thirty thousand depths, every shot recorded but the last: it
// opens at the shot step, which is handed that one shot. Looking each depth's
// shots up through the whole list took minutes here.
TEST_F(DownholeWizardTest, ASurveyOfThousandsOfDepthsOpensAtItsOneMissingShot) {
    // Depths 0 to 29999 at step 1 give 90000 entries; pop_back drops the type-2 shot at the
    // deepest depth.
    constexpr int kDepths = 30000;
    DownholeSurvey s = surveyWith(allShots(kDepths - 1, 1, 2));
    s.maximumDepth = kDepths - 1;
    s.listFiles.pop_back();
    ASSERT_TRUE(saveDownholeList(s, surveyFile()));
    DownholeList missing;
    // The hook computes the missing shots itself from the loaded survey, then answers 0 to end the
    // wizard.
    downholeWizardSteps().shot = [&](DownholeSurvey &survey, int) -> int16_t {
        visits.push_back(kStepShot);
        missing = getMissingShots(survey.maximumDepth, survey.step, survey.orderDownTop, survey.listFiles);
        return 0;
    };
    downholeOpen(surveyFile(), 0, true, false, false, 0);
    EXPECT_EQ(visits, std::vector<int>{kStepShot});
    ASSERT_EQ(missing.size(), 1u);
    // 29999 is the depth whose last shot was dropped.
    EXPECT_EQ(missing[0]->depth, kDepths - 1.0);
    EXPECT_EQ(missing[0]->shotType, ClassFileDownhole::kShotRight);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DownholeWizardTest, AnEntryThatCannotBeReadIsNamedAtOpeningAndStaysInTheFile) {
    const struct {
        int language;
        const char *line;
    } languages[] = {{0, "line"}, {1, "riga"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        dialogs.clear();
        visits.clear();
        ASSERT_TRUE(saveDownholeList(surveyWith(allShots(2, 1, 2)), surveyFile()));
        QString text = surveyText();
        // The section line of "1-2.orv" (a right S shot at 1 m) is damaged.
        const QString block = QStringLiteral("FileDownHoleClass\r\nVersion=1\r\nDepth=1\r\nShot type=2\r\n");
        // The block must occur exactly once so that the replace damages only the type-2 entry at 1
        // m.
        ASSERT_EQ(text.count(block), 1);
        // block.mid(17) drops the 17 characters of "FileDownHoleClass", so the header becomes
        // "FileDownHoleClassX" and the rest of the entry stays unchanged.
        text.replace(block, QStringLiteral("FileDownHoleClassX") + block.mid(17));
        ASSERT_TRUE(TextFile::writeText(surveyFile(), text));
        // Lines are counted from 1: the CRLFs before the damaged header, plus one.
        const int damagedLine =
            static_cast<int>(
                text.left(text.indexOf(QStringLiteral("FileDownHoleClassX"))).count(QStringLiteral("\r\n"))) +
            1;
        // The shot step saves what it has, as it does after every attempt.
        DownholeWizardSteps &steps = downholeWizardSteps();
        size_t entries = 0;
        steps.shot = [&](DownholeSurvey &survey, int) -> int16_t {
            visits.push_back(kStepShot);
            entries = survey.listFiles.size();
            EXPECT_TRUE(saveDownholeList(survey, survey.fullFileName()));
            return 0;
        };
        downholeOpen(surveyFile(), l.language, true, false, false, 0);
        EXPECT_EQ(visits, std::vector<int>{kStepShot});
        // Eight of the nine entries load; the damaged one is left out of the list.
        EXPECT_EQ(entries, 8u);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const QString message = dialogs.shown()[0].text;
        // The message names the survey in native separators, then "line" or "riga" with the line
        // number and the entry's file name.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(surveyFile()))) << message.toStdString();
        EXPECT_TRUE(
            message.contains(QStringLiteral("%1 %2: 1-2.orv").arg(QLatin1String(l.line)).arg(damagedLine)))
            << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("cannot be read")), l.language == 0)
            << message.toStdString();
        // After the shot step saves, every original file name and the damaged header are still in
        // the file, so saving keeps what could not be read.
        const QString after = surveyText();
        for (const DownholeEntry &e : allShots(2, 1, 2))
            EXPECT_TRUE(
                after.contains(QStringLiteral("\r\nFile name=") + e->fileName + QStringLiteral("\r\n")))
                << e->fileName.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("\r\nFileDownHoleClassX\r\n")));
    }
}

TEST_F(DownholeWizardTest, AnEntryCutShortAtTheEndIsNamedAtOpeningAndCountsAsNotRecorded) {
    const struct {
        int language;
        const char *line;
    } languages[] = {{0, "line"}, {1, "riga"}};
    for (const auto &l : languages)
        for (const char *end : {"\r\n", ""}) {
            SCOPED_TRACE(testing::Message() << "language " << l.language << (*end ? "" : ", no line break"));
            dialogs.clear();
            visits.clear();
            // The file ends inside its last entry, a right S shot at 2 m, before its name.
            ASSERT_TRUE(saveDownholeList(surveyWith(allShots(2, 1, 2)), surveyFile()));
            QByteArray text;
            ASSERT_TRUE(TextFile::readBytes(surveyFile(), text));
            // The last entry's "File name=" line; the two bytes before it are the previous line's
            // CRLF.
            const qsizetype name = text.lastIndexOf("File name=2-2.orv");
            ASSERT_GT(name, 0);
            // Cutting at name - 2 drops the line break before the name and everything after it.
            // end then adds either a CRLF or nothing, giving the two cut forms.
            text = text.left(name - 2) + end;
            ASSERT_TRUE(TextFile::writeBytes(surveyFile(), text));
            // The cut entry's line is that of its header, the last "FileDownHoleClass" left in the
            // file.
            const int cutLine =
                static_cast<int>(text.left(text.lastIndexOf("FileDownHoleClass")).count("\r\n")) + 1;
            // The shot step saves what it has, as it does after every attempt.
            DownholeWizardSteps &steps = downholeWizardSteps();
            DownholeList missing;
            steps.shot = [&](DownholeSurvey &survey, int) -> int16_t {
                visits.push_back(kStepShot);
                missing =
                    getMissingShots(survey.maximumDepth, survey.step, survey.orderDownTop, survey.listFiles);
                EXPECT_TRUE(saveDownholeList(survey, survey.fullFileName()));
                return 0;
            };
            downholeOpen(surveyFile(), l.language, true, false, false, 0);
            EXPECT_EQ(visits, std::vector<int>{kStepShot});
            // Only the cut shot, type 2 at 2 m, counts as missing.
            EXPECT_EQ(missing.size(), 1u);
            if (!missing.empty()) {
                EXPECT_EQ(missing[0]->depth, 2.0);
                EXPECT_EQ(missing[0]->shotType, ClassFileDownhole::kShotRight);
            }
            EXPECT_EQ(dialogs.shown().size(), 1u);
            const QString message = dialogs.messageTexts().value(0);
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(surveyFile()))) << message.toStdString();
            EXPECT_TRUE(message.contains(
                QStringLiteral("%1 %2: Depth=2, Shot type=2\r\n").arg(QLatin1String(l.line)).arg(cutLine)))
                << message.toStdString();
            EXPECT_EQ(message.contains(QStringLiteral("cannot be read")), l.language == 0)
                << message.toStdString();
            QByteArray after;
            ASSERT_TRUE(TextFile::readBytes(surveyFile(), after));
            // The shot step's save must reproduce the cut file exactly, keeping the partial entry
            // and the presence or absence of the final line break.
            EXPECT_EQ(QString::fromLatin1(after), QString::fromLatin1(text)); // byte for byte
        }
}

} // namespace
