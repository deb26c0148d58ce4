// The link against a line that misbehaves as real ones do: answers just after
// their time-out, stray bytes before an answer, answers in pieces, a slow module,
// jitter on every answer, and a wall clock that is stepped in the middle of a
// wait. Every operation ends with its own answer or a failure code, never with
// the answer of another command.
//
// The line's timing is played by the simulator, another process. When a loaded
// machine holds it up, it says so ("overdue") and leaves the line silent where it
// would have answered late; when it holds this process up, its own timers fire
// late (TimerLateness). What a test saw then of the timing tells nothing about
// the link. So the checks that depend on timing are kept until the end of a pass
// and a held-up pass is run again on a fresh simulator; the checks that do not
// (every answer is the asker's own, every download the samples sent) hold in
// every pass. Whether a pass was held up is never judged from the link's answers.
#include "ClassEvents.h"
#include "HeldUpPasses.h"
#include "LinkFixture.h"
#include "ModuleSeriale.h"
#include "TestSupport.h"

#include <QElapsedTimer>

#include <functional>
#include <iostream>
#include <memory>

namespace {

using e2e::Transport;

// Module 1 is compressed (serial downloads only), 2 sends 3 bytes a sample, 3 two.
// Held up, the simulator leaves the line silent rather than send an answer late:
// a straggler it sent late could pass for the next answer, which no link can
// tell apart, so the answers' identity holds in every pass.
const QStringList kInstrument{
    "--head-version", "02.20", "--boosters",    "1:01.10", "--modules",      "1:03.10,2:02.50,3:01.50",
    "--waveform",     "ramp",  "--sample-time", "0",       "--strict-timing"};
const QMap<int, QString> kVersions{{1, "03.10"}, {2, "02.50"}, {3, "01.50"}};
// The link's answer time-out for a module's version query.
constexpr qint64 kModuleVersionTimeOutMs = 100;

class LineFaults : public ::testing::TestWithParam<Transport> {
protected:
    // Runs `pass` against a fresh simulator with `faults` until a pass runs with the
    // simulator keeping its time; the timing checks of that pass count.
    void runPasses(const QStringList &faults, const std::function<void()> &pass) {
        m_passes.run([&] {
            start(faults);
            if (::testing::Test::HasFatalFailure())
                return false;
            pass();
            return instrument->sim.wasHeldUp(m_passes.heldUpMs());
        });
    }

    void start(const QStringList &faults) {
        instrument = std::make_unique<e2e::SimulatedInstrument>();
        QStringList args = kInstrument;
        args << "--samples-out" << instrument->sim.workFolder();
        for (const QString &f : faults)
            args << "--fault" << f;
        ASSERT_TRUE(instrument->start(GetParam(), args)) << instrument->sim.errorText().toStdString();
        // The simulator's first answer can take a while longer than the later ones
        // (a cold start under the sanitizers): let it come before the faults count.
        QString answer, voltage, temperature;
        instrument->link.getMasterHealth(220, false, answer, voltage, temperature);
    }

    // A check on the timing: it holds when the simulator keeps its time.
    void check(bool ok, const QString &what) { m_passes.expect(ok, what); }
    // An exchange that must have been answered in time; true when it was.
    bool answered(int32_t result, const QString &what) {
        check(result == 0, QStringLiteral("%1: result %2").arg(what).arg(result));
        return result == 0;
    }
    // An exchange whose answer is spoilt: never taken, and refused with the
    // command's own code once the answer has come (a held-up simulator sends none).
    void refused(int32_t result, int32_t code, const QString &what) {
        EXPECT_NE(result, 0) << what.toStdString();
        check(result == code, QStringLiteral("%1: result %2, not %3").arg(what).arg(result).arg(code));
    }

