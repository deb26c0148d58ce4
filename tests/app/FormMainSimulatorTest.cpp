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

class FormMainSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { startSimulator(false); }
    // A case that installed the program's windows and stopped early (a failed
    // ASSERT) must not leave them to the next: its start would open the
    // recognition window, which no script of that case closes.
    void TearDown() override {
        qunsetenv("ORVANO_SERIAL_PORTS");
        ModuleSeriale::setRecognitionWindowFactory({});
        ModuleOrva::windows() = ModuleOrva::Windows{};
    }

    // Over TCP/IP, or over the simulator's pseudo-terminal as serial port "Com1".
    void startSimulator(bool serial) {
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

    // `connected`: the case needs the instrument recognised at load, every
    // channel of the configuration found. That only sets it up: on a loaded
    // machine a module may miss its time-out, so Connect runs again while the
    // machine held the simulator or this process up in the last try. When every
    // try was held up the case is skipped: the caller leaves on IsSkipped().
    FormMain *start(bool connected = false) {
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        auto from = testsupport::TimerLateness::now();
        int line = int(sim.outputLines().size());
        FormMain *w = ModuleOrva::Main(s, {});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(w);
        const auto whole = [&] { return testsupport::everyChannelRecognised(*s.globalSystem, w->configuration()); };
        for (int attempt = 0; connected && attempt < 6 && !whole() && sim.heldUpSince(from, line); ++attempt) {
            from = testsupport::TimerLateness::now();
            line = int(sim.outputLines().size());
            w->cmdConnect_Click();
        }
        if (connected && !whole() && sim.heldUpSince(from, line))
            testsupport::skipCase("the recognition missed a module each time the machine held the simulator or "
                                  "this process up: nothing was proven");
        return w;
    }

    void expectLinkLossShownAtOnce() {
        dialogs.answerMessage(Dialogs::vbNo);
        FormMain *w = start(true);
        if (IsSkipped())
            return;
        ASSERT_TRUE(s.globalSystem->connected());
        ASSERT_TRUE(sim.control(QStringLiteral("fault disconnect=0@BS#1")));
        QElapsedTimer t;
        qint64 shownAfterMs = -1;
        QObject::connect(s.globalSystem, &ClassSystem::disconnected, &owner, [&] {
            if (shownAfterMs < 0)
                shownAfterMs = t.elapsed();
        });
        const auto from = testsupport::TimerLateness::now();
        const int line = int(sim.outputLines().size());
        t.start();
        w->updateHealthSystem();
        // How soon, and whether the loss came within the poll at all, count only
        // while the machine kept the simulator and this process on time (their
        // own timers say so): held up, the poll can end on its time-out before
        // the line is hung up.
        const bool heldUp = sim.heldUpSince(from, line);
        if (shownAfterMs < 0 && heldUp)
            GTEST_SKIP() << "the machine held the simulator or this process up during the poll: the loss of "
                            "the link was not seen within it, and nothing was checked";
        ASSERT_GE(shownAfterMs, 0);
        if (!heldUp)
            EXPECT_LT(shownAfterMs, 1000);
        EXPECT_FALSE(s.globalSystem->connected());
        EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
        EXPECT_EQ(w->cmdConnect->property("backColor").value<QColor>(), QColor(192, 255, 192));
        EXPECT_EQ(w->cmdDisconnect->property("backColor").value<QColor>(), QColor(255, 0, 0));
        // The next operation connects again.
        QString version;
        EXPECT_EQ(s.globalCommunication->getMasterVersion(version), 0);
        if (heldUp && shownAfterMs >= 1000)
            testsupport::skipCase(
                "the machine held the simulator or this process up while the link was lost: "
                "how soon the window showed it (" +
                std::to_string(shownAfterMs) + " ms) was not checked");
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    testsupport::SimulatorLauncher sim;
    QObject owner;
    ModuleOrva::State s;
    std::unique_ptr<FormMain> window;
};

} // namespace

TEST_F(FormMainSimulatorTest, ConnectsAtLoadAndShowsTheInstrument) {
    FormMain *w = start(true);
    if (IsSkipped())
        return;
    ASSERT_TRUE(s.globalSystem->connected());
    EXPECT_EQ(s.globalSystem->masterVersion(), QStringLiteral("02.20"));
    EXPECT_EQ(s.globalSystem->boosters().size(), 2u);
    EXPECT_EQ(s.globalSystem->getFirstChannelVersionValue(), 310);
    EXPECT_EQ(w->cmdConnect->property("backColor").value<QColor>(), QColor(0, 192, 0));

    w->updateHealthSystem();
    EXPECT_EQ(w->lblTensione->text(), QStringLiteral("14.2 V"));
    EXPECT_TRUE(w->lblTensione->isEnabled());
    EXPECT_TRUE(w->TmrMaster->isActive());
    EXPECT_EQ(w->TmrMaster->interval(), 15000);
    EXPECT_EQ(w->shpBooster[0]->fillColor(), QColor(0, 255, 0));
    EXPECT_EQ(w->shpBooster[1]->fillColor(), QColor(0, 255, 0));
    EXPECT_EQ(w->shpBooster[2]->fillColor(), QColor(128, 128, 128));
}

