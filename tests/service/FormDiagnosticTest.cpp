#include "FormDiagnostic.h"

#include "BatteryLog.h"
#include "ClassCommunication.h"
#include "Clock.h"
#include "DialogService.h"
#include "HeldUpPasses.h"
#include "LinkBench.h"
#include "PictureBox.h"
#include "ShapeControl.h"
#include "SoundPlayer.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Share of a bar drawn in the box's fore colour, across its middle.
double horizontalFill(const PictureBox *box) {
    const QImage &img = box->image();
    int fore = 0;
    for (int x = 0; x < img.width(); ++x)
        fore += QColor(img.pixel(x, img.height() / 2)) == box->foreColor();
    return static_cast<double>(fore) / img.width();
}

double verticalFill(const PictureBox *box) {
    const QImage &img = box->image();
    int fore = 0;
    for (int y = 0; y < img.height(); ++y)
        fore += QColor(img.pixel(img.width() / 2, y)) == box->foreColor();
    return static_cast<double>(fore) / img.height();
}

// A clock that runs with real time from a fixed date, and can be set forward.
struct MovingClock {
    explicit MovingClock(QDateTime start) : base(std::move(start)) {
        elapsed.start();
        Clock::setSource([this] { return base.addMSecs(elapsed.elapsed() + offsetMs); });
    }
    ~MovingClock() { Clock::setSource({}); }
    QDateTime base;
    QElapsedTimer elapsed;
    qint64 offsetMs = 0;
};

struct Bench : LinkBench {
    Bench() { SoundPlayer::install(&player); }
    ~Bench() { SoundPlayer::install(nullptr); }
    void open(const std::vector<int> &ids, int language = 0, bool withControls = true) {
        ASSERT_TRUE(window.initConfiguration(static_cast<int>(ids.size()), ids));
        window.initialize(language, withControls ? &socket : nullptr, withControls ? &serial : nullptr, &link,
                          &system, QStringLiteral("TCP/IP"));
        window.show();
    }
    // Runs the loop until `stopWhen` (checked after every request and every
    // 10 ms) says so; a guard stops a loop that never gets there. Whether the
    // loop gets there in time depends on the instrument's answers coming in
    // time: a timing check in a case run in passes.
    void run(const std::function<bool()> &stopWhen) {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (stopWhen())
                window.cmdStop->click();
        });
        tick.start(10);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            TIMING_CHECK(ADD_FAILURE() << "the loop did not end");
            window.cmdStop->click();
        });
        guard.start(30000);
        window.cmdStart->click();
    }
    // Stops the loop during its n-th request of that command.
    void stopAtRequest(int operation, int n) {
        int count = 0;
        QMetaObject::Connection c =
            QObject::connect(&link, &ClassCommunication::sendCommand, [&](int op, int) {
                if (op == operation && ++count == n)
                    window.cmdStop->click();
            });
        run([] { return false; });
        QObject::disconnect(c);
    }
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempProgramFolder folder;
    NullSoundPlayer player;
    QSerialPort serial;
    FormDiagnostic window;
};

TEST(FormDiagnostic, InitConfigurationRefusesACountThatDiffersFromTheIds) {
    testsupport::ScriptedDialogs dialogs;
    FormDiagnostic window;
    EXPECT_FALSE(window.initConfiguration(3, {1, 2}));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Call to initConfiguration function in frmDiagnostic module"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbCritical);
    EXPECT_TRUE(window.initConfiguration(2, {4, 9}));
}

