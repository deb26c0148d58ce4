/*
 * Tests the health window, which lists the head unit, each booster and each enabled channel with
 * version, voltage and temperature columns, and fills in readings from the link's health signals
 * while its poll runs. Each test builds a Bench, fills its system and configuration, then calls
 * initialize before show or exec. The events object given to initialize carries break and close
 * requests between the window and the test. Modal tests drive the window in stages through
 * runModal's timer callback, and tests against the simulator run inside runUntilNotHeldUp so that
 * their timing checks count only in a pass that was not held up.
 */
#include "FormHealth.h"

#include "ClassBooster.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "ClassSystem.h"
#include "HeldUpPasses.h"
#include "LinkBench.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Test rig adding a configuration, which is where the window finds its modules; the system it
// inherits holds the head unit version and the boosters.
struct Bench : LinkBench {
    // Clears the head unit values that FormHealth keeps between openings, so no test sees readings
    // left by an earlier one; the last test relies on this carry-over between two windows.
    Bench() { FormHealth::forgetHeadUnitValues(); }
    // Boosters are appended in call order and listed in that order, as row 2 holding ID 2 before
    // ID 1 shows.
    void addBooster(int16_t id, const QString &version) {
        auto b = std::make_shared<ClassBooster>();
        b->setId(id);
        b->setBoosterVersion(version);
        system.boosters().push_back(b);
    }
    // Channels go into the configuration, not the system; a disabled one is stored but left out of
    // the window.
    void addChannel(int16_t id, const QString &version, bool enabled = true) {
        auto c = std::make_shared<classChannelOrvano>();
        c->setId(id);
        c->setChannelVersion(version);
        c->setEnabling(enabled);
        configuration.addChannel(c);
    }
    // Reads the five cells of row r as the window shows them; row 0 is the header.
    QStringList row(const FormHealth &w, int r) const {
        QStringList out;
        for (int c = 0; c < 5; ++c)
            out << w.cellText(r, c);
        return out;
    }
    ClassConfiguration configuration;
};

// Shows the window modally and runs `step` on the event loop every few
// milliseconds until the window has closed. Against the simulator, whether the
// poll gets to where `step` closes the window in time depends on the answers
// coming in time: the guard's failure is a timing check in a case run in passes.
void runModal(FormHealth &window, ClassEvents &events, const std::function<void()> &step) {
    // A 10 ms repeating timer calls step from inside exec's event loop, so step can click and
    // check while the dialog runs modally.
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, step);
    // After 60 s the guard records the failure and rejects the dialog, so exec returns and the
    // test ends instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        TIMING_CHECK(ADD_FAILURE() << "the window did not close");
        events.closed();
        window.done(QDialog::Rejected);
    });
    tick.start();
    guard.start(60000);
    // exec blocks until the window closes; both timers live in this frame and are destroyed when
    // the function returns.
    window.exec();
}

TEST(FormHealth, FirstRefreshListsHeadUnitBoostersAndEnabledChannels) {
    Bench b;
    b.pointAtNothing();
    b.system.setMasterVersion(QStringLiteral("02.20"));
    b.addBooster(2, QStringLiteral("01.10"));
    b.addBooster(1, QStringLiteral("01.00"));
    b.addChannel(101, QStringLiteral("03.10"));
    b.addChannel(102, QStringLiteral("03.10"), false);
    b.addChannel(103, QStringLiteral("01.50"));
    b.addChannel(104, QString());
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    window.show();
    // B + E + 2 rows: the header, the head unit, 2 boosters and 3 enabled channels.
    ASSERT_EQ(window.rowCount(), 7);
    EXPECT_EQ(b.row(window, 0), (QStringList{"Device", "ID", "Version", "Voltage", "Temperature"}));
    // Before any answer the head unit and booster readings are empty; module rows show dashes
    // where no reading applies, such as channel 103 at 01.50 and channel 104 with no version.
    EXPECT_EQ(b.row(window, 1), (QStringList{"Head unit", "-", "02.20", "", ""}));
    EXPECT_EQ(b.row(window, 2), (QStringList{"Booster", "2", "01.10", "", ""}));
    EXPECT_EQ(b.row(window, 3), (QStringList{"Booster", "1", "01.00", "", ""}));
    EXPECT_EQ(b.row(window, 4), (QStringList{"Module", "101", "03.10", "", "-"}));
    EXPECT_EQ(b.row(window, 5), (QStringList{"Module", "103", "01.50", "-", "-"}));
    EXPECT_EQ(b.row(window, 6), (QStringList{"Module", "104", "", "-", "-"}));
    // Signals the close and runs queued events before the window and bench go out of scope.
    b.events.closed();
    QCoreApplication::processEvents();
}

