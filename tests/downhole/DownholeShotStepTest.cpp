// The wizard's shot step without its window: the next shot and the manual
// shot with the duplicate question's three answers, failed acquisitions,
// removal, the buttons offered, and the survey file after every attempt.
#include "DownholeFixture.h"

#include "ClassConfiguration.h"
#include "DownholeShotStep.h"
#include "ModuleDownhole.h"

#include <deque>

namespace {

using namespace ModuleDownhole;

// Each test gets three channels whose Z starts as "7", so any Z written by an acquisition is easy
// to see, plus a survey file named survey.cdh in the fixture's folder.
class DownholeShotStepTest : public DownholeFixture {
protected:
    void SetUp() override {
        DownholeFixture::SetUp();
        s.configuration = std::make_shared<ClassConfiguration>();
        for (int16_t id = 1; id <= 3; ++id) {
            auto c = std::make_shared<classChannelOrvano>();
            c->setId(id);
            c->setCoordinateZ(QStringLiteral("7"));
            s.configuration->addChannel(c);
        }
        s.workFolder = survey() + QLatin1Char('/');
        s.fileName = QStringLiteral("survey.cdh");
        s.maximumDepth = 2;
        s.step = 1;
    }
    DownholeShotStep::Services services() {
        DownholeShotStep::Services sv;
        // A fake acquisition. It records channel 1's Z at the moment of the call and checks the
        // folder, then takes the next planned outcome: a false at the front fails with an empty
        // name, anything else returns "recN.orv" numbered by made. Once the queue is empty, every
        // acquisition succeeds.
        sv.acquire = [this](ClassConfiguration &c, const QString &folder, int) -> QString {
            zs.push_back(c.getChannel(1)->coordinateZ());
            EXPECT_EQ(folder, s.workFolder);
            if (!acquisitions.empty() && !acquisitions.front()) {
                acquisitions.pop_front();
                return {};
            }
            if (!acquisitions.empty())
                acquisitions.pop_front();
            return folder + QStringLiteral("rec%1.orv").arg(++made);
        };
        sv.showRecording = [this](const QString &name, const QString &, int) { shown << name; };
        // Counts the duplicate questions and gives back the answer the case set.
        sv.askDuplicate = [this] {
            ++asked;
            return duplicateAnswer;
        };
        // Keeps the CR LF-joined names it was given; an empty stackResult stands for a stacking
        // that produced nothing.
        sv.stack = [this](const QString &names, const QString &, int) {
            stackedNames = names;
            return stackResult;
        };
        return sv;
    }
    // The survey file as the next open would read it.
    DownholeSurvey reread() {
        DownholeSurvey back;
        EXPECT_EQ(loadDownholeList(surveyFile(), back), SurveyLoad::Ok);
        return back;
    }
    static QStringList names(const DownholeList &list) {
        QStringList n;
        for (const DownholeEntry &e : list)
            n << QStringLiteral("%1/%2/%3").arg(depthText(e->depth)).arg(e->shotType).arg(e->fileName);
        return n;
    }

