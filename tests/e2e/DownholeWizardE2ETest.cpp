// The downhole wizard in the whole program against the instrument simulator
// over TCP, offscreen: Tools > Downhole > Open on a survey file made by the
// test, every shot recorded with "Start new recording" (every channel's Z is
// minus the depth), the horizontal channel chosen for every depth (once the
// automatic choice, once by hand), processing, and the results in the
// workspace; closing them ends the wizard, not in the workspace's own file
// chooser. Opened again, the survey asks whether to show the results and Yes
// shows them. A shot broken by the user keeps the same shot first and the
// survey saved.
//
// The test waits for windows and states, never for a time: on a loaded machine
// an acquisition may fail on its own, and the shot step then offers the same
// shot again, so the shots are started until none is left (a bounded number
// of times).
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "CommandFrames.h"
#include "DownholeSelection.h"
#include "FlexGrid.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "ModuleDownhole.h"
#include "PictureBox.h"
#include "ProgramOnSimulator.h"
#include "Vb.h"
#include "WhenShown.h"
#include "frmDownholeWizardElaboration.h"
#include "frmDownholeWizardSelection.h"
#include "frmDownholeWizardShot.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <iostream>
#include <map>

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using testsupport::waitFor;

template <class W> W *visibleWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
            return x;
    return nullptr;
}

class DownholeWizardE2E : public testsupport::ProgramOnSimulatorTest {
protected:
    void start() {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        if (IsSkipped())
            return;
        window->configuration().setSps(1000);
        window->configuration().setSamplingLen(0.25);
    }
    // The recording shown after each shot waits for the user: closed as seen.
    // The workspace's file chooser is noted and cancelled.
    void closeWaitingWindow(QWidget *top) override {
        if (auto *viewer = qobject_cast<FormGraphic *>(top); viewer && viewer->isVisible()) {
            ++viewersClosed;
            viewer->close();
        }
        if (auto *chooser = qobject_cast<FormFileManagement *>(top); chooser && chooser->isVisible()) {
            ++fileChoosers;
            chooser->reject();
        }
    }
    // A wizard survey in the work folder: the program's three channels, depths
    // from 0 to `maximumDepth` by 1 m, shot top-down, nothing recorded.
    QString makeSurvey(double maximumDepth) {
        DownholeSurvey survey;
        survey.configuration = window->configuration().clone();
        survey.workFolder = work + QLatin1Char('/');
        survey.fileName = QStringLiteral("well.cdh");
        survey.maximumDepth = maximumDepth;
        survey.step = 1;
        survey.orderDownTop = false;
        survey.elaborationInvertAndSum = true;
        survey.fileNameV = QStringLiteral("vertical.orv");
        survey.fileNameH = QStringLiteral("horizontal.orv");
        QString why;
        EXPECT_TRUE(ModuleDownhole::saveDownholeList(survey, survey.fullFileName(), &why))
            << why.toStdString();
        return survey.fullFileName();
    }
    // Tools > Downhole > Open on the survey; returns once the wizard has ended.
    void open(const QString &survey) {
        dialogs.answerFile(survey);
        window->mnuDownholeApri->trigger();
    }
    DownholeSurvey read(const QString &file) {
        DownholeSurvey back;
        EXPECT_EQ(ModuleDownhole::loadDownholeList(file, back), SurveyLoad::Ok);
        return back;
    }
    static QString firstShotToDo(frmDownholeWizardShot *w) {
        return w->grdMissingShots->rows() < 2 ? QString()
                                              : w->grdMissingShots->textMatrix(1, 0) + QLatin1Char('|') +
                                                    w->grdMissingShots->textMatrix(1, 1);
    }
    // Presses "Start new recording" once and again while the press recorded
    // nothing: only when the machine held the simulator or this process up during
    // it (their own timers say so, not what the link answered), at most three
    // presses in all. A press that recorded nothing on time fails the case; when
    // every press was held up the case is skipped with that reason (the caller
    // leaves the wizard and returns on IsSkipped()). The shots to do first at
    // each press are added to `pressed`.
    bool shootOne(frmDownholeWizardShot *w, QStringList &pressed) {
        for (int press = 1; press <= 3; ++press) {
            const int recorded = w->grdFiles->rows();
            const int simulatorLines = int(sim.outputLines().size());
            const auto from = testsupport::TimerLateness::now();
            pressed << firstShotToDo(w);
            w->cmdShot->click();
            if (w->grdFiles->rows() > recorded)
                return true;
            if (!sim.heldUpSince(from, simulatorLines)) {
                ADD_FAILURE() << "press " << press << " on " << pressed.last().toStdString()
                              << " recorded nothing, and nothing was held up: "
                              << failedSteps.join(QStringLiteral(" | ")).toStdString();
                return false;
            }
            std::cout << "press " << press << " recorded nothing while the machine held the simulator or "
                      << "this process up: pressed again" << std::endl;
        }
        testsupport::skipCase("three presses on " + pressed.last().toStdString() +
                              " recorded nothing, each while the machine held the simulator or this process "
                              "up: nothing was proven");
        return false;
    }
    // Presses "Start new recording" until no shot is left (see shootOne); the
    // shots to do first at each press.
    QStringList shootAll(frmDownholeWizardShot *w, int shots) {
        QStringList pressed;
        for (int shot = 0; w->cmdShot->isEnabled() && shot < shots; ++shot)
            if (!shootOne(w, pressed))
                break;
        return pressed;
    }
    // What the workspace shows when it opens, then every result closed as the
    // user closes them.
    void closeResultsWhenShown() {
        testsupport::whenShown<MDIFrmGraphic>(&owner, [this](MDIFrmGraphic *frame) {
            QPointer<MDIFrmGraphic> f = frame;
            EXPECT_TRUE(waitFor([&] { return !f || f->childFileNames().size() == 2; }));
            if (!f)
                return;
            ++workspacesShown;
            shownResults = f->childFileNames();
            opener = MDIFrmGraphic::model().sender2;
            for (QMdiSubWindow *sub : f->area()->subWindowList(QMdiArea::CreationOrder))
                sub->close();
        });
    }
    int fileDialogs() const {
        int n = 0;
        for (const testsupport::ShownDialog &d : dialogs.shown())
            n += d.kind != testsupport::ShownDialog::Message && d.kind != testsupport::ShownDialog::Input;
        return n;
    }