TEST(FormHealth, EventsWriteTheirRowsAndFailuresShowDashes) {
    Bench b;
    b.system.setMasterVersion(QStringLiteral("02.20"));
    b.addBooster(3, QStringLiteral("01.00"));
    b.addChannel(7, QStringLiteral("03.10"));
    b.addChannel(8, QStringLiteral("03.10"));
    FormHealth window;
    // With no events object the window is only shown, and the test emits the link's health signals
    // itself.
    window.initialize(&b.configuration, 0, &b.system, &b.link, nullptr);
    window.show();
    // A first argument of 0 means success, so the two strings fill the voltage and temperature
    // cells.
    emit b.link.masterHealthChanged(0, QString(), QStringLiteral("12.6"), QStringLiteral("25.0"));
    EXPECT_EQ(b.row(window, 1), (QStringList{"Head unit", "-", "02.20", "12.6", "25.0"}));
    // The booster signal carries temperature before voltage: 24.5 lands in column 4 and 12.4 in
    // column 3.
    emit b.link.boosterHealthChanged(0, 3, QString(), QStringLiteral("24.5"), QStringLiteral("12.4"));
    EXPECT_EQ(b.row(window, 2), (QStringList{"Booster", "3", "01.00", "12.4", "24.5"}));
    // A nonzero first argument marks a failed reading, so both cells become dashes while the
    // version stays.
    emit b.link.boosterHealthChanged(5, 3, QString(), QString(), QString());
    EXPECT_EQ(b.row(window, 2), (QStringList{"Booster", "3", "01.00", "-", "-"}));
    emit b.link.channelHealthChanged(0, 8, QString(), QStringLiteral("11.9"));
    EXPECT_EQ(b.row(window, 4), (QStringList{"Module", "8", "03.10", "11.9", "-"}));
    // A channel reading is also stored on the configuration's channel object, not only in the
    // table.
    EXPECT_EQ(b.configuration.getChannelById(8)->voltage(), QStringLiteral("11.9"));
    emit b.link.channelHealthChanged(5, 7, QString(), QString());
    EXPECT_EQ(b.row(window, 3), (QStringList{"Module", "7", "03.10", "-", "-"}));
    emit b.link.masterHealthChanged(5, QString(), QString(), QString());
    EXPECT_EQ(b.row(window, 1), (QStringList{"Head unit", "-", "02.20", "-", "-"}));
    // IDs the window does not list change nothing.
    emit b.link.boosterHealthChanged(0, 4, QString(), QStringLiteral("1"), QStringLiteral("1"));
    emit b.link.channelHealthChanged(0, 9, QString(), QStringLiteral("1"));
    // Unlisted IDs 4 and 9 add no rows: still the header, the head unit, one booster and two
    // modules.
    EXPECT_EQ(window.rowCount(), 5);
    window.done(QDialog::Rejected);
}

TEST(FormHealth, BreakGreysOutAndStopsThenExitCloses) {
    Bench b;
    b.pointAtNothing();
    b.system.setMasterVersion(QStringLiteral("02.20"));
    b.addBooster(1, QStringLiteral("01.00"));
    b.addChannel(5, QStringLiteral("03.10"));
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    int stage = 0;
    runModal(window, b.events, [&] {
        // Stage 0 waits until polling runs and the head unit's reading has turned into a dash, so
        // the break comes after at least one pass.
        if (stage == 0 && window.isPolling() && window.cellText(1, 3) == QStringLiteral("-")) {
            // The break button disables itself at once; the poll stops later, which stage 1 waits
            // for.
            window.cmdBreak->click();
            EXPECT_FALSE(window.cmdBreak->isEnabled());
            stage = 1;
        } else if (stage == 1 && !window.isPolling()) {
            EXPECT_TRUE(window.isVisible());
            // The values stay after the break.
            EXPECT_EQ(b.row(window, 1), (QStringList{"Head unit", "-", "02.20", "-", "-"}));
            EXPECT_EQ(b.row(window, 2), (QStringList{"Booster", "1", "01.00", "-", "-"}));
            stage = 2;
        } else if (stage == 2) {
            stage = 3;
            window.cmdExit->click();
        }
    });
    // Stage 3 proves that exit was reached before the guard closed the window.
    EXPECT_EQ(stage, 3);
    EXPECT_FALSE(window.isVisible());
}

