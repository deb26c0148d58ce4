#pragma once
// The whole program against the instrument simulator over TCP, offscreen: the
// set-up the end-to-end tests of the main window share. startProgram starts the
// simulator with three channel modules, writes an "orvano.ini" that points at
// it and at a work folder, installs the program's windows, starts the main
// window (the operator closes the recognition window once it has ended), adds
// the three modules to the configuration, reads their versions and has the
// shots started from the PC. While a test runs, a step window that failed waits
// for Exit: the fixture notes why (failedSteps) and presses it. recordShot and
// viewShot take one shot with F1 and show it again with F3, as a user does
// before working on a recording.
//
//   class MySimulatorTest : public testsupport::ProgramOnSimulatorTest {
//   protected:
//       void start() { ASSERT_NO_FATAL_FAILURE(startProgram()); /* own settings */ }
//   };
//
// Link orvano_app and orvano_sim_launcher.

#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "ConnectPresses.h"
#include "DialogService.h"
#include "FormCommunication.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormMain.h"
#include "FormSystem.h"
#include "HeldUpPasses.h"
#include "MDIFrmGraphic.h"
#include "ModuleOrva.h"
#include "PictureBox.h"
#include "PictureInk.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WhenShown.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace testsupport {

// Waits, dispatching events, until the condition holds (false after a minute).
template <class F> bool waitFor(F condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ProgramOnSimulatorTest : public ::testing::Test {
protected:
    static constexpr int kModules = 3;

    void SetUp() override {
        QObject::connect(&closer, &QTimer::timeout, &owner, [this] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *c = qobject_cast<FormCommunication *>(top);
                    c && c->isVisible() && !c->isStepRunning() && c->cmdEsci->isEnabled()) {
                    failedSteps << c->LblOperation->text();
                    c->cmdEsci->click();
                }
                closeWaitingWindow(top);
            }
        });
        closer.start(20);
    }
    void TearDown() override {
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        closeOwnWindows();
        window.reset();
        ModuleOrva::windows() = ModuleOrva::Windows{};
    }

    // A window of the test's own that waits for the user while the program goes
    // on (looked at every 20 ms with each top-level window).
    virtual void closeWaitingWindow(QWidget *) {}
    // The test's windows to close after the workspace and before the main window.
    virtual void closeOwnWindows() {}

    // The simulator (three modules, and the extra arguments) and the program on it.
    // When every recognition missed a module while the machine held things up,
    // the case is skipped: the caller leaves on IsSkipped().
    void startProgram(const QStringList &extraSimulatorArguments = {}) {
        const QStringList args{"--modules", QStringLiteral("1-%1:02.50").arg(kModules)};
        ASSERT_TRUE(sim.start(args + extraSimulatorArguments)) << sim.errorText().toStdString();
        work = home.file(QStringLiteral("recordings"));
        QDir().mkpath(work);
        const QString ini =
            QStringLiteral("Version=1\r\nCommunication port=TCP/IP\r\nLanguage=0\r\n"
                           "Ricerca automatica porta com=1\r\nRemote Host=127.0.0.1\r\n"
                           "Remote Port=%1\r\nWorkFolder=%2\r\nWindow=0\r\nFile name required=0\r\n")
                .arg(sim.tcpPort())
                .arg(work);
        ASSERT_TRUE(TextFile::writeText(home.file("orvano.ini"), ini));
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        ModuleOrva::installDefaultWindows(s);
        // The operator closes the recognition window once it has ended.
        QObject::connect(s.globalSystem, &ClassSystem::systemChanged, &owner, [this] {
            QTimer::singleShot(0, &owner, [] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *recognition = qobject_cast<FormSystem *>(top))
                        recognition->cmdExit->click();
            });
        });
        connects.noteStart();
        window.reset(ModuleOrva::Main(s, {}));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        connects.againWhileHeldUp(
            [this] { return everyChannelRecognised(*s.globalSystem, window->configuration()); });
        ASSERT_TRUE(s.globalSystem->connected())
            << dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString() << " / "
            << sim.loggedCommands().join(QStringLiteral(",")).toStdString();
        while (window->configuration().getNumberOfChannels() < kModules)
            window->CmdAggiungi->click();
        ASSERT_EQ(window->configuration().getNumberOfEnabledChannels(), kModules);
        for (int id = 1; id <= kModules; ++id)
            ASSERT_NE(window->configuration().getChannelById(static_cast<int16_t>(id)), nullptr) << id;
        connects.press(); // the channels' versions from the modules
        const Recognition recognition = connects.againWhileHeldUp(
            [this] { return everyModuleRecognised(*s.globalSystem, window->configuration(), kModules); });
        if (recognition == Recognition::MissedHeldUp) {
            skipCase("the recognition missed a module each time the machine held the simulator or this "
                     "process up: nothing was proven");
            return;
        }
        ASSERT_TRUE(recognition == Recognition::Recognised)
            << "a recognition missed a module with nothing held up: "
            << dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString();
        window->configuration().setStartFromPc(true);
        dialogs.clear();
    }

    // One shot with F1, the first of the test, on the configuration as the test
    // set it; its workspace closed once the sampling has ended. `shot` is the
    // recording's file, the only one in the work folder.
    // A shot that failed while the machine held things up skips the case (the
    // caller returns when IsSkipped()); one that failed with nothing held up
    // fails it.
    void recordShot(QString &shot) {
        const auto from = TimerLateness::now();
        const int line = int(sim.outputLines().size());
        window->CmdAuto->click();
        ASSERT_TRUE(waitFor([&] {
            return s.acquisitionCounter == 1 && !MDIFrmGraphic::model().samplingInProgress();
        })) << failedSteps.join(" | ").toStdString();
        if (failedHeldUp(from, line))
            return;
        ASSERT_TRUE(failedSteps.isEmpty()) << "the shot failed with nothing held up: "
                                           << failedSteps.join(QStringLiteral(" | ")).toStdString();
        ASSERT_NE(MDIFrmGraphic::instance(false), nullptr);
        MDIFrmGraphic::instance(false)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList recorded = QDir(work).entryList({QStringLiteral("*.orv")}, QDir::Files);
        ASSERT_EQ(recorded.size(), 1);
        shot = QDir(work).filePath(recorded[0]);
    }

    // F3 on the work folder with the recording `shot` chosen in the
    // file-management window: `viewer` is the workspace's window that shows it.
    void viewShot(const QString &shot, FormGraphic *&viewer) {
        whenShown<FormFileManagement>(&owner, [](FormFileManagement *m) {
            m->FilEvent->selectAll();
            m->CmdOk->click();
        });
        window->CmdVisual->click();
        ASSERT_TRUE(waitFor([] {
            MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
            return frame && frame->countOpenedChildren() == 1;
        }));
        MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
        viewer = qobject_cast<FormGraphic *>(frame->area()->subWindowList().first()->widget());
        ASSERT_NE(viewer, nullptr);
        ASSERT_EQ(QFileInfo(viewer->nomefile()).fileName(), QFileInfo(shot).fileName());
    }

    // Connect pressed (see ConnectPresses). A recognition that missed a module
    // asks whether the configuration should follow what was found: the
    // operator, who knows the instrument has kModules modules, keeps the
    // configuration and connects again instead.
    void pressConnect() {
        const size_t shownBefore = dialogs.shown().size();
        dialogs.answerMessage(Dialogs::vbNo);
        window->cmdConnect->click();
        if (dialogs.shown().size() == shownBefore)
            dialogs.withdrawMessageAnswer();
    }
    // Takes one step against the simulator (a shot) with `step`. A step that
    // failed (its window waited for Exit) while the machine held the simulator
    // or this process up is taken again with `again` (what the operator does
    // after Exit; `step` when empty), up to four times: held up, a shot on time
    // says nothing of the program. A failure with nothing held up stays in
    // failedSteps for the case to report. When every attempt failed held up,
    // the case is skipped with that reason and this returns false: the case
    // then returns (ASSERT_TRUE on it).
    bool takeStep(const std::function<void()> &step, const std::function<void()> &again = {}) {
        constexpr int attempts = 5;
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            const auto from = TimerLateness::now();
            const int line = int(sim.outputLines().size());
            const qsizetype failedBefore = failedSteps.size();
            (attempt == 1 || !again ? step : again)();
            if (failedSteps.size() == failedBefore)
                return true;
            if (!sim.heldUpSince(from, line))
                return true;
            std::cout << "step failed while the machine held the simulator or this process up ("
                      << failedSteps.mid(failedBefore).join(QStringLiteral(" | ")).toStdString()
                      << "); taken again." << std::endl;
            failedSteps = failedSteps.mid(0, failedBefore);
        }
        skipCase("a step against the simulator failed in each of " + std::to_string(attempts) +
                 " attempts while the machine held the simulator or this process up: nothing was proven");
        return false;
    }
    // For a step that cannot be taken again (a series run by the program): true
    // when it failed while the machine held things up since `from`; the case is
    // then skipped with that reason and returns.
    bool failedHeldUp(TimerLateness::Clock::time_point from, int line) {
        if (failedSteps.isEmpty() || !sim.heldUpSince(from, line))
            return false;
        skipCase("a step against the simulator failed while the machine held the simulator or this "
                 "process up (" +
                 failedSteps.join(QStringLiteral(" | ")).toStdString() + "): nothing was proven");
        return true;
    }

    TempProgramFolder home;
    ScriptedDialogs dialogs;
    SimulatorLauncher sim;
    QObject owner;
    ModuleOrva::State s;
    std::unique_ptr<FormMain> window;
    QString work;
    QTimer closer;
    QStringList failedSteps;
    ConnectPresses connects{sim, [this] { pressConnect(); }};
};

} // namespace testsupport