TEST(FormDiagnostic, OpensWithThePortTestAndOneColumnPerChannel) {
    Bench b;
    b.open({12, 7, 30});
    EXPECT_EQ(b.window.windowTitle(), QStringLiteral("Diagnostic"));
    EXPECT_TRUE(b.window.optTestSerialPort->isChecked());
    EXPECT_EQ(b.window.testSelected(), FormDiagnostic::testSerialPort);
    ASSERT_EQ(b.window.cboChooseChannel->count(), 4);
    EXPECT_EQ(b.window.cboChooseChannel->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(b.window.cboChooseChannel->itemText(2), QStringLiteral("7"));
    EXPECT_EQ(b.window.cboChooseChannel->currentIndex(), 0);
    ASSERT_EQ(b.window.pctChannel.size(), 3u);
    EXPECT_EQ(b.window.lblChannel[2]->text(), QStringLiteral("30"));
    EXPECT_LT(b.window.pctChannel[0]->x(), b.window.pctChannel[1]->x());
    for (PictureBox *bar : b.window.pctSerialPortResult)
        EXPECT_EQ(horizontalFill(bar), 0.0);
    for (PictureBox *bar : b.window.pctChannel)
        EXPECT_EQ(verticalFill(bar), 0.0);
    // Choosing a channel selects the channel test.
    emit b.window.cboChooseChannel->activated(2);
    EXPECT_EQ(b.window.testSelected(), 2);
    EXPECT_TRUE(b.window.optTestChannels->isChecked());
    b.window.optTestHeadUnit->click();
    EXPECT_EQ(b.window.testSelected(), FormDiagnostic::testHeadUnit);
    b.window.optTestChannels->click();
    EXPECT_EQ(b.window.testSelected(), 2);
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, ItalianCaptions) {
    Bench b;
    b.open({1}, 1);
    EXPECT_EQ(b.window.windowTitle(), QStringLiteral("Diagnostico"));
    EXPECT_EQ(b.window.optTestHeadUnit->text(), QStringLiteral("Prova dell'unità di testa"));
    EXPECT_EQ(b.window.lblSerialPortResult[3]->text(), QStringLiteral("Porta già aperta"));
    EXPECT_EQ(b.window.lblHeadUnitResult[1]->text(), QStringLiteral("Errore di comunicazione"));
    EXPECT_EQ(b.window.cboChooseChannel->itemText(0), QStringLiteral("Tutti"));
    EXPECT_EQ(b.window.cmdReset->text(), QStringLiteral("Azzera risultati"));
    b.window.done(QDialog::Rejected);
}

// Only the two silenced questions may count a failure when every other answer
// comes in time: the counts are timing checks, and so are the port's bar (a
// connection not made within its second counts there) and the four questions
// in the simulator's log (one asked over no connection never reaches it). That
// nothing but the version is asked, the marks, the scale drawn for the count
// and the reset hold in every pass.
void headUnitTimeOutsCount();
TEST(FormDiagnostic, HeadUnitTimeOutsCountOnTheFaultBarWithADecadeScale) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] { headUnitTimeOutsCount(); });
}

