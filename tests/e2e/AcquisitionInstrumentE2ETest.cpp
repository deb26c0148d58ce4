// The acquisition's other uses of the instrument against the simulator: the noise
// monitor before the shot and on its own, the offset calibration, the acquisition
// monitor of a run without progress windows, and what the shot-wait window says
// and plays; single shots for the transport and trigger pairs the series leave out.
#include "AcquisitionBench.h"

#include "CommandFrames.h"
#include "FormPolling.h"
#include "FrmAcquisitionReport.h"
#include "HeldUpPasses.h"
#include "NoiseScale.h"
#include "PictureBox.h"
#include "SoundPlayer.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

using e2e::AcquisitionBench;
using e2e::Transport;

class Instrument : public ::testing::Test {
protected:
    void start(Transport transport, QStringList extra, const char *modules) {
        QStringList args{"--modules", QString::fromLatin1(modules)};
        args << extra;
        ASSERT_TRUE(bench.start(transport, args, {1, 2, 3}))
            << bench.instrument.sim.errorText().toStdString();
        bench.configure({1, 2, 3}, 1000, 0.25);
        // As the main window does once the instrument is recognised.
        ModuleAcquisition::matchChannelsVersion(bench.instrument.system, bench.configuration);
        hook = std::make_unique<e2e::CommandHook>(bench.instrument.link);
    }
    AcquisitionBench bench;
    std::unique_ptr<e2e::CommandHook> hook;
};

// The slot of the k-th enabled channel holds a bar (some pixels of the bar colour).
bool slotHasBar(FormPolling &w, int k, int slotCount) {
    const QImage &image = w.Picture1->image();
    const int x = static_cast<int>(image.width() * (k + 0.45) / slotCount);
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == w.barColor())
            return true;
    return false;
}

// A channel whose noise answer times out is dropped from the monitor (a cross in
// its slot from then on): on a loaded machine that is the machine's doing, so
// the bars and the commands sent are timing checks, and a pass that failed one
// while the machine held the simulator or this process up runs again, on a
// fresh simulator (and bench: the fixture's is left unused). The scale table,
// the labels and the scale remembered hold in every pass.
TEST_F(Instrument, StandaloneNoiseMonitorDrawsBarsAndRemembersItsScale) {
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [] {
        AcquisitionBench bench;
        QStringList args{"--modules", "1-3:03.10"};
        args << e2e::heldUpWhenItMatters();
        ASSERT_TRUE(bench.start(Transport::Serial, args, {1, 2, 3}))
            << bench.instrument.sim.errorText().toStdString();
        bench.configure({1, 2, 3}, 1000, 0.25);
        ModuleAcquisition::matchChannelsVersion(bench.instrument.system, bench.configuration);
        e2e::CommandHook hook(bench.instrument.link);
        bench.noiseMonitorScale = 15; // beyond the table of old modules, a valid index here
        bool checked = false;
        hook.at(CommandFrames::opGetNoiseLevel, 10, [&] {
            FormPolling *w = e2e::visibleWindow<FormPolling>();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->fullScales(), NoiseScale::fullScaleTable(310));
            EXPECT_EQ(w->Label1->text(), QStringLiteral("100"));
            EXPECT_EQ(w->channelLabels(), (QStringList{"1", "2", "3"}));
            EXPECT_FALSE(w->cmdShot->isVisible());
            EXPECT_TRUE(w->cmdExit->isVisible());
            // The simulator's noise (0.2 % of the 24-bit full scale) against 100000 fills part of each slot.
            w->VScroll1->setValue(6);
        });
        // The new scale clears the picture; each channel's bar comes back with its
        // next answer. The check waits until every slot holds a bar, or a channel
        // failed (its slot then keeps a cross), or for a while at most.
        QElapsedTimer sinceScaleChanged;
        hook.at(CommandFrames::opGetNoiseLevel, 11, [&] { sinceScaleChanged.start(); });
        constexpr qint64 kBarsWithinMs = 20000;
        QObject receiver;
        QObject::connect(
            &bench.instrument.link, &ClassCommunication::channelNoiseLevelChanged, &receiver,
            [&](int result, int, int) {
                if (checked || !sinceScaleChanged.isValid())
                    return;
                FormPolling *w = e2e::visibleWindow<FormPolling>();
                if (!w)
                    return;
                bool allBars = true;
                for (int k = 0; k < 3; ++k)
                    allBars = allBars && slotHasBar(*w, k, 3);
                const bool failed = result != ClassCommunication::resultOk;
                if (!allBars && !failed && sinceScaleChanged.elapsed() < kBarsWithinMs)
                    return;
                checked = true;
                EXPECT_EQ(w->Label1->text(), QStringLiteral("100000"));
                testsupport::TimingChecks timing;
                EXPECT_EQ(result, ClassCommunication::resultOk);
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(slotHasBar(*w, k, 3)) << k;
                QTimer::singleShot(0, w->cmdExit, &QAbstractButton::click);
            },
            Qt::QueuedConnection);
        EXPECT_EQ(ModuleAcquisition::noiseMonitor(bench.instrument.system, bench.instrument.link,
                                                  bench.configuration, false, 0),
                  6);
        EXPECT_EQ(bench.noiseMonitorScale, 6);
        bench.settleFrames(25);
        testsupport::TimingChecks timing;
        EXPECT_TRUE(checked);
        EXPECT_TRUE(e2e::matches(bench.framesSinceStart(), QStringLiteral("ON (NM )+SM RS BO OF")))
            << bench.framesSinceStart().toStdString();
        (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    });
}