    DownholeSurvey s;
    std::deque<bool> acquisitions; // false: that acquisition fails
    int made = 0;
    QStringList zs, shown;
    int asked = 0;
    int duplicateAnswer = DownholeShotStep::NotAdd;
    QString stackResult = QStringLiteral("stacked.orv");
    QString stackedNames;
};

TEST_F(DownholeShotStepTest, TheNextShotIsRecordedAndTheSurveySavedEvenWhenItFails) {
    // Down-top from 2.5 with a 1 m step gives depths 2.5, 1.5 and 0.5, each with P, left S and
    // right S: 9 shots.
    s.maximumDepth = 2.5;
    s.orderDownTop = true;
    DownholeShotStep step(s, 0, services());
    ASSERT_EQ(step.missingShots().size(), 9u); // 2.5, 1.5, .5
    acquisitions = {true, false};
    EXPECT_TRUE(step.recordNext());
    // The acquisition already sees Z as "-2.5", the negated depth, and every channel keeps that
    // value in memory and in the saved file.
    EXPECT_EQ(zs.last(), QStringLiteral("-2.5"));
    EXPECT_EQ(s.configuration->getChannel(3)->coordinateZ(), QStringLiteral("-2.5"));
    EXPECT_EQ(names(s.listFiles), QStringList{QStringLiteral("2.5/0/rec1.orv")});
    EXPECT_EQ(shown, QStringList{s.workFolder + QStringLiteral("rec1.orv")});
    EXPECT_EQ(names(reread().listFiles), names(s.listFiles));
    EXPECT_EQ(reread().configuration->getChannel(2)->coordinateZ(), QStringLiteral("-2.5"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // One box per shot names the depth and the type, in English for language 0.
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Depth:  2.5\r\nType: P"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Downhole: Shot"));
    // A failed acquisition: nothing added, the same shot first, the file saved anyway.
    QFile::remove(surveyFile());
    EXPECT_FALSE(step.recordNext());
    EXPECT_EQ(s.listFiles.size(), 1u);
    // P at 2.5 is recorded, so after the failure the front of the missing list is still the left S
    // at 2.5.
    EXPECT_EQ(step.missingShots().front()->shotType, 1);
    EXPECT_EQ(step.missingShots().front()->depth, 2.5);
    EXPECT_EQ(names(reread().listFiles), names(s.listFiles));
    // The Italian box, and Z for a depth below one metre.
    DownholeSurvey small = s;
    small.listFiles.clear();
    small.maximumDepth = 0.5;
    DownholeShotStep italian(small, 1, services());
    EXPECT_EQ(italian.shotMessage(*italian.missingShots()[1]),
              QStringLiteral("Profondità:  .5\r\nTipo: S-Sinistra"));
    italian.recordNext();
    EXPECT_EQ(zs.last(), QStringLiteral("-.5"));
}

TEST_F(DownholeShotStepTest, TheButtonsFollowTheSurveysState) {
    const struct {
        const char *name;
        double maximum;
        int recorded;    // shots recorded in shooting order
        int16_t channel; // for every S recording
        bool backward, shoot, next, nextHighlighted;
    } cases[] = {
        {"new survey", 1, 0, -1, true, true, false, false},
        {"one recording", 1, 1, -1, false, true, false, false},
        {"all recorded, no channels", 1, 6, -1, false, false, true, true},
        {"all recorded, channels chosen", 1, 6, 3, false, false, true, false},
        {"maximum depth below 0", -1, 0, -1, true, false, true, false},
    };
    for (const auto &c : cases) {
        s.maximumDepth = c.maximum;
        // With maximum 1 and step 1 the shooting order holds depths 0 and 1 with three types each,
        // 6 shots; the first `recorded` of them get a file name, and their S entries get the
        // case's channel.
        s.listFiles = getMissingShots(c.maximum, 1, false, {});
        s.listFiles.resize(c.recorded);
        for (const DownholeEntry &e : s.listFiles) {
            e->fileName = QStringLiteral("x.orv");
            if (e->isShear())
                e->setHorizontalChannel(c.channel);
        }
        DownholeShotStep step(s, 0, services());
        // Going backward is offered only while nothing is recorded. Shooting stops when no shot is
        // missing, and Next is offered then and highlighted only while some S channel is still
        // unchosen. A maximum of -1 lists no shot at all.
        EXPECT_EQ(step.canGoBackward(), c.backward) << c.name;
        EXPECT_EQ(step.canShoot(), c.shoot) << c.name;
        EXPECT_EQ(step.canGoNext(), c.next) << c.name;
        EXPECT_EQ(step.isNextHighlighted(), c.nextHighlighted) << c.name;
    }
}

TEST_F(DownholeShotStepTest, ManualDepthsRunFromTheTopWhateverTheOrder) {
    s.maximumDepth = 10;
    s.step = 3;
    s.orderDownTop = true;
    DownholeShotStep step(s, 0, services());
    // Manual depths start at 0 and climb by the step, while the missing list for the same survey
    // runs down from 10 (10, 7, 4, 1).
    EXPECT_EQ(step.manualDepths(), (std::vector<double>{0, 3, 6, 9}));
    EXPECT_EQ(names(step.missingShots()).first(), QStringLiteral("10/0/"));
    EXPECT_TRUE(step.recordManual(getDepthString(6), 2));
    EXPECT_EQ(names(s.listFiles), QStringList{QStringLiteral("6/2/rec1.orv")});
    // A right S at 6 matches no depth of 10, 7, 4, 1, so all 4 × 3 = 12 shots are still missing.
    EXPECT_EQ(step.missingShots().size(), 12u); // 6 is no depth of the sequence
    EXPECT_EQ(names(reread().listFiles), names(s.listFiles));
    // A sequence that cannot be listed offers no depth.
    s.step = 0;
    DownholeShotStep refused(s, 0, services());
    EXPECT_TRUE(refused.manualDepths().empty());
    EXPECT_TRUE(refused.missingShots().empty());
}

// An existing P recording, old.orv, sits at depth 1. Recording P again at " 01.0" names the same
// depth despite the blank and the leading zero, so the first box always asks whether to go on.
TEST_F(DownholeShotStepTest, ASecondRecordingOfAShotAsksWhatToDo) {
    const struct {
        const char *name;
        int goOn; // answer to "Do you want continue?"
        int duplicate;
        QString stacked;
        bool acquired;
        QStringList list;
        bool askedDuplicate;
    } cases[] = {
        {"no", Dialogs::vbNo, 0, {}, false, {"1/0/old.orv"}, false},
        {"replace", Dialogs::vbYes, DownholeShotStep::Replace, {}, true, {"1/0/rec1.orv"}, true},
        {"keep both",
         Dialogs::vbYes,
         DownholeShotStep::KeepBoth,
         "stacked.orv",
         true,
         {"1/0/stacked.orv"},
         true},
        {"keep both refused", Dialogs::vbYes, DownholeShotStep::KeepBoth, "", true, {"1/0/old.orv"}, true},
        {"not add", Dialogs::vbYes, DownholeShotStep::NotAdd, {}, true, {"1/0/old.orv"}, true},
    };
    for (const auto &c : cases) {
        made = 0;
        asked = 0;
        dialogs.clear();
        auto old = std::make_shared<ClassFileDownhole>();
        old->depth = 1;
        old->fileName = QStringLiteral("old.orv");
        s.listFiles = {old};
        ASSERT_TRUE(saveDownholeList(s, surveyFile()));
        // The file is removed after saving, so its presence afterwards shows whether the attempt
        // wrote the survey.
        QFile::remove(surveyFile());
        DownholeShotStep step(s, 0, services());
        dialogs.answerMessage(c.goOn);
        duplicateAnswer = c.duplicate;
        stackResult = c.stacked;
        step.recordManual(QStringLiteral(" 01.0"), 0);
        EXPECT_EQ(made, c.acquired ? 1 : 0) << c.name;
        EXPECT_EQ(names(s.listFiles), c.list) << c.name;
        EXPECT_EQ(asked, c.askedDuplicate ? 1 : 0) << c.name;
        EXPECT_EQ(
            dialogs.shown()[0].text,
            QStringLiteral("A recording with these parameters already exists.\r\nDo you want continue?"));
        // Written after every attempt that recorded, whatever the answer.
        EXPECT_EQ(QFile::exists(surveyFile()), c.acquired) << c.name;
        if (c.acquired)
            EXPECT_EQ(names(reread().listFiles), c.list) << c.name;
        if (c.duplicate == DownholeShotStep::KeepBoth)
            EXPECT_EQ(stackedNames, s.workFolder + QStringLiteral("old.orv\r\n") + s.workFolder +
                                        QStringLiteral("rec1.orv"));
    }
    // A failed manual shot keeps the list and still saves.
    acquisitions = {false};
    DownholeShotStep step(s, 0, services());
    dialogs.answerMessage(Dialogs::vbYes);
    QFile::remove(surveyFile());
    EXPECT_FALSE(step.recordManual(QStringLiteral(" 01.0"), 0));
    EXPECT_EQ(names(reread().listFiles), QStringList{QStringLiteral("1/0/old.orv")});
}

TEST_F(DownholeShotStepTest, RemovingARecordingAsksAndSaves) {
    DownholeShotStep step(s, 0, services());
    step.recordNext();
    ASSERT_EQ(s.listFiles.size(), 1u);
    dialogs.answerMessage(Dialogs::vbNo);
    // Answering No keeps the recording; index 5 is past the one-entry list and is refused too.
    EXPECT_FALSE(step.removeRecording(0));
    EXPECT_FALSE(step.removeRecording(5));
    EXPECT_EQ(s.listFiles.size(), 1u);
    dialogs.answerMessage(Dialogs::vbYes);
    EXPECT_TRUE(step.removeRecording(0));
    EXPECT_TRUE(s.listFiles.empty());
    EXPECT_TRUE(reread().listFiles.empty());
    EXPECT_TRUE(step.canGoBackward());
    // With the only recording gone, depths 0, 1 and 2 are all missing again, three shots each: 9.
    EXPECT_EQ(step.missingShots().size(), 9u);
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Remove recording from list"));
}

TEST_F(DownholeShotStepTest, ASurveyThatCannotBeWrittenIsSaidWithItsPath) {
    // The work folder points into a subfolder that does not exist, so the acquisition succeeds but
    // the survey cannot be written.
    s.workFolder = survey() + QStringLiteral("/gone/");
    DownholeShotStep step(s, 0, services());
    EXPECT_TRUE(step.recordNext());
    // The step remembers the full path it failed to write and shows it in the last box.
    EXPECT_EQ(step.lastSaveError(), s.fullFileName());
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("gone")))
        << dialogs.shown().back().text.toStdString();
}

} // namespace