void headUnitTimeOutsCount() {
    Bench b;
    ASSERT_TRUE(b.startSimulator(simulatorArguments({"--fault", "silence@MV#2", "--fault", "silence@MV#3"})))
        << b.sim.errorText().toStdString();
    b.open({1, 2});
    b.window.optTestHeadUnit->click();
    bool markedDuringRequest = false;
    QObject::connect(&b.link, &ClassCommunication::sendCommand,
                     [&](int, int) { markedDuringRequest = b.window.shpHeadUnit->filled(); });
    b.stopAtRequest(9, 4);
    EXPECT_TRUE(markedDuringRequest);
    EXPECT_FALSE(b.window.shpHeadUnit->filled());
    EXPECT_FALSE(b.window.isRunning());
    for (const QString &command : b.sim.loggedCommands())
        EXPECT_EQ(command, QStringLiteral("MV"));
    // The scale is the decade above the count, the bar the count's share of it.
    const int count = b.window.headUnitErrors(1);
    EXPECT_EQ(b.window.headUnitFullScale(), count > 1 ? 10 : 1);
    EXPECT_NEAR(horizontalFill(b.window.pctHeadUnitResult[1]), double(count) / b.window.headUnitFullScale(),
                0.02);
    {
        testsupport::TimingChecks timing;
        EXPECT_EQ(count, 2);
        EXPECT_EQ(b.window.headUnitErrors(0), 0);
        EXPECT_EQ(horizontalFill(b.window.pctHeadUnitResult[0]), 0.0);
        // A question whose answer the simulator left out may reach its log a moment later.
        b.sim.waitForFrames(4);
        EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"MV", "MV", "MV", "MV"}));
        // Two channels: a beep every second pass; failures make no sound.
        EXPECT_EQ(b.player.beeps(), 2);
    }

    b.window.cmdReset->click();
    EXPECT_EQ(b.window.headUnitErrors(1), 0);
    EXPECT_EQ(b.window.headUnitFullScale(), 1);
    EXPECT_EQ(horizontalFill(b.window.pctHeadUnitResult[1]), 0.0);
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, HeadUnitPortFailuresCountOnThePortBar) {
    Bench b;
    b.pointAtNothing();
    b.open({1});
    b.window.optTestHeadUnit->click();
    int requests = 0;
    b.run([&] { return ++requests > 1 && b.window.headUnitErrors(0) >= 1; });
    EXPECT_GE(b.window.headUnitErrors(0), 1);
    EXPECT_EQ(b.window.headUnitErrors(1), 0);
    EXPECT_GT(horizontalFill(b.window.pctHeadUnitResult[0]), 0.0);
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, WithNothingConnectedTheTestWaitsBetweenPasses) {
    Bench b;
    b.pointAtNothing(); // every question fails at once
    b.open({1});
    b.window.optTestHeadUnit->click();
    QElapsedTimer running;
    running.start();
    qint64 ranMs = 0;
    b.run([&] {
        ranMs = running.elapsed();
        return ranMs >= 600;
    });
    const int failures = b.window.headUnitErrors(0);
    EXPECT_GE(failures, 1);
    // One pass about every 0.2 s, not hundreds a second.
    EXPECT_LE(failures, ranMs / 200 + 2) << failures << " failures in " << ranMs << " ms";
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, AllChannelsInTurnAndOnlyTheSilentOneCounts) {
    // Which channels count a failure depends on the simulator answering within
    // the link's 0.1 s: a pass in which a loaded machine held it up runs again.
    // The simulator leaves answers up to 50 ms late in time: so does this process.
    testsupport::HeldUpPasses passes{5, 50};
    std::unique_ptr<Bench> bench;
    passes.run([&] {
        // The old bench takes its sound player out before the new one puts its own
        // in: made first, the new one would be left with none and count no beep.
        bench.reset();
        bench = std::make_unique<Bench>();
        Bench &b = *bench;
        if (!b.startSimulator({"--modules", "1-3:03.10", "--fault", "silence@VE/2", "--strict-timing",
                               "--overdue-ms", QString::number(passes.heldUpMs())})) {
            ADD_FAILURE() << b.sim.errorText().toStdString();
            return false;
        }
        b.open({1, 2, 3});
        b.window.optTestChannels->click();
        EXPECT_EQ(b.window.testSelected(), FormDiagnostic::testAllChannels);
        std::vector<int> asked;
        bool swappedWhileAsked = false;
        const QColor ownBack = b.window.lblChannel[1]->palette().color(QPalette::Window);
        const QMetaObject::Connection watch =
            QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int op, int id) {
                if (op != 17)
                    return;
                asked.push_back(id);
                if (id == 2)
                    swappedWhileAsked =
                        b.window.lblChannel[1]->palette().color(QPalette::WindowText) == ownBack;
            });
        b.stopAtRequest(17, 6);
        EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 1, 2, 3}));
        EXPECT_TRUE(swappedWhileAsked);
        EXPECT_EQ(b.window.lblChannel[1]->palette().color(QPalette::Window), ownBack);
        const auto count = [&](const char *what, double value, double expected) {
            passes.expect(std::abs(value - expected) <= 0.03,
                          QStringLiteral("%1: %2, not %3").arg(QLatin1String(what)).arg(value).arg(expected));
        };
        count("channel 1 failures", b.window.channelErrors(1), 0);
        count("channel 2 failures", b.window.channelErrors(2), 2);
        count("channel 3 failures", b.window.channelErrors(3), 0);
        count("channel 2 bar", verticalFill(b.window.pctChannel[1]), 0.2);
        count("channel 1 bar", verticalFill(b.window.pctChannel[0]), 0.0);
        // Two rounds: two cursor beeps, and one beep per failure.
        count("beeps", b.player.beeps(), 4);
        QObject::disconnect(watch);
        return b.sim.wasHeldUp(passes.heldUpMs());
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Bench &b = *bench;

    // Choosing a channel during a run stays on it.
    std::vector<int> asked;
    QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int op, int id) {
        if (op == 17)
            asked.push_back(id);
    });
    int requests = 0;
    QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int op, int) {
        if (op == 17 && ++requests == 2)
            emit b.window.cboChooseChannel->activated(3);
    });
    b.stopAtRequest(17, 5);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_TRUE(b.window.optTestChannels->isChecked());
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, NoChannelsSendNothing) {
    Bench b;
    ASSERT_TRUE(b.startSimulator({})) << b.sim.errorText().toStdString();
    b.open({});
    EXPECT_TRUE(b.window.pctChannel.empty());
    b.window.optTestChannels->click();
    int ticks = 0;
    b.run([&] { return ++ticks > 5; });
    EXPECT_TRUE(b.sim.loggedCommands().isEmpty());
    b.window.done(QDialog::Rejected);
}