TEST_F(Instrument, OldModulesGetTheSmallScalesAndAnOutOfRangeIndexBecomes5) {
    start(Transport::Tcp, {}, "1-3:01.50");
    bench.noiseMonitorScale = 15;
    hook->at(CommandFrames::opGetNoiseLevel, 4, [&] {
        FormPolling *w = e2e::visibleWindow<FormPolling>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->fullScales().size(), 12u);
        EXPECT_EQ(w->Label1->text(), QStringLiteral("1000"));
        e2e::clickButton(w, "cmdExit");
    });
    EXPECT_EQ(ModuleAcquisition::noiseMonitor(bench.instrument.system, bench.instrument.link,
                                              bench.configuration, false, 1),
              6);
    EXPECT_EQ(bench.noiseMonitorScale, 5);
}

TEST_F(Instrument, ShotInThePreShotNoiseMonitorGoesOnWithTheAcquisition) {
    start(Transport::Tcp, {}, "1-3:02.50");
    bench.configuration.setNoiseMonitor(true);
    hook->at(CommandFrames::opGetNoiseLevel, 6, [] {
        FormPolling *w = e2e::visibleWindow<FormPolling>();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->cmdExit->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Noise Monitor"));
        w->cmdShot->click();
    });
    EXPECT_EQ(bench.acquire(), 0);
    bench.settleFrames(12);
    EXPECT_TRUE(
        e2e::matches(bench.framesSinceStart(), QStringLiteral("ON (NM )+PT SM (VE )+DL DL DL SM RS BO OF")))
        << bench.framesSinceStart().toStdString();
    EXPECT_TRUE(QFileInfo::exists(bench.recording->Nome()));
}

TEST_F(Instrument, OffsetCalibration) {
    start(Transport::Tcp, {"--calibration-time", "1500"}, "1-3:03.10");
    EXPECT_EQ(
        ModuleAcquisition::calibrateChannelsOffset(bench.instrument.link, bench.instrument.system, false), 0);
    bench.settleFrames(6);
    EXPECT_TRUE(e2e::matches(bench.framesSinceStart(), QStringLiteral("ON AO VE (VE )+SM RS BO OF")))
        << bench.framesSinceStart().toStdString();
}