    int viewersClosed = 0;
    int fileChoosers = 0;
    int workspacesShown = 0;
    QStringList shownResults;
    QString opener;
};

TEST_F(DownholeWizardE2E, ASurveyIsShotSelectedProcessedShownAndReopened) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    const QString survey = makeSurvey(1);
    const QString folder = QFileInfo(survey).absolutePath() + QLatin1Char('/');

    QStringList pressed;
    bool nextWasOffered = false;
    testsupport::whenShown<frmDownholeWizardShot>(&owner, [&](frmDownholeWizardShot *w) {
        EXPECT_EQ(firstShotToDo(w), QStringLiteral(" 00.0|P"));
        EXPECT_EQ(w->grdMissingShots->rows(), 7);
        EXPECT_FALSE(w->cmdForward->isEnabled());
        pressed = shootAll(w, 6);
        if (IsSkipped()) {
            w->cmdExit->click();
            return;
        }
        nextWasOffered = w->cmdForward->isEnabled();
        w->cmdForward->click();
    });
    std::vector<int> chosen;
    QStringList gridAfterApply;
    testsupport::whenShown<frmDownholeWizardSelection>(&owner, [&](frmDownholeWizardSelection *w) {
        const DownholeSelection *selection = w->selection();
        ASSERT_NE(selection, nullptr);
        // The shallower depth: the proposed channel, as it comes.
        ASSERT_TRUE(selection->isLoaded());
        EXPECT_EQ(selection->indexSelectionToDo(), 1);
        EXPECT_GT(selection->selectedChannel(), 1);
        chosen.push_back(selection->selectedChannel());
        w->cmdApply->click();
        // The deeper one: the other horizontal channel, picked on the seismogram.
        ASSERT_TRUE(selection->isLoaded());
        EXPECT_EQ(selection->indexSelectionToDo(), 2);
        const int other = selection->selectedChannel() == 2 ? 3 : 2;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(w->graphic()->channel2GraphicRectangle(other, 3, w->graSample->scaleWidth(),
                                                           w->graSample->scaleHeight(), x1, y1, x2, y2));
        w->graSample_MouseDown(2, 0, (x1 + x2) / 2, (y1 + y2) / 2);
        w->mnuGraphic->hide();
        w->mnuScegliCanale->trigger();
        EXPECT_EQ(selection->selectedChannel(), other);
        chosen.push_back(other);
        w->cmdApply->click();
        EXPECT_FALSE(selection->isLoaded());
        for (int r = 1; r < w->grdFiles->rows(); ++r)
            gridAfterApply << w->grdFiles->textMatrix(r, 1);
        EXPECT_TRUE(w->cmdForward->isEnabled());
        w->cmdForward->click();
    });
    QStringList processingMessages;
    testsupport::whenShown<frmDownholeWizardElaboration>(&owner, [&](frmDownholeWizardElaboration *w) {
        const size_t before = dialogs.shown().size();
        w->cmdForward->click();
        for (size_t i = before; i < dialogs.shown().size(); ++i)
            processingMessages << dialogs.shown()[i].text;
    });
    closeResultsWhenShown();

    open(survey);
    if (IsSkipped())
        return;

    // Every shot once, in shooting order, each told before it was made.
    // A shot that failed on its own (a loaded machine) was offered again, so
    // the presses, repeats aside, follow the shooting order.
    if (!failedSteps.isEmpty())
        std::cout << "failed on their own: " << failedSteps.join(QStringLiteral(" | ")).toStdString()
                  << std::endl;
    const QStringList order{" 00.0|P", " 00.0|S-Left", " 00.0|S-Right",
                            " 01.0|P", " 01.0|S-Left", " 01.0|S-Right"};
    QStringList distinct = pressed;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct, order) << pressed.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(nextWasOffered);
    EXPECT_GE(viewersClosed, 6) << "every recording is shown once made";

    // The survey as the steps saved it: six recordings, Z minus the depth on
    // every channel, both S records of a depth holding that depth's channel.
    const DownholeSurvey back = read(survey);
    ASSERT_EQ(back.listFiles.size(), 6u) << dialogs.messageTexts().join(" | ").toStdString();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(gridAfterApply, (QStringList{"Yes", "Yes"}));
    std::map<std::pair<int, int>, QString> files; // (depth, shot type) -> full name
    for (const DownholeEntry &e : back.listFiles) {
        SCOPED_TRACE(e->fileName.toStdString());
        const int depth = static_cast<int>(e->depth);
        files[{depth, e->shotType}] = folder + e->fileName;
        ClassFileOrvano r;
        r.setNome(folder + e->fileName);
        ASSERT_TRUE(r.LeggiHeader());
        ASSERT_EQ(r.numerocanali(), kModules);
        for (int16_t c = 1; c <= kModules; ++c)
            EXPECT_EQ(Vb::val(r.CoordinataZ(c)), -e->depth) << c;
        if (e->shotType != ClassFileDownhole::kShotP) {
            EXPECT_EQ(e->horizontalChannel(), chosen[static_cast<size_t>(depth)]);
        }
    }
    ASSERT_EQ(files.size(), 6u);
    EXPECT_TRUE(back.elaborationDone);
    EXPECT_EQ(processingMessages, QStringList{QStringLiteral("Done.")});

    // The results: vertical from channel 1 of the P shots, horizontal the left
    // minus the right shot on the chosen channel, shallowest depth first.
    ClassFileOrvano vertical, horizontal;
    vertical.setNome(folder + QStringLiteral("vertical.orv"));
    horizontal.setNome(folder + QStringLiteral("horizontal.orv"));
    ASSERT_TRUE(vertical.leggi());
    ASSERT_TRUE(horizontal.leggi());
    ASSERT_EQ(vertical.numerocanali(), 2);
    ASSERT_EQ(horizontal.numerocanali(), 2);
    for (int depth = 0; depth <= 1; ++depth) {
        SCOPED_TRACE(depth);
        const auto channel = static_cast<int16_t>(depth + 1);
        ClassFileOrvano p, left, right;
        p.setNome(files[{depth, ClassFileDownhole::kShotP}]);
        left.setNome(files[{depth, ClassFileDownhole::kShotLeft}]);
        right.setNome(files[{depth, ClassFileDownhole::kShotRight}]);
        ASSERT_TRUE(p.leggi() && left.leggi() && right.leggi());
        EXPECT_EQ(vertical.getChannelSamples(channel), p.getChannelSamples(1));
        const auto h = static_cast<int16_t>(chosen[static_cast<size_t>(depth)]);
        const std::vector<int32_t> l = left.getChannelSamples(h), r = right.getChannelSamples(h);
        std::vector<int32_t> difference(l.size());
        for (size_t k = 0; k < l.size(); ++k)
            difference[k] = l[k] - r[k];
        EXPECT_EQ(horizontal.getChannelSamples(channel), difference);
        EXPECT_NE(l, r) << "two shots differ";
    }

    // Shown in the workspace with the wizard as their opener; closing the last
    // one closed the workspace without offering the file chooser, and the
    // wizard ended with it.
    EXPECT_EQ(workspacesShown, 1);
    EXPECT_EQ(shownResults, (QStringList{folder + QStringLiteral("vertical.orv"),
                                         folder + QStringLiteral("horizontal.orv")}));
    EXPECT_EQ(opener, QStringLiteral("frmDownholeWizard"));
    EXPECT_TRUE(waitFor([] { return MDIFrmGraphic::instance(false) == nullptr; }));
    EXPECT_EQ(fileDialogs(), 1) << "only the survey's own Open";
    EXPECT_EQ(fileChoosers, 0) << "the workspace's file chooser";

    // Opened again: the question, and Yes shows the results straight away.
    dialogs.clear();
    shownResults.clear();
    closeResultsWhenShown();
    dialogs.answerMessage(Dialogs::vbYes);
    open(survey);
    const auto question = std::find_if(dialogs.shown().begin(), dialogs.shown().end(), [](const auto &d) {
        return d.kind == testsupport::ShownDialog::Message;
    });
    ASSERT_NE(question, dialogs.shown().end());
    EXPECT_EQ(question->title, QStringLiteral("Downhole"));
    EXPECT_EQ(question->text,
              QStringLiteral("The elaboration is done.\r\nYou can show the result waveforms or "
                             "re-elaborate the recordings.\r\nDo you want show the result "
                             "waveforms?"));
    EXPECT_EQ(question->buttons & 0x0F, Dialogs::vbYesNo);
    EXPECT_EQ(workspacesShown, 2);
    EXPECT_EQ(shownResults, (QStringList{folder + QStringLiteral("vertical.orv"),
                                         folder + QStringLiteral("horizontal.orv")}));
    EXPECT_TRUE(waitFor([] { return MDIFrmGraphic::instance(false) == nullptr; }));
    EXPECT_EQ(fileDialogs(), 1);
    EXPECT_EQ(fileChoosers, 0);
    EXPECT_EQ(read(survey).listFiles.size(), 6u);
}