// Each pass opens the connection within its time (1 s): that no pass failed
// is a timing check. The failures counted against a port on which nothing
// listens, and how they are drawn, hold in every pass.
TEST(FormDiagnostic, PortTestOpensTheConnectionOrCountsTheFailure) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({}))) << b.sim.errorText().toStdString();
        ASSERT_EQ(b.link.testWinsockControl(), 0);
        b.open({1});
        int ticks = 0;
        b.run([&] { return ++ticks > 5; });
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(b.socket.state(), QAbstractSocket::ConnectedState);
            for (int r = 1; r <= 5; ++r)
                EXPECT_EQ(b.window.serialPortErrors(r), 0);
        }

        b.socket.abort();
        b.pointAtNothing();
        ASSERT_EQ(b.link.testWinsockControl(), 0);
        const int before = b.window.serialPortErrors(1);
        b.run([&] { return b.window.serialPortErrors(1) >= before + 2; });
        EXPECT_GE(b.window.serialPortErrors(1), before + 2);
        EXPECT_EQ(b.window.serialPortFullScale(), b.window.serialPortErrors(1) > 10 ? 100 : 10);
        EXPECT_NEAR(horizontalFill(b.window.pctSerialPortResult[0]),
                    double(b.window.serialPortErrors(1)) / b.window.serialPortFullScale(), 0.02);
        EXPECT_EQ(horizontalFill(b.window.pctSerialPortResult[1]), 0.0);
        b.window.done(QDialog::Rejected);
    });
}

TEST(FormDiagnostic, PortTestWithoutControlsWarnsOnceAndEnds) {
    Bench b;
    b.open({1}, 0, false);
    b.run([] { return false; });
    ASSERT_EQ(b.dialogs.shown().size(), 1u);
    EXPECT_EQ(b.dialogs.shown()[0].text, QStringLiteral("The communication controls are not initialized."));
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbExclamation);
    EXPECT_EQ(b.dialogs.shown()[0].title, Dialogs::applicationTitle());
    EXPECT_FALSE(b.window.isRunning());
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, ClosingDuringARunClosesAfterThePassAndStartIsIgnoredMeanwhile) {
    Bench b;
    ASSERT_TRUE(b.startSimulator({"--fault", "delay=100@MV"})) << b.sim.errorText().toStdString();
    b.open({1, 2});
    b.window.optTestHeadUnit->click();
    int requests = 0;
    int beepsBefore = -1;
    int beepsAfter = -1;
    bool visibleAfterClose = false;
    QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int, int) {
        if (++requests == 2) {
            beepsBefore = b.player.beeps();
            b.window.cmdStart->click(); // a second loop would beep at once
            beepsAfter = b.player.beeps();
            b.window.close();
            visibleAfterClose = b.window.isVisible();
        }
    });
    b.run([] { return false; });
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(beepsBefore, beepsAfter);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(b.window.isVisible());
    EXPECT_FALSE(b.window.tmrBattery->isActive());
    EXPECT_FALSE(b.window.tmrBatteryProgress->isActive());
}

// The run ends once two readings came after the reset: that it gets there in
// time depends on the head unit's answers (a timing check, in Bench::run).
// What is logged and plotted, and the frames sent, hold in every pass.
void batteryReadingsAreLogged();
TEST(FormDiagnostic, BatteryReadingsAreLoggedPlottedAndReset) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] { batteryReadingsAreLogged(); });
}