TEST_F(FormMainSimulatorTest, DisconnectSendsTheClosingSequenceAndConnectRecognisesAgain) {
    dialogs.answerMessage(Dialogs::vbNo);
    FormMain *w = start(true);
    if (IsSkipped())
        return;
    ASSERT_TRUE(s.globalSystem->connected());
    const int before = sim.loggedCommands().size();
    w->cmdDisconnect->click();
    ASSERT_TRUE(sim.waitForFrames(before + 4));
    EXPECT_EQ(sim.loggedCommands().mid(before, 4), (QStringList{QStringLiteral("SM"), QStringLiteral("RS"),
                                                                QStringLiteral("BO"), QStringLiteral("OF")}));
    EXPECT_FALSE(s.globalSystem->connected());
    EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
    EXPECT_EQ(w->cmdDisconnect->property("backColor").value<QColor>(), QColor(255, 0, 0));

    dialogs.answerMessage(Dialogs::vbNo);
    w->cmdConnect->click();
    EXPECT_TRUE(s.globalSystem->connected());
}

TEST_F(FormMainSimulatorTest, StoppingTheInstrumentMarksItDisconnected) {
    dialogs.answerMessage(Dialogs::vbNo);
    FormMain *w = start(true);
    if (IsSkipped())
        return;
    ASSERT_TRUE(s.globalSystem->connected());
    sim.stop();
    w->updateHealthSystem();
    EXPECT_FALSE(s.globalSystem->connected());
    w->updateHealthSystem();
    EXPECT_FALSE(w->TmrMaster->isActive());
    EXPECT_EQ(w->cmdConnect->property("backColor").value<QColor>(), QColor(192, 255, 192));
}

TEST_F(FormMainSimulatorTest, MismatchedChannelsAreTakenFromTheInstrumentOnYes) {
    FormMain *w = start(true);
    if (IsSkipped())
        return;
    ASSERT_TRUE(s.globalSystem->connected());
    for (int i = 0; i < 3; ++i)
        w->CmdAggiungi->click(); // channels 1 to 4; the instrument has modules 1 to 3
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbYes);
    w->cmdConnect->click();
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(
        QStringLiteral("The channels configuration does not match the system.")));
    EXPECT_EQ(w->configuration().getNumberOfChannels(), 3);
    EXPECT_EQ(w->configuration().getChannel(3)->channelVersion(), QStringLiteral("03.10"));
    EXPECT_EQ(w->lblCanali->text(), QStringLiteral("3 / 3"));
    // Gains of modules of version 200 or more are not edited per channel.
    EXPECT_EQ(w->grdCanali->textMatrix(1, 3), QStringLiteral("23.5"));
}

TEST_F(FormMainSimulatorTest, TheRecognitionWindowShowsTheVersions) {
    ModuleOrva::installDefaultWindows(s);
    s.globalCommunication = new ClassCommunication(&owner);
    s.globalSystem = new ClassSystem(&owner);
    QString master, booster, module;
    // The operator reads the window and closes it once the recognition has ended.
    QObject::connect(s.globalSystem, &ClassSystem::systemChanged, &owner, [&] {
        QTimer::singleShot(0, &owner, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<FormSystem *>(top)) {
                    master = window->masterCellText();
                    booster = window->boosterCellText(2);
                    module = window->channelCellText(1);
                    window->cmdExit->click();
                }
        });
    });
    FormMain *w = ModuleOrva::Main(s, {});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    window.reset(w);
    ModuleSeriale::setRecognitionWindowFactory({});
    EXPECT_TRUE(s.globalSystem->connected());
    EXPECT_TRUE(master.contains(QStringLiteral("02.20"))) << master.toStdString();
    EXPECT_TRUE(booster.contains(QStringLiteral("01.00"))) << booster.toStdString();
    EXPECT_TRUE(module.contains(QStringLiteral("03.10"))) << module.toStdString();
}

TEST_F(FormMainSimulatorTest, SystemStatusListsLiveValues) {
    FormMain *w = start(true);
    if (IsSkipped())
        return;
    ModuleOrva::installDefaultWindows(s);
    ASSERT_TRUE(s.globalSystem->connected());
    QString voltage;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, &owner, [&] {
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
    EXPECT_TRUE(voltage.contains(QStringLiteral("14.2"))) << voltage.toStdString();
}

TEST_F(FormMainSimulatorTest, TheHealthPollRunsOnlyWhileTheWindowIsActive) {
    FormMain *w = start(true);
    if (IsSkipped())
        return;
    ASSERT_TRUE(s.globalSystem->connected());
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    ASSERT_TRUE(w->isActiveWindow());
    EXPECT_TRUE(w->TmrMaster->isActive()); // activation polls at once and starts the timer
    const int before = sim.loggedCommands().count(QStringLiteral("SH"));
    EXPECT_GE(before, 1);

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    ASSERT_FALSE(w->isActiveWindow());
    EXPECT_FALSE(w->TmrMaster->isActive());
}

// The link drops while the health poll asks the first booster: the window shows the
// instrument disconnected then and there, not at the next poll 15 s later.
TEST_F(FormMainSimulatorTest, ALinkLostDuringTheHealthPollShowsDisconnectedAtOnceOverTcp) {
    expectLinkLossShownAtOnce();
}

TEST_F(FormMainSimulatorTest, ALinkLostDuringTheHealthPollShowsDisconnectedAtOnceOverASerialPort) {
    startSimulator(true);
    expectLinkLossShownAtOnce();
}
