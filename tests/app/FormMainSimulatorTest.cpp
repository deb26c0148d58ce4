// The main window against the instrument simulator over a real TCP socket.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FormHealth.h"
#include "FormMain.h"
#include "FormSystem.h"
#include "HeldUpPasses.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "ProgramOnSimulator.h"
#include "ShapeControl.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::TimerLateness;

// One pass of a case: the simulator, a program folder pointing at it and the
// program's state, all fresh. A case runs its passes under the probe (see
// runUntilNotHeldUp): what a late answer can change is checked in a
// TimingChecks region; every other check counts in every pass.
struct Rig {
    // A rig that installed the program's windows and stopped early (a failed
    // ASSERT) must not leave them to the next: its start would open the
    // recognition window, which no script of that pass closes.
    ~Rig() {
        window.reset();
        qunsetenv("ORVANO_SERIAL_PORTS");
        ModuleSeriale::setRecognitionWindowFactory({});
        ModuleOrva::windows() = ModuleOrva::Windows{};
        // The simulator's late answers of the pass are read before the probe asks.
        if (sim.isRunning())
            sim.heldUpSince(TimerLateness::now(), 0);
    }

    // Over TCP/IP, or over the simulator's pseudo-terminal as serial port "Com1".
    void startSimulator(bool serial = false) {
        QStringList args{QStringLiteral("--boosters"), QStringLiteral("1,2"),
                         QStringLiteral("--modules"),  QStringLiteral("1-3:03.10"),
                         QStringLiteral("--battery"),  QStringLiteral("14.2"),
                         QStringLiteral("--fill-open")};
        const QString ptyLink = home.file(QStringLiteral("ttyORVANO0"));
        if (serial)
            args << QStringLiteral("--pty-link") << ptyLink;
        ASSERT_TRUE(sim.start(args)) << sim.errorText().toStdString();
        if (serial)
            qputenv("ORVANO_SERIAL_PORTS", ptyLink.toLocal8Bit());
        const QString ini =
            QStringLiteral("Version=1\r\nCommunication port=%2\r\nLanguage=0\r\n"
                           "Ricerca automatica porta com=1\r\nRemote Host=127.0.0.1\r\n"
                           "Remote Port=%1\r\nHead Unit Arm Buzzer=1\r\nBooster enabled=1\r\n")
                .arg(sim.tcpPort())
                .arg(serial ? QStringLiteral("Com1") : QStringLiteral("TCP/IP"));
        ASSERT_TRUE(TextFile::writeText(home.file("orvano.ini"), ini));
    }

    // The main window, which recognises the instrument as it loads.
    FormMain *start() {
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        FormMain *w = ModuleOrva::Main(s, {});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(w);
        return w;
    }
    // The same, for a case that needs every channel of the configuration found
    // at load: a module answering late is the machine's when the pass was held up.
    FormMain *startConnected() {
        FormMain *w = start();
        TIMING_CHECK(EXPECT_TRUE(recognised()) << "the instrument was not recognised whole at load");
        return w;
    }
    bool recognised() const {
        return testsupport::everyChannelRecognised(*s.globalSystem, window->configuration());
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    testsupport::SimulatorLauncher sim;
    QObject owner;
    ModuleOrva::State s;
    std::unique_ptr<FormMain> window;
};

// Runs `pass` on a fresh rig whose simulator is started, under the probe.
void underTheProbe(const std::function<void(Rig &)> &pass, bool serial = false) {
    testsupport::runUntilNotHeldUp(TimerLateness::kHeldUpMs, [&] {
        Rig r;
        ASSERT_NO_FATAL_FAILURE(r.startSimulator(serial));
        pass(r);
    });
}

// The link drops while the health poll asks the first booster.
void expectLinkLossShownAtOnce(bool serial) {
    underTheProbe(
        [](Rig &r) {
            r.dialogs.answerMessage(Dialogs::vbNo);
            FormMain *w = r.startConnected();
            if (!r.recognised())
                return;
            ASSERT_TRUE(r.sim.control(QStringLiteral("fault disconnect=0@BS#1")));
            QElapsedTimer t;
            qint64 shownAfterMs = -1;
            QObject::connect(r.s.globalSystem, &ClassSystem::disconnected, &r.owner, [&] {
                if (shownAfterMs < 0)
                    shownAfterMs = t.elapsed();
            });
            t.start();
            w->updateHealthSystem();
            // Held up, the poll can end on its time-out before the line is hung up.
            TIMING_CHECK(ASSERT_GE(shownAfterMs, 0) << "the loss of the link was not seen within the poll");
            TIMING_CHECK(EXPECT_LT(shownAfterMs, 1000));
            EXPECT_FALSE(r.s.globalSystem->connected());
            EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
            EXPECT_EQ(w->cmdConnect->property("backColor").value<QColor>(), QColor(192, 255, 192));
            EXPECT_EQ(w->cmdDisconnect->property("backColor").value<QColor>(), QColor(255, 0, 0));
            // The next operation connects again.
            QString version;
            TIMING_CHECK(EXPECT_EQ(r.s.globalCommunication->getMasterVersion(version), 0));
        },
        serial);
}

} // namespace