    // A module's version query: its own version or a failure, never another's answer.
    // Returns the result.
    int32_t askVersion(int id) {
        QString answer;
        bool series = false;
        const int32_t r = instrument->link.getChannelVersion(id, answer, series);
        EXPECT_EQ(answer, r == 0 ? kVersions.value(id) : QString())
            << "module " << id << " with result " << r;
        return r;
    }
    int32_t askHeadUnit() {
        QString answer;
        const int32_t r = instrument->link.getMasterVersion(answer);
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("02.20") : QString()) << "head unit with result " << r;
        return r;
    }
    int32_t askBooster() {
        QString answer;
        const int32_t r = instrument->link.getBoosterVersion(1, answer);
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("01.10") : QString()) << "booster with result " << r;
        return r;
    }
    int32_t askModuleHealth(int id) {
        QString answer, voltage;
        bool series = false;
        const int32_t r = instrument->link.getChannelHealth(id, answer, voltage, series);
        EXPECT_EQ(voltage, r == 0 ? QStringLiteral("12.0") : QString())
            << "module " << id << " health with result " << r;
        return r;
    }
    int32_t askHeadUnitHealth() {
        QString answer, voltage, temperature;
        const int32_t r = instrument->link.getMasterHealth(220, false, answer, voltage, temperature);
        EXPECT_EQ(voltage, r == 0 ? QStringLiteral("12.6") : QString()) << "head unit health, result " << r;
        EXPECT_EQ(temperature, r == 0 ? QStringLiteral("25.0") : QString())
            << "head unit health, result " << r;
        return r;
    }
    // Downloads module 2 or 3: the samples sent, or a failure code.
    int32_t download(int id, int32_t n) {
        std::vector<int32_t> samples;
        bool series = false;
        const int32_t r =
            instrument->link.getChannelSamples(1, 1, id, id == 2 ? 3 : 2, false, n, 0, samples, 1000, series);
        if (r == 0) {
            EXPECT_EQ(samples, e2e::SimulatedInstrument::sentSamples(instrument->sim.workFolder(), id))
                << "module " << id << " downloaded other samples";
        }
        return r;
    }

    std::unique_ptr<e2e::SimulatedInstrument> instrument;
    // Answers on the edge of their time-outs leave no more than the simulator's
    // default overdue margin (15 ms): this process may be as late as the default.
    testsupport::HeldUpPasses m_passes{5, testsupport::TimerLateness::kHeldUpMs};
};

TEST_P(LineFaults, AnAnswerJustAfterItsTimeOutIsNotTakenForTheNextOne) {
    // A late answer may still make it while the link is about to give up; then it is the
    // right one. Either way the next command gets its own answer.
    runPasses({"late=3@MV#1", "late=3@VE/2", "late=3@GA/2", "late=3@CH/2"}, [&] {
        const int32_t head = askHeadUnit();
        EXPECT_TRUE(head == 0 || head == 5) << head;
        answered(askBooster(), "booster");
        // Module 2's answer starts 3 ms after the link's 100 ms time-out: a link that
        // keeps its time-out gives up on it at least once in three rounds. A link
        // that took it every time kept a longer time-out, unless the machine held
        // this process up, which its own timers tell (the pass is then run again).
        int timedOut = 0;
        for (int round = 0; round < 3; ++round) {
            for (int id : {1, 2, 3}) {
                const int32_t r = askVersion(id);
                if (id == 2) {
                    EXPECT_TRUE(r == 0 || r == 5) << r;
                    timedOut += r == 5;
                } else {
                    answered(r, QStringLiteral("module %1").arg(id));
                }
            }
        }
        check(timedOut > 0, QStringLiteral("module 2 never timed out past the link's %1 ms time-out")
                                .arg(kModuleVersionTimeOutMs));
        bool series = false;
        const int32_t gain = instrument->link.setChannelGain(2, 1, 1, series);
        EXPECT_TRUE(gain == 0 || gain == 5) << gain;
        answered(instrument->link.setChannelGain(3, 1, 1, series), "gain of module 3");
        const int32_t health = askModuleHealth(2);
        EXPECT_TRUE(health == 0 || health == 5) << health;
        answered(askModuleHealth(3), "health of module 3");
        answered(askHeadUnit(), "head unit");
    });
}