TEST_F(Instrument, OffsetCalibrationIsRefusedBelowVersion300) {
    start(Transport::Tcp, {}, "1-3:02.99");
    EXPECT_EQ(ModuleAcquisition::calibrateChannelsOffset(), 19); // the program's link, system and setting
    bench.instrument.sim.waitForFrames(static_cast<int>(bench.framesBefore), 200);
    EXPECT_EQ(bench.framesSinceStart(), QString());
}

// Without progress windows the steps run under the non-modal monitor, which lists
// what happened, newest first, marks the modules and closes itself afterwards.
TEST_F(Instrument, MonitorFollowsAnAcquisitionWithoutProgressWindows) {
    start(Transport::Tcp, {"--fault", "silence@DL/3"}, "1-3:02.50");
    const std::vector<double> times{0.25, 0.25};
    FrmAcquisitionReport *monitor = nullptr;
    hook->at(CommandFrames::opPretrigger, 1, [&] { monitor = e2e::visibleWindow<FrmAcquisitionReport>(); });
    EXPECT_EQ(bench.acquire(0, true, 1, 2, QString(), false, &times), 0);
    ASSERT_NE(monitor, nullptr);
    QPointer<FrmAcquisitionReport> alive(monitor);
    const QStringList events = monitor->eventLines();
    ASSERT_GE(events.size(), 6);
    EXPECT_EQ(events.first(), QStringLiteral("A error occurs.\r\nI will save the data anyway."));
    EXPECT_EQ(events.last(), QStringLiteral("Channels armed"));
    EXPECT_TRUE(events.contains(QStringLiteral("Shot!")));
    EXPECT_TRUE(events.contains(QStringLiteral("Download")));
    EXPECT_EQ(monitor->cellText(1), QStringLiteral("Ok"));
    EXPECT_EQ(monitor->cellColor(1), QColor(0, 255, 0));
    EXPECT_EQ(monitor->cellText(3), QStringLiteral("Err"));
    EXPECT_EQ(monitor->cellColor(3), QColor(255, 0, 0));
    EXPECT_EQ(monitor->LblBoardprogress->text(), QStringLiteral("100 %"));
    EXPECT_EQ(monitor->Label7->text(), QStringLiteral("1s")); // the second recording of the series is left
    EXPECT_EQ(monitor->samplingLen(), 0);
    EXPECT_TRUE(monitor->tmrClose.isActive());
    EXPECT_EQ(monitor->tmrClose.interval(), 2500);
    // Break does nothing once the sequence has let the window go.
    monitor->cmdBreak->click();
    EXPECT_TRUE(bench.dialogs.shown().size() <= 1u); // the series notice only
    // The close timer unloads the window.
    monitor->tmrClose.stop();
    QMetaObject::invokeMethod(&monitor->tmrClose, "timeout", Qt::DirectConnection);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(QFileInfo::exists(bench.recording->Nome()));
}