TEST(FormMainSimulatorTest, ConnectsAtLoadAndShowsTheInstrument) {
    underTheProbe([](Rig &r) {
        FormMain *w = r.startConnected();
        if (!r.recognised())
            return;
        EXPECT_EQ(r.s.globalSystem->masterVersion(), QStringLiteral("02.20"));
        TIMING_CHECK(EXPECT_EQ(r.s.globalSystem->boosters().size(), 2u));
        EXPECT_EQ(r.s.globalSystem->getFirstChannelVersionValue(), 310);
        EXPECT_EQ(w->cmdConnect->property("backColor").value<QColor>(), QColor(0, 192, 0));

        w->updateHealthSystem();
        EXPECT_TRUE(w->lblTensione->isEnabled());
        EXPECT_EQ(w->TmrMaster->interval(), 15000);
        testsupport::TimingChecks timing; // what the poll read, and the poll going on after it
        EXPECT_EQ(w->lblTensione->text(), QStringLiteral("14.2 V"));
        EXPECT_TRUE(w->TmrMaster->isActive());
        EXPECT_EQ(w->shpBooster[0]->fillColor(), QColor(0, 255, 0));
        EXPECT_EQ(w->shpBooster[1]->fillColor(), QColor(0, 255, 0));
        EXPECT_EQ(w->shpBooster[2]->fillColor(), QColor(128, 128, 128));
    });
}

TEST(FormMainSimulatorTest, DisconnectSendsTheClosingSequenceAndConnectRecognisesAgain) {
    underTheProbe([](Rig &r) {
        r.dialogs.answerMessage(Dialogs::vbNo);
        FormMain *w = r.startConnected();
        if (!r.recognised())
            return;
        const int before = r.sim.loggedCommands().size();
        w->cmdDisconnect->click();
        // The closing frames wait for no answer: all four are sent whatever the timing,
        // after every frame before them. A question whose answer came late may reach
        // the simulator's log only after `before` was read.
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return r.sim.loggedCommands().mid(before).contains(QStringLiteral("OF")); }));
        const QStringList commands = r.sim.loggedCommands();
        EXPECT_EQ(commands.mid(commands.indexOf(QStringLiteral("SM"), before), 4),
                  (QStringList{QStringLiteral("SM"), QStringLiteral("RS"), QStringLiteral("BO"),
                               QStringLiteral("OF")}));
        EXPECT_FALSE(r.s.globalSystem->connected());
        EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
        EXPECT_EQ(w->cmdDisconnect->property("backColor").value<QColor>(), QColor(255, 0, 0));

        r.dialogs.answerMessage(Dialogs::vbNo);
        w->cmdConnect->click();
        TIMING_CHECK(EXPECT_TRUE(r.s.globalSystem->connected()));
    });
}

TEST(FormMainSimulatorTest, StoppingTheInstrumentMarksItDisconnected) {
    underTheProbe([](Rig &r) {
        r.dialogs.answerMessage(Dialogs::vbNo);
        FormMain *w = r.startConnected();
        if (!r.recognised())
            return;
        // With the simulator gone no answer can come, late or not: these hold in every pass.
        r.sim.stop();
        w->updateHealthSystem();
        EXPECT_FALSE(r.s.globalSystem->connected());
        w->updateHealthSystem();
        EXPECT_FALSE(w->TmrMaster->isActive());
        EXPECT_EQ(w->cmdConnect->property("backColor").value<QColor>(), QColor(192, 255, 192));
    });
}