TEST_P(LineFaults, BytesBeforeAnAnswerMakeABadAnswer) {
    const QStringList faults{"stray@MV#1",   "stray@BV#1", "stray@VE/2#1",   "stray@ON#1", "stray@GA/2#1",
                             "stray@NM/3#1", "stray@SP#1", "stray=2@DL/3#1", "stray@PT"};
    runPasses(faults, [&] {
        ClassCommunication &link = instrument->link;
        // Where the answer's layout fixes bytes, the shifted answer fails with the command's code ...
        refused(askHeadUnit(), 5, QStringLiteral("head unit"));
        refused(askBooster(), 5, QStringLiteral("booster"));
        refused(askVersion(2), 5, QStringLiteral("module 2"));
        refused(link.poweronMaster(220), 7, QStringLiteral("power-on"));
        bool series = false;
        refused(link.setChannelGain(2, 1, 1, series), 10, QStringLiteral("gain of module 2"));
        int32_t level = 0;
        refused(link.getNoiseLevel(3, 4, level), 13, QStringLiteral("noise of module 3"));
        // ... and the next exchange gets its own answer.
        answered(askHeadUnit(), "head unit");
        answered(askBooster(), "booster");
        for (int id : {1, 2, 3})
            answered(askVersion(id), QStringLiteral("module %1").arg(id));
        answered(link.poweronMaster(220), "power-on");
        answered(link.setChannelGain(2, 1, 1, series), "gain of module 2");
        answered(link.getNoiseLevel(3, 4, level), "noise of module 3");

        // "PT" has no answer: its stray byte goes with the waiting input before the next command.
        EXPECT_EQ(link.pretrigger(1000, 500), 0);
        refused(link.doesShot(), 11, QStringLiteral("shot poll")); // its own stray byte
        answered(link.doesShot(), "shot poll");                    // the shot came with the first poll
        int32_t ended = 5;
        for (int i = 0; i < 50 && ended != 0; ++i)
            ended = link.isEndedSampling(3);
        if (!answered(ended, QStringLiteral("end of sampling")))
            return;
        refused(download(3, 500), 18, QStringLiteral("download of module 3")); // the header one byte early
        answered(download(3, 500), "download of module 3");
        answered(download(2, 500), "download of module 2");
    });
}

TEST_P(LineFaults, AnswersInPiecesAreJoinedWhileTheGapsStayWithinTheTimeOut) {
    // Every answer comes in three pieces 40 ms apart; the first answer of module 2 in
    // two pieces 110 ms apart, just more than its time-out.
    runPasses({"split=3:40", "split=2:110@VE/2#1"}, [&] {
        ClassCommunication &link = instrument->link;
        answered(askHeadUnit(), "head unit");
        answered(askBooster(), "booster");
        const int32_t first = askVersion(2);
        EXPECT_TRUE(first == 0 || first == 5) << first;
        for (int id : {1, 2, 3})
            answered(askVersion(id), QStringLiteral("module %1").arg(id));
        answered(askHeadUnitHealth(), "head unit health");
        answered(askModuleHealth(3), "health of module 3");
        answered(link.poweronMaster(220), "power-on");
        if (!answered(e2e::recordShot(link, 1000, 400, 3), QStringLiteral("the shot")))
            return;
        answered(download(3, 400), "download of module 3");
        answered(download(2, 400), "download of module 2");
    });
}

TEST_P(LineFaults, ASlowModuleAndJitterEverywhereStillGiveEveryAnswer) {
    runPasses({"slow=70/2", "jitter=25"}, [&] {
        ClassCommunication &link = instrument->link;
        for (int round = 0; round < 2; ++round) {
            answered(askHeadUnit(), "head unit");
            answered(askBooster(), "booster");
            for (int id : {1, 2, 3})
                answered(askVersion(id), QStringLiteral("module %1").arg(id));
            answered(askModuleHealth(2), "health of module 2");
            answered(askHeadUnitHealth(), "head unit health");
        }
        bool series = false;
        answered(link.setChannelGain(2, 1, 1, series), "gain of module 2");
        int32_t level = 0;
        answered(link.getNoiseLevel(2, 5, level), "noise of module 2");
        if (!answered(e2e::recordShot(link, 1000, 400, 2), QStringLiteral("the shot")))
            return;
        answered(download(2, 400), "download of module 2");
        answered(download(3, 400), "download of module 3");
    });
}