TEST(FormHealth, WithNothingConnectedThePollWaitsBetweenPasses) {
    Bench b;
    b.pointAtNothing(); // every question fails at once
    b.system.setMasterVersion(QStringLiteral("02.20"));
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    int passes = 0;
    // Counts head unit signals; each pass emits one even when its questions fail, so the count
    // measures passes.
    QObject::connect(&b.link, &ClassCommunication::masterHealthChanged, &window, [&] { ++passes; });
    QElapsedTimer polling;
    qint64 polledMs = 0;
    runModal(window, b.events, [&] {
        if (!polling.isValid() && window.isPolling())
            polling.start();
        // Stops after at least 600 ms of polling; polledMs stays 0 until then, which ASSERT_GT
        // checks after exec returns.
        if (polling.isValid() && polledMs == 0 && polling.elapsed() >= 600) {
            polledMs = polling.elapsed();
            window.cmdExit->click();
        }
    });
    // For polledMs = 600 the bound below is 600 / 200 + 2 = 5 passes.
    ASSERT_GT(polledMs, 0);
    EXPECT_GE(passes, 1);
    // One pass about every 0.2 s, not thousands a second.
    EXPECT_LE(passes, polledMs / 200 + 2) << passes << " passes in " << polledMs << " ms";
}

TEST(FormHealth, EscTwiceBreaksThenCloses) {
    Bench b;
    b.pointAtNothing();
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    int presses = 0;
    runModal(window, b.events, [&] {
        // The first Esc during polling sets the break flag without a close request.
        if (presses == 0 && window.isPolling()) {
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(b.events.isBreak());
            EXPECT_FALSE(b.events.formClose());
            presses = 1;
        } else if (presses == 1 && !window.isPolling()) {
            QTest::keyClick(&window, Qt::Key_Escape);
            presses = 2;
        }
    });
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(b.events.formClose());
}

TEST(FormHealth, EnterIsExit) {
    Bench b;
    b.pointAtNothing();
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    runModal(window, b.events, [&] {
        // Return on the exit button clicks it, which closes the window the same way a mouse click
        // does.
        if (window.isPolling())
            QTest::keyClick(window.cmdExit, Qt::Key_Return);
    });
    EXPECT_TRUE(b.events.formClose());
    EXPECT_FALSE(window.isVisible());
}

// Which commands go out before the window closes depends on the head unit's
// answer coming as planned, after the press: a timing check.
void exitWhileTheHeadUnitIsAsked();
TEST(FormHealth, ExitWhileTheHeadUnitIsAskedClosesAfterTheFirstBooster) {
    // The pass runs again until one is not held up beyond kAnswersInTimeMs, and its timing checks
    // count only in that pass.
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] { exitWhileTheHeadUnitIsAsked(); });
}

void exitWhileTheHeadUnitIsAsked() {
    Bench b;
    // The simulator has two boosters and one module, and the delay argument holds back an answer
    // to SH so the window is still waiting when Exit is pressed.
    ASSERT_TRUE(b.startSimulator(
        simulatorArguments({"--boosters", "1,2", "--modules", "1:03.10", "--fault", "delay=200@SH#1"})))
        << b.sim.errorText().toStdString();
    b.system.setMasterVersion(QStringLiteral("02.20"));
    b.addBooster(1, QStringLiteral("01.00"));
    b.addBooster(2, QStringLiteral("01.00"));
    b.addChannel(1, QStringLiteral("03.10"));
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    bool pressed = false;
    // On the first command 14 sent, Exit is clicked 50 ms later.
    QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int command, int) {
        if (command == 14 && !pressed) {
            pressed = true;
            // Pressed while the head unit's answer is awaited.
            QTimer::singleShot(50, window.cmdExit, &QPushButton::click);
        }
    });
    // The step is empty: the delayed click closes the window, and the guard acts only if that
    // click never comes.
    runModal(window, b.events, [] {});
    EXPECT_FALSE(window.isVisible());
    // Unpressed only when no question went out before the guard closed the window.
    TIMING_CHECK(EXPECT_TRUE(pressed));
    // Only SH, ON and BS reach the simulator: the window closes after the first booster's
    // question, without asking the second booster or the module.
    TIMING_CHECK(EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"SH", "ON", "BS"})));
}

TEST(FormHealth, ItalianTexts) {
    Bench b;
    b.addBooster(1, QStringLiteral("01.00"));
    b.addChannel(1, QStringLiteral("03.10"));
    FormHealth window;
    // Language 1 selects the Italian texts; with no events object the window is only shown.
    window.initialize(&b.configuration, 1, &b.system, &b.link, nullptr);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Stato del sistema"));
    EXPECT_EQ(window.cmdBreak->text(), QStringLiteral("Interrompi"));
    EXPECT_EQ(window.cmdExit->text(), QStringLiteral("Esci"));
    EXPECT_EQ(b.row(window, 0), (QStringList{"Dispositivo", "Id", "Versione", "Tensione", "Temperatura"}));
    EXPECT_EQ(window.cellText(1, 0), QStringLiteral("Unità di testa"));
    EXPECT_EQ(window.cellText(2, 0), QStringLiteral("Booster"));
    EXPECT_EQ(window.cellText(3, 0), QStringLiteral("Modulo"));
    window.done(QDialog::Rejected);
}