TEST(FormMainSimulatorTest, MismatchedChannelsAreTakenFromTheInstrumentOnYes) {
    underTheProbe([](Rig &r) {
        FormMain *w = r.startConnected();
        if (!r.recognised())
            return;
        for (int i = 0; i < 3; ++i)
            w->CmdAggiungi->click(); // channels 1 to 4; the instrument has modules 1 to 3
        r.dialogs.clear();
        r.dialogs.answerMessage(Dialogs::vbYes);
        w->cmdConnect->click();
        // The question comes once every module answered the recognition in time.
        TIMING_CHECK(ASSERT_FALSE(r.dialogs.messageTexts().isEmpty()));
        EXPECT_TRUE(r.dialogs.messageTexts()[0].startsWith(
            QStringLiteral("The channels configuration does not match the system.")));
        EXPECT_EQ(w->configuration().getNumberOfChannels(), 3);
        EXPECT_EQ(w->configuration().getChannel(3)->channelVersion(), QStringLiteral("03.10"));
        EXPECT_EQ(w->lblCanali->text(), QStringLiteral("3 / 3"));
        // Gains of modules of version 200 or more are not edited per channel.
        EXPECT_EQ(w->grdCanali->textMatrix(1, 3), QStringLiteral("23.5"));
    });
}

TEST(FormMainSimulatorTest, TheRecognitionWindowShowsTheVersions) {
    underTheProbe([](Rig &r) {
        ModuleOrva::installDefaultWindows(r.s);
        r.s.globalCommunication = new ClassCommunication(&r.owner);
        r.s.globalSystem = new ClassSystem(&r.owner);
        QString master, booster, module;
        // The operator reads the window and closes it once the recognition has ended.
        QObject::connect(r.s.globalSystem, &ClassSystem::systemChanged, &r.owner, [&] {
            QTimer::singleShot(0, &r.owner, [&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *window = qobject_cast<FormSystem *>(top)) {
                        master = window->masterCellText();
                        booster = window->boosterCellText(2);
                        module = window->channelCellText(1);
                        window->cmdExit->click();
                    }
            });
        });
        FormMain *w = ModuleOrva::Main(r.s, {});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        r.window.reset(w);
        ModuleSeriale::setRecognitionWindowFactory({});
        // What answered in time is shown.
        testsupport::TimingChecks timing;
        EXPECT_TRUE(r.s.globalSystem->connected());
        EXPECT_TRUE(master.contains(QStringLiteral("02.20"))) << master.toStdString();
        EXPECT_TRUE(booster.contains(QStringLiteral("01.00"))) << booster.toStdString();
        EXPECT_TRUE(module.contains(QStringLiteral("03.10"))) << module.toStdString();
    });
}

TEST(FormMainSimulatorTest, SystemStatusListsLiveValues) {
    underTheProbe([](Rig &r) {
        FormMain *w = r.startConnected();
        if (!r.recognised())
            return;
        ModuleOrva::installDefaultWindows(r.s);
        QString voltage;
        QTimer poll;
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, &r.owner, [&] {
            ++ticks;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *health = qobject_cast<FormHealth *>(top); health && health->isVisible()) {
                    voltage = FormHealth::headUnitVoltage();
                    if (!voltage.isEmpty() || ticks > 400)
                        health->cmdExit->click();
                }
        });
        poll.start(20);
        w->cmdHealthSystem->click();
        poll.stop();
        ModuleSeriale::setRecognitionWindowFactory({});
        TIMING_CHECK(EXPECT_TRUE(voltage.contains(QStringLiteral("14.2"))) << voltage.toStdString());
    });
}

TEST(FormMainSimulatorTest, TheHealthPollRunsOnlyWhileTheWindowIsActive) {
    underTheProbe([](Rig &r) {
        FormMain *w = r.startConnected();
        if (!r.recognised())
            return;
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        ASSERT_TRUE(w->isActiveWindow());
        // Activation polls at once and starts the timer; a late answer to the poll
        // disconnects and stops it.
        TIMING_CHECK(EXPECT_TRUE(w->TmrMaster->isActive()));
        // Its question reaches the simulator's log whether its answer came in time or not.
        EXPECT_TRUE(
            testsupport::waitFor([&] { return r.sim.loggedCommands().contains(QStringLiteral("SH")); }));

        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QApplication::processEvents();
        ASSERT_FALSE(w->isActiveWindow());
        EXPECT_FALSE(w->TmrMaster->isActive());
    });
}

// The link drops while the health poll asks the first booster: the window shows the
// instrument disconnected then and there, not at the next poll 15 s later.
TEST(FormMainSimulatorTest, ALinkLostDuringTheHealthPollShowsDisconnectedAtOnceOverTcp) {
    expectLinkLossShownAtOnce(false);
}

TEST(FormMainSimulatorTest, ALinkLostDuringTheHealthPollShowsDisconnectedAtOnceOverASerialPort) {
    expectLinkLossShownAtOnce(true);
}