TEST_P(LineFaults, TwentyRecognitionsWithASlowModuleAndJitterGiveEachModuleItsOwnVersion) {
    // Module 2 answers 85 to 105 ms late: sometimes in time, sometimes just after the time-out.
    start({"slow=85/2", "jitter=20"});
    // A run during which the simulator was held up is run again, at most 20 times over;
    // only the runs with the simulator on time count for what depends on timing.
    int clean = 0;
    for (int run = 0; clean < 20 && run < 40; ++run) {
        const int linesBefore = int(instrument->sim.outputLines().size());
        const auto from = testsupport::TimerLateness::now();
        const int32_t r = ModuleSeriale::recognizeSystem(instrument->link, instrument->system, nullptr, false,
                                                         false, ChannelIdList{1, 2, 3, 4});
        QList<int> ids;
        QStringList wrong;
        for (const ChannelPtr &c : instrument->system.channels()) {
            ids << c->id();
            if (c->channelVersion() != kVersions.value(c->id()))
                wrong << QStringLiteral("module %1: %2").arg(c->id()).arg(c->channelVersion());
        }
        // Whatever the timing, no module is given another's version.
        EXPECT_TRUE(wrong.isEmpty()) << "run " << run << ": " << wrong.join(", ").toStdString();
        if (instrument->sim.heldUpSince(from, linesBefore))
            continue;
        ++clean;
        QStringList found;
        for (int id : ids)
            found << QString::number(id);
        const std::string seen = "run " + std::to_string(run) + ": modules " + found.join(',').toStdString() +
                                 ", worst lateness of this process " +
                                 std::to_string(testsupport::TimerLateness::worstSince(from)) +
                                 " ms; the line:\n" +
                                 instrument->sim.outputLines().mid(linesBefore).join('\n').toStdString();
        EXPECT_EQ(r, 0) << seen;
        EXPECT_TRUE(ids == (QList<int>{1, 2, 3}) || ids == (QList<int>{1, 3})) << seen;
    }
    if (clean == 0)
        GTEST_SKIP() << "the machine held the simulator or this process up in all 40 runs: the checks on the "
                        "timing were not made";
    if (clean < 20)
        std::cout << "the machine held the simulator or this process up in " << 40 - clean
                  << " of 40 runs: only " << clean << " runs count for the timing" << std::endl;
}

TEST_P(LineFaults, StepsOfTheWallClockChangeNoWaitAndNoDownload) {
    runPasses({"split=4:60@DL"}, [&] {
        ClassCommunication &link = instrument->link;
        if (!answered(e2e::recordShot(link, 1000, 600, 2), QStringLiteral("the shot")))
            return;
        // The wall clock jumps an hour back and two forward, again and again, while the link waits.
        testsupport::RunningClock clock(QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59)));
        clock.keepStepping(5);
        QElapsedTimer t;
        t.start();
        QString answer;
        bool series = false;
        EXPECT_EQ(link.getChannelVersion(7, answer, series), 5); // no such module
        EXPECT_GE(t.elapsed(), 100);
        check(t.elapsed() < 1000, QStringLiteral("the time-out took %1 ms").arg(t.elapsed()));
        t.restart();
        answered(download(2, 600), "download in pieces"); // three pauses of 60 ms inside the block
        EXPECT_GE(t.elapsed(), 180);
        check(t.elapsed() < 3000, QStringLiteral("the download took %1 ms").arg(t.elapsed()));
    });
}

INSTANTIATE_TEST_SUITE_P(Transports, LineFaults, ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto &info) { return std::string(e2e::transportName(info.param)); });

} // namespace