// The readings shown depend on each answer coming within its time-out (timing
// checks), and so do whether the poll got to the modules before the guard and
// which commands reached the simulator's log; which modules are asked, what the
// old module's row shows and that a second opening shows what the first one
// last read hold in every pass.
void pollsTheSimulatedInstrument();
TEST(FormHealth, PollsTheSimulatedInstrumentAndKeepsHeadUnitValuesForTheNextOpening) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] { pollsTheSimulatedInstrument(); });
}

void pollsTheSimulatedInstrument() {
    Bench b;
    // The simulator has one booster, modules 1 to 3 at 03.10 and module 4 at 01.50, and a battery
    // value of 12.6 that the head unit voltage should show.
    ASSERT_TRUE(b.startSimulator(
        simulatorArguments({"--boosters", "1", "--modules", "1-3:03.10,4:01.50", "--battery", "12.6"})))
        << b.sim.errorText().toStdString();
    b.system.setMasterVersion(QStringLiteral("02.20"));
    b.addBooster(1, QStringLiteral("01.00"));
    b.addChannel(1, QStringLiteral("03.10"));
    // Channel 2 is disabled, so rows 3, 4 and 5 hold channels 1, 3 and 4.
    b.addChannel(2, QStringLiteral("03.10"), false);
    b.addChannel(3, QStringLiteral("03.10"));
    b.addChannel(4, QStringLiteral("01.50"));
    std::vector<int> askedChannels;
    // Records the ID of each command 5 sent, to check which channels the poll asks.
    QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int command, int id) {
        if (command == 5)
            askedChannels.push_back(id);
    });
    FormHealth window;
    window.initialize(&b.configuration, 0, &b.system, &b.link, &b.events);
    runModal(window, b.events, [&] {
        // Exits once row 4, channel 3, has a voltage and no break is pending.
        if (!window.cellText(4, 3).isEmpty() && !b.events.isBreak())
            window.cmdExit->click();
    });
    // A reading is one or more digits, a point and one digit, as in 24.5.
    const QRegularExpression number(QStringLiteral("^\\d+\\.\\d$"));
    {
        // Within this scope the checks are timing checks, counted only in a pass not held up.
        testsupport::TimingChecks timing;
        EXPECT_EQ(window.cellText(1, 3), QStringLiteral("12.6"));
        EXPECT_TRUE(number.match(window.cellText(1, 4)).hasMatch()) << window.cellText(1, 4).toStdString();
        EXPECT_TRUE(number.match(window.cellText(2, 3)).hasMatch()) << window.cellText(2, 3).toStdString();
        EXPECT_TRUE(number.match(window.cellText(3, 3)).hasMatch()) << window.cellText(3, 3).toStdString();
    }
    EXPECT_EQ(window.cellText(4, 1), QStringLiteral("3"));
    EXPECT_EQ(window.cellText(5, 1), QStringLiteral("4"));
    // Channel 4 at version 01.50 keeps its dash; the loop below shows it is never asked.
    EXPECT_EQ(window.cellText(5, 3), QStringLiteral("-"));
    // Only the enabled 24-bit channels are asked.
    TIMING_CHECK(EXPECT_FALSE(askedChannels.empty()));
    // Any ID asked must be 1 or 3: disabled channel 2 and channel 4 at 01.50 never are.
    for (int id : askedChannels)
        EXPECT_TRUE(id == 1 || id == 3) << id;
    {
        testsupport::TimingChecks timing;
        const QStringList commands = b.sim.loggedCommands();
        EXPECT_EQ(commands.value(0), QStringLiteral("SH"));
        EXPECT_EQ(commands.value(1), QStringLiteral("ON"));
        EXPECT_EQ(commands.value(2), QStringLiteral("BS"));
    }

    // A second opening shows the head unit's last values before any answer.
    ClassEvents again;
    // A second window with new events reads the values FormHealth kept from the first, before any
    // answer comes.
    FormHealth second;
    second.initialize(&b.configuration, 0, &b.system, &b.link, &again);
    second.show();
    EXPECT_EQ(second.cellText(1, 3), window.cellText(1, 3));
    EXPECT_EQ(second.cellText(2, 3), window.cellText(2, 3));
    TIMING_CHECK(EXPECT_EQ(second.cellText(1, 3), QStringLiteral("12.6")));
    again.closed();
    QCoreApplication::processEvents();
}

} // namespace