// The shot-wait window's line and the PC's sound around an external shot.
TEST_F(Instrument, ShotWaitSaysWhatHappensAndPlaysTheArmSound) {
    start(Transport::Serial, {"--shot-after", "2"}, "1-3:03.10");
    bench.configuration.setStartFromPc(false);
    bench.soundOfThePc = 2;
    bench.audioFile = QStringLiteral("/sounds/armed.wav");
    testsupport::RecordingSoundPlayer player;
    // What the window's line says, as it changes: the window sets it as each
    // command goes out, so the line is read just after the window has had its
    // say on every command. The recorder subscribes at the arming, once the
    // window has subscribed itself.
    QStringList lines;
    QObject recorder;
    QPointer<frmTimeLeft> window;
    auto record = [&lines, &window] {
        if (!window)
            return;
        const QString text = window->LblOperation->text();
        if (!text.isEmpty() && (lines.isEmpty() || lines.back() != text))
            lines << text;
    };
    // The arming shows while nothing dispatches events: look just before the first poll.
    QString armed;
    hook->atOnce(CommandFrames::opPretrigger, 1, [&] {
        window = e2e::visibleWindow<frmTimeLeft>();
        ASSERT_NE(window, nullptr);
        QObject::connect(&bench.instrument.link, &ClassCommunication::sendCommand, &recorder, record);
    });
    hook->atOnce(CommandFrames::opDoesShot, 1, [&armed] {
        if (frmTimeLeft *w = e2e::visibleWindow<frmTimeLeft>())
            armed = w->LblOperation->text();
    });
    EXPECT_EQ(bench.acquire(0), 0);
    EXPECT_EQ(armed, QStringLiteral("Channels armed"));
    lines.removeAll(QStringLiteral("Channels armed"));
    EXPECT_EQ(lines, (QStringList{"I am waiting the shot...", "I am waiting the end of the sampling..."}));
    // The sampling window stops any sound as it closes; the loop starts at the first
    // poll and stops when the shot is reported; the closing reset and the download
    // window stop it again.
    EXPECT_EQ(player.calls, (QStringList{"stop", "loop /sounds/armed.wav", "stop", "stop", "stop"}));
    EXPECT_FALSE(player.calls.contains(QStringLiteral("beep")));
}

TEST_F(Instrument, BeepAtEveryPollForTheExternalShot) {
    start(Transport::Tcp, {"--shot-after", "2"}, "1-3:02.50");
    bench.configuration.setStartFromPc(false);
    bench.soundOfThePc = 1;
    testsupport::RecordingSoundPlayer player;
    EXPECT_EQ(bench.acquire(0), 0);
    EXPECT_EQ(player.calls.count(QStringLiteral("beep")), hook->count(CommandFrames::opDoesShot));
    EXPECT_EQ(hook->count(CommandFrames::opDoesShot), 3);
    bench.settleFrames(10);
    EXPECT_TRUE(
        e2e::matches(bench.framesSinceStart(), QStringLiteral("ON PT SP SP SP (VE )+DL DL DL SM RS BO OF")))
        << bench.framesSinceStart().toStdString();
}

TEST_F(Instrument, PcShotOverThePseudoTerminal) {
    start(Transport::Serial, {}, "1-3:03.10");
    bench.boostersEnabled = false;
    EXPECT_EQ(bench.acquire(0), 0);
    bench.settleFrames(12);
    EXPECT_TRUE(e2e::matches(bench.framesSinceStart(),
                             QStringLiteral("ON CH CH CH PT SM (VE )+DL DL DL SM RS BO OF")))
        << bench.framesSinceStart().toStdString();
    ClassFileOrvano file;
    file.setNome(bench.recording->Nome());
    ASSERT_TRUE(file.leggi());
    EXPECT_EQ(file.numerocanali(), 3);
}

// Modules older than version 200 take their gains, then 4 s to settle.
TEST_F(Instrument, OldModulesGetTheirGainsBeforeArming) {
    start(Transport::Tcp, {}, "1-3:01.50");
    EXPECT_EQ(bench.acquire(0), 0);
    bench.settleFrames(12);
    EXPECT_TRUE(e2e::matches(bench.framesSinceStart(),
                             QStringLiteral("ON GA GA GA PT SM (VE )+DL DL DL SM RS BO OF")))
        << bench.framesSinceStart().toStdString();
    const auto frames = bench.instrument.sim.loggedFrames();
    const QByteArray ga = frames[static_cast<int>(bench.framesBefore) + 1];
    EXPECT_EQ(static_cast<uint8_t>(ga[3]), 1);
    EXPECT_EQ(static_cast<uint8_t>(ga[4]), static_cast<uint8_t>(bench.gains.row(3).gainCode1));
    EXPECT_EQ(static_cast<uint8_t>(ga[5]), static_cast<uint8_t>(bench.gains.row(3).gainCode2));
}

} // namespace