TEST_F(DownholeWizardE2E, ABrokenShotKeepsTheSameShotFirstAndTheSurveySaved) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    const QString survey = makeSurvey(0);
    // The user breaks the first shot in the sampling window, and keeps nothing.
    bool armed = false, broken = false;
    QObject::connect(s.globalCommunication, &ClassCommunication::sendCommand, &owner, [&](int command, int) {
        if (!armed || command != CommandFrames::opPoweronMaster)
            return;
        armed = false;
        if (auto *progress = visibleWindow<FormCommunication>())
            if (auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("cmdCancel"))) {
                broken = true;
                cancel->click();
            }
    });
    QString before, afterBreak, afterShot;
    bool savedAfterBreak = false;
    int listedAfterBreak = -1;
    QStringList breakMessages;
    QStringList recordedFirst;
    testsupport::whenShown<frmDownholeWizardShot>(&owner, [&](frmDownholeWizardShot *w) {
        before = firstShotToDo(w);
        // The file goes, so that only a save after the attempt can bring it back.
        ASSERT_TRUE(QFile::remove(survey));
        dialogs.clear();
        dialogs.answerMessage(Dialogs::vbOK); // "Depth: 0, Type: P"
        dialogs.answerMessage(Dialogs::vbNo); // do not save what came
        armed = true;
        w->cmdShot->click();
        breakMessages = dialogs.messageTexts();
        afterBreak = firstShotToDo(w);
        listedAfterBreak = w->grdFiles->rows() - 1;
        savedAfterBreak = QFileInfo::exists(survey);
        if (savedAfterBreak) {
            EXPECT_TRUE(read(survey).listFiles.empty());
        }
        // The next press records that very shot.
        QStringList pressedAfterBreak;
        shootOne(w, pressedAfterBreak);
        if (IsSkipped()) {
            w->cmdExit->click();
            return;
        }
        if (w->grdFiles->rows() >= 2)
            recordedFirst << w->grdFiles->textMatrix(1, 0) << w->grdFiles->textMatrix(1, 1);
        afterShot = firstShotToDo(w);
        EXPECT_TRUE(w->cmdExit->isVisible());
        w->cmdExit->click();
    });
    open(survey);
    if (IsSkipped())
        return;

    ASSERT_TRUE(broken) << "the sampling window was there to break";
    EXPECT_EQ(before, QStringLiteral(" 00.0|P"));
    EXPECT_EQ(afterBreak, before);
    EXPECT_EQ(listedAfterBreak, 0);
    EXPECT_TRUE(savedAfterBreak);
    EXPECT_TRUE(breakMessages.contains(QStringLiteral("Acquisition broken by user")))
        << breakMessages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(recordedFirst, (QStringList{" 00.0", "P"}));
    EXPECT_EQ(afterShot, QStringLiteral(" 00.0|S-Left"));
    const DownholeSurvey back = read(survey);
    ASSERT_EQ(back.listFiles.size(), 1u);
    EXPECT_EQ(back.listFiles[0]->shotType, ClassFileDownhole::kShotP);
    EXPECT_TRUE(
        QFileInfo::exists(QFileInfo(survey).absolutePath() + QLatin1Char('/') + back.listFiles[0]->fileName));
}

} // namespace
