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
#include <set>

namespace {

using e2e::AcquisitionBench;
using e2e::Transport;

// Every case runs in passes, each on a fresh simulator and bench with the three
// modules recognised: an answer that misses its time-out while the machine held
// the simulator or this process up changes the result and the commands sent,
// so those are timing checks, and a pass that failed one held up runs again.
// A step window left waiting after such a failure is closed with Exit, and a
// noise monitor whose every module missed its time-out (each is then crossed
// out and asked no more) is ended with Exit or Shot, as an operator does, so
// that the pass ends and is judged by its timing checks.
// What the windows show, the tables, the sounds and the frames' bytes hold in
// every pass.
class Instrument : public ::testing::Test {
protected:
    void runPasses(Transport transport, const QStringList &extra, const char *modules,
                   const std::function<void(AcquisitionBench &, e2e::CommandHook &)> &pass) {
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            AcquisitionBench bench;
            QStringList args{"--modules", QString::fromLatin1(modules)};
            args << e2e::heldUpWhenItMatters() << extra;
            const bool recognised = bench.start(transport, args, {1, 2, 3});
            ASSERT_TRUE(bench.instrument.sim.isRunning()) << bench.instrument.sim.errorText().toStdString();
            if (!recognised) {
                (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
                TIMING_CHECK(ADD_FAILURE() << "the head unit and modules 1 to 3 were not all recognised");
                return;
            }
            bench.configure({1, 2, 3}, 1000, 0.25);
            // As the main window does once the instrument is recognised.
            ModuleAcquisition::matchChannelsVersion(bench.instrument.system, bench.configuration);
            e2e::CommandHook hook(bench.instrument.link);
            // A step that failed in a held-up pass leaves its window waiting for
            // Exit, which the operator presses.
            e2e::AutoExit exit;
            QObject operatorOfTheMonitor;
            std::set<int> dropped;
            QObject::connect(&bench.instrument.link, &ClassCommunication::channelNoiseLevelChanged,
                             &operatorOfTheMonitor, [&dropped](int result, int id, int) {
                                 if (result != ClassCommunication::resultTimeout ||
                                     !dropped.insert(id).second || dropped.size() < 3)
                                     return;
                                 QTimer::singleShot(0, [] {
                                     if (FormPolling *w = e2e::visibleWindow<FormPolling>())
                                         (w->cmdExit->isVisible() ? w->cmdExit : w->cmdShot)->click();
                                 });
                             });
            pass(bench, hook);
            // The simulator's output is read before the pass is judged: an
            // "overdue" line in it marks the pass held up.
            (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
        });
    }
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
// the bars and the commands sent are timing checks, and so is whether the
// power-on answered in time to open the monitor at all and whether it still
// asked when the scale was to be chosen. The scale table, the labels, the
// result and the scale remembered, given how far the monitor got, hold in every
// pass.
TEST_F(Instrument, StandaloneNoiseMonitorDrawsBarsAndRemembersItsScale) {
    runPasses(Transport::Serial, {}, "1-3:03.10", [](AcquisitionBench &bench, e2e::CommandHook &hook) {
        bench.noiseMonitorScale = 15; // beyond the table of old modules, a valid index here
        bool checked = false;
        bool chosen = false;
        hook.at(CommandFrames::opGetNoiseLevel, 10, [&] {
            chosen = true;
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
        const int32_t result = ModuleAcquisition::noiseMonitor(bench.instrument.system, bench.instrument.link,
                                                               bench.configuration, false, 0);
        // A monitor that opened ends with Exit; a power-on that missed its
        // time-out ends the call before it opens, with that time-out.
        const bool opened = hook.count(CommandFrames::opGetNoiseLevel) > 0;
        EXPECT_EQ(result, opened ? 6 : ClassCommunication::resultTimeout);
        EXPECT_EQ(bench.noiseMonitorScale, chosen ? 6 : 15);
        bench.settleFrames(25);
        testsupport::TimingChecks timing;
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(e2e::matches(bench.framesSinceStart(), QStringLiteral("ON (NM )+SM RS BO OF")))
            << bench.framesSinceStart().toStdString();
    });
}

TEST_F(Instrument, OldModulesGetTheSmallScalesAndAnOutOfRangeIndexBecomes5) {
    runPasses(Transport::Tcp, {}, "1-3:01.50", [](AcquisitionBench &bench, e2e::CommandHook &hook) {
        bench.noiseMonitorScale = 15;
        hook.at(CommandFrames::opGetNoiseLevel, 4, [&] {
            FormPolling *w = e2e::visibleWindow<FormPolling>();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->fullScales().size(), 12u);
            EXPECT_EQ(w->Label1->text(), QStringLiteral("1000"));
            e2e::clickButton(w, "cmdExit");
        });
        const int32_t result = ModuleAcquisition::noiseMonitor(bench.instrument.system, bench.instrument.link,
                                                               bench.configuration, false, 1);
        // The index out of range becomes 5 as the monitor opens; a power-on that
        // missed its time-out ends the call before that.
        const bool opened = hook.count(CommandFrames::opGetNoiseLevel) > 0;
        EXPECT_EQ(result, opened ? 6 : ClassCommunication::resultTimeout);
        EXPECT_EQ(bench.noiseMonitorScale, opened ? 5 : 15);
        TIMING_CHECK(EXPECT_GE(hook.count(CommandFrames::opGetNoiseLevel), 4));
    });
}

TEST_F(Instrument, ShotInThePreShotNoiseMonitorGoesOnWithTheAcquisition) {
    runPasses(Transport::Tcp, {}, "1-3:02.50", [](AcquisitionBench &bench, e2e::CommandHook &hook) {
        bench.configuration.setNoiseMonitor(true);
        hook.at(CommandFrames::opGetNoiseLevel, 6, [] {
            FormPolling *w = e2e::visibleWindow<FormPolling>();
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->cmdExit->isVisible());
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Noise Monitor"));
            w->cmdShot->click();
        });
        const int32_t result = bench.acquire();
        bench.settleFrames(12);
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(e2e::matches(bench.framesSinceStart(),
                                     QStringLiteral("ON (NM )+PT SM (VE )+DL DL DL SM RS BO OF")))
                << bench.framesSinceStart().toStdString();
        }
        if (result == 0)
            EXPECT_TRUE(QFileInfo::exists(bench.recording->Nome()));
    });
}

TEST_F(Instrument, OffsetCalibration) {
    runPasses(
        Transport::Tcp, {"--calibration-time", "1500"}, "1-3:03.10",
        [](AcquisitionBench &bench, e2e::CommandHook &) {
            const int32_t result = ModuleAcquisition::calibrateChannelsOffset(bench.instrument.link,
                                                                              bench.instrument.system, false);
            bench.settleFrames(6);
            testsupport::TimingChecks timing;
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(e2e::matches(bench.framesSinceStart(), QStringLiteral("ON AO VE (VE )+SM RS BO OF")))
                << bench.framesSinceStart().toStdString();
        });
}

TEST_F(Instrument, OffsetCalibrationIsRefusedBelowVersion300) {
    runPasses(Transport::Tcp, {}, "1-3:02.99", [](AcquisitionBench &bench, e2e::CommandHook &) {
        EXPECT_EQ(ModuleAcquisition::calibrateChannelsOffset(), 19); // the program's link, system and setting
        bench.instrument.sim.waitForFrames(static_cast<int>(bench.framesBefore), 200);
        EXPECT_EQ(bench.framesSinceStart(), QString());
    });
}

// Without progress windows the steps run under the non-modal monitor, which lists
// what happened, newest first, marks the modules and closes itself afterwards.
// Module 3 is silent in the download; whether the others' downloads came in
// time is a timing check.
TEST_F(Instrument, MonitorFollowsAnAcquisitionWithoutProgressWindows) {
    runPasses(Transport::Tcp, {"--fault", "silence@DL/3"}, "1-3:02.50",
              [](AcquisitionBench &bench, e2e::CommandHook &hook) {
                  const std::vector<double> times{0.25, 0.25};
                  FrmAcquisitionReport *monitor = nullptr;
                  hook.at(CommandFrames::opPretrigger, 1,
                          [&] { monitor = e2e::visibleWindow<FrmAcquisitionReport>(); });
                  const int32_t result = bench.acquire(0, true, 1, 2, QString(), false, &times);
                  TIMING_CHECK(ASSERT_EQ(result, 0));
                  ASSERT_NE(monitor, nullptr);
                  QPointer<FrmAcquisitionReport> alive(monitor);
                  const QStringList events = monitor->eventLines();
                  ASSERT_GE(events.size(), 6);
                  EXPECT_EQ(events.first(),
                            QStringLiteral("A error occurs.\r\nI will save the data anyway."));
                  EXPECT_EQ(events.last(), QStringLiteral("Channels armed"));
                  EXPECT_TRUE(events.contains(QStringLiteral("Shot!")));
                  EXPECT_TRUE(events.contains(QStringLiteral("Download")));
                  TIMING_CHECK(EXPECT_EQ(monitor->cellText(1), QStringLiteral("Ok")));
                  if (monitor->cellText(1) == QStringLiteral("Ok"))
                      EXPECT_EQ(monitor->cellColor(1), QColor(0, 255, 0));
                  EXPECT_EQ(monitor->cellText(3), QStringLiteral("Err"));
                  EXPECT_EQ(monitor->cellColor(3), QColor(255, 0, 0));
                  EXPECT_EQ(monitor->LblBoardprogress->text(), QStringLiteral("100 %"));
                  EXPECT_EQ(monitor->Label7->text(),
                            QStringLiteral("1s")); // the second recording of the series is left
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
              });
}

// The shot-wait window's line and the PC's sound around an external shot. A
// shot poll that misses its time-out is asked again: the line and the sounds
// are the same, so they hold in every pass that ended as it should.
TEST_F(Instrument, ShotWaitSaysWhatHappensAndPlaysTheArmSound) {
    runPasses(
        Transport::Serial, {"--shot-after", "2"}, "1-3:03.10",
        [](AcquisitionBench &bench, e2e::CommandHook &hook) {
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
            hook.atOnce(CommandFrames::opPretrigger, 1, [&] {
                window = e2e::visibleWindow<frmTimeLeft>();
                ASSERT_NE(window, nullptr);
                QObject::connect(&bench.instrument.link, &ClassCommunication::sendCommand, &recorder, record);
            });
            hook.atOnce(CommandFrames::opDoesShot, 1, [&armed] {
                if (frmTimeLeft *w = e2e::visibleWindow<frmTimeLeft>())
                    armed = w->LblOperation->text();
            });
            const int32_t result = bench.acquire(0);
            TIMING_CHECK(ASSERT_EQ(result, 0));
            EXPECT_EQ(armed, QStringLiteral("Channels armed"));
            lines.removeAll(QStringLiteral("Channels armed"));
            EXPECT_EQ(lines,
                      (QStringList{"I am waiting the shot...", "I am waiting the end of the sampling..."}));
            // The sampling window stops any sound as it closes; the loop starts at the first
            // poll and stops when the shot is reported; the closing reset and the download
            // window stop it again.
            EXPECT_EQ(player.calls, (QStringList{"stop", "loop /sounds/armed.wav", "stop", "stop", "stop"}));
            EXPECT_FALSE(player.calls.contains(QStringLiteral("beep")));
        });
}

// One beep at every shot poll, however many there were; that there were three
// (the shot came at the third) is a timing check: a poll that missed its time-out
// is asked again.
TEST_F(Instrument, BeepAtEveryPollForTheExternalShot) {
    runPasses(Transport::Tcp, {"--shot-after", "2"}, "1-3:02.50",
              [](AcquisitionBench &bench, e2e::CommandHook &hook) {
                  bench.configuration.setStartFromPc(false);
                  bench.soundOfThePc = 1;
                  testsupport::RecordingSoundPlayer player;
                  const int32_t result = bench.acquire(0);
                  EXPECT_EQ(player.calls.count(QStringLiteral("beep")),
                            hook.count(CommandFrames::opDoesShot));
                  bench.settleFrames(10);
                  testsupport::TimingChecks timing;
                  EXPECT_EQ(result, 0);
                  EXPECT_EQ(hook.count(CommandFrames::opDoesShot), 3);
                  EXPECT_TRUE(e2e::matches(bench.framesSinceStart(),
                                           QStringLiteral("ON PT SP SP SP (VE )+DL DL DL SM RS BO OF")))
                      << bench.framesSinceStart().toStdString();
              });
}

TEST_F(Instrument, PcShotOverThePseudoTerminal) {
    runPasses(Transport::Serial, {}, "1-3:03.10", [](AcquisitionBench &bench, e2e::CommandHook &) {
        bench.boostersEnabled = false;
        const int32_t result = bench.acquire(0);
        bench.settleFrames(12);
        {
            testsupport::TimingChecks timing;
            EXPECT_TRUE(e2e::matches(bench.framesSinceStart(),
                                     QStringLiteral("ON CH CH CH PT SM (VE )+DL DL DL SM RS BO OF")))
                << bench.framesSinceStart().toStdString();
            ASSERT_EQ(result, 0);
        }
        ClassFileOrvano file;
        file.setNome(bench.recording->Nome());
        ASSERT_TRUE(file.leggi());
        EXPECT_EQ(file.numerocanali(), 3);
    });
}

// Modules older than version 200 take their gains, then 4 s to settle.
TEST_F(Instrument, OldModulesGetTheirGainsBeforeArming) {
    runPasses(Transport::Tcp, {}, "1-3:01.50", [](AcquisitionBench &bench, e2e::CommandHook &) {
        const int32_t result = bench.acquire(0);
        bench.settleFrames(12);
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(result, 0);
            ASSERT_TRUE(e2e::matches(bench.framesSinceStart(),
                                     QStringLiteral("ON GA GA GA PT SM (VE )+DL DL DL SM RS BO OF")))
                << bench.framesSinceStart().toStdString();
        }
        const auto frames = bench.instrument.sim.loggedFrames();
        const QByteArray ga = frames[static_cast<int>(bench.framesBefore) + 1];
        EXPECT_EQ(static_cast<uint8_t>(ga[3]), 1);
        EXPECT_EQ(static_cast<uint8_t>(ga[4]), static_cast<uint8_t>(bench.gains.row(3).gainCode1));
        EXPECT_EQ(static_cast<uint8_t>(ga[5]), static_cast<uint8_t>(bench.gains.row(3).gainCode2));
    });
}

} // namespace