void batteryReadingsAreLogged() {
    Bench b;
    MovingClock clock(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58)));
    ASSERT_TRUE(b.startSimulator(simulatorArguments({"--battery", "12.0"})))
        << b.sim.errorText().toStdString();
    b.system.setMasterVersion(QStringLiteral("02.20"));
    b.open({1});
    b.window.tmrBattery->setInterval(40);
    b.window.tmrBatteryProgress->setInterval(5);
    b.window.optTestBattery->click();
    bool timersRan = false;
    bool resetDone = false;
    bool endedAsAsked = false;
    b.run([&] {
        timersRan = timersRan || (b.window.tmrBattery->isActive() && b.window.tmrBatteryProgress->isActive());
        const size_t n = BatteryLog::read(BatteryLog::path()).size();
        if (!resetDone && n >= 2) {
            // Reset during the run empties the log; the run goes on.
            b.window.cmdReset->click();
            EXPECT_TRUE(BatteryLog::read(BatteryLog::path()).empty());
            resetDone = true;
            return false;
        }
        endedAsAsked = resetDone && n >= 2;
        return endedAsAsked;
    });
    EXPECT_TRUE(timersRan);
    EXPECT_FALSE(b.window.tmrBattery->isActive());
    EXPECT_FALSE(b.window.tmrBatteryProgress->isActive());
    EXPECT_EQ(b.window.pbrBattery->value(), 0);
    // Every record is a reading of the head unit, "SH" with the buzzer silent.
    for (const QString &c : b.sim.loggedCommands())
        EXPECT_EQ(c, QStringLiteral("SH"));
    // A run whose every reading went over no connection (its guard ended it) logged none.
    const QList<QByteArray> frames = b.sim.loggedFrames();
    if (!frames.isEmpty())
        EXPECT_EQ(frames.at(0), QByteArray("$SH\0---\r", 8));
    // Ended by its guard, the run may have logged nothing since the reset (a
    // timing check failed in Bench::run).
    if (!endedAsAsked)
        return;
    QString text;
    ASSERT_TRUE(TextFile::readText(BatteryLog::path(), text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("DateTime=2024-03-0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBattery=12.0\r\n"))) << text.toStdString();
    const auto records = BatteryLog::read(BatteryLog::path());
    ASSERT_GE(records.size(), 2u);

    // 675 s later a resize redraws the plot: the readings sit 45 twips (3 pixels)
    // left of the right edge, a quarter of the height above the bottom (12 V).
    clock.offsetMs = 675000;
    b.window.resize(b.window.width() + 15, b.window.height());
    const QImage &plot = b.window.pctBattery->image();
    const int row = static_cast<int>(0.75 * b.window.pctBattery->pixelHeight());
    bool found = false;
    for (int x = plot.width() - 6; x < plot.width(); ++x)
        for (int y = row - 1; y <= row + 1; ++y)
            found = found || QColor(plot.pixel(x, y)) == QColor(Qt::black);
    EXPECT_TRUE(found);
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, FailedReadingsLogNothingAndLeaveTheCountdownFull) {
    Bench b;
    b.pointAtNothing();
    b.open({1});
    b.window.tmrBattery->setInterval(30);
    b.window.tmrBatteryProgress->setInterval(1);
    b.window.optTestBattery->click();
    int full = 0;
    b.run([&] { return b.window.pbrBattery->value() == 15 && ++full > 10; });
    EXPECT_TRUE(BatteryLog::read(BatteryLog::path()).empty());
    EXPECT_FALSE(QFile::exists(BatteryLog::path()));
    b.window.done(QDialog::Rejected);
}

TEST(FormDiagnostic, BatteryTickSkipsWhileTheLinkIsBusy) {
    Bench b;
    ASSERT_TRUE(b.startSimulator({})) << b.sim.errorText().toStdString();
    b.open({1});
    b.window.optTestHeadUnit->click();
    bool wasBusy = false;
    QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int, int) {
        wasBusy = b.link.isBusy();
        b.window.tmrBattery_Timer();
    });
    b.stopAtRequest(9, 2);
    EXPECT_TRUE(wasBusy);
    // A request whose answer came late may still be on its way to the log.
    b.sim.waitForFrames(2);
    EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"MV", "MV"}));
    EXPECT_FALSE(QFile::exists(BatteryLog::path()));
    b.window.done(QDialog::Rejected);
}

} // namespace
