#pragma once
// Runs again a pass of a test against the instrument simulator when the machine
// held it up (a loaded machine): what the pass saw of the line's timing then says
// nothing about the program.
//
//   testsupport::HeldUpPasses passes{5, e2e::kHeldUpWhenItMattersMs};
//   passes.run([&] {
//       instrument = startFreshSimulator(...);           // every pass on a fresh one
//       const int32_t r = download(...);
//       passes.expect(r == 0, "download: result " + ...); // depends on timing
//       if (r == 0)
//           EXPECT_EQ(samples, sent);                      // holds in every pass
//       return instrument->sim.wasHeldUp(passes.heldUpMs());
//   });
//
// Checks that depend on timing go through expect() and count only in a pass in
// which nothing was held up; a held-up pass is run again, up to `passes` times.
// Every other check (EXPECT_*, ASSERT_*) holds in every pass. Whether a pass was
// held up is never judged from what the link answered or when: it is what the
// pass returns (the simulator's own timers: SimulatorLauncher::wasHeldUp) or
// this process's timers firing late while it ran (TimerLateness). When every
// pass was held up the case checked nothing of the timing: it is skipped with
// that reason, never passed.

#include "CaseGuard.h"
#include "TimerLateness.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Marks the running case as skipped with `reason` (GTEST_SKIP returns from the
// function that holds it, so it stands in one of its own).
inline void skipCase(const std::string &reason) {
    GTEST_SKIP() << reason;
}

// Another pass as long as the longest so far, with a margin, ends before the
// case's watchdog fires.
inline bool timeForAnotherPass(TimerLateness::Clock::duration longest) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(longest).count();
    return caseSecondsLeft() > seconds * 3 / 2 + 10;
}

class HeldUpPasses {
public:
    // `heldUpMs`: how late this process's timers may fire before a pass counts
    // as held up: the margin the case's timed checks leave (the same it gives
    // the simulator with --overdue-ms, and passes to its wasHeldUp).
    HeldUpPasses(int passes, int heldUpMs) : m_passes(passes), m_heldUpMs(heldUpMs) {}
    int heldUpMs() const { return m_heldUpMs; }

    // For a case whose timing checks ask only that every step ends in time and
    // as it should (no check that something times out): a hold-up can make such
    // a check fail, never make it hold, so a held-up pass in which every one of
    // them held counts as well.
    HeldUpPasses &countingHeldUpPassesThatHeld() {
        m_heldUpPassThatHeldCounts = true;
        return *this;
    }

    // A check on the timing: it counts when nothing was held up.
    void expect(bool ok, const QString &what) {
        if (!ok)
            m_problems << what;
    }
    // The problems of the timing checks of the pass running now.
    QStringList problems() const { return m_problems; }

    // Runs `pass` until a pass ran with nothing held up or a fatal failure stops
    // it. `pass` returns true when the simulator says it was held up. True when a
    // pass counted; false when none did (the case is then skipped) or on a fatal
    // failure.
    bool run(const std::function<bool()> &pass) {
        int ran = 0;
        TimerLateness::Clock::duration longest{};
        for (int n = 1; n <= m_passes; ++n) {
            // On a loaded machine a pass takes many times as long: one that might
            // not end before the case's watchdog is not started (the case would
            // fail as hung, for the machine's sake alone).
            if (n > 1 && !timeForAnotherPass(longest))
                break;
            m_problems.clear();
            const auto from = TimerLateness::now();
            const bool simulatorHeldUp = pass();
            if (::testing::Test::HasFatalFailure())
                return false;
            ++ran;
            longest = std::max(longest, TimerLateness::Clock::now() - from);
            const int late = TimerLateness::worstSince(from);
            const bool processHeldUp = late > m_heldUpMs;
            const bool heldUp = simulatorHeldUp || processHeldUp || TimerLateness::heldUpElsewhereSince(from);
            if (!heldUp || (m_heldUpPassThatHeldCounts && m_problems.isEmpty())) {
                if (heldUp)
                    std::cout << "pass " << n << ": held up (this process's timers fired up to " << late
                              << " ms late), and every check on the timing held: it counts." << std::endl;
                for (const QString &p : m_problems)
                    ADD_FAILURE() << p.toStdString();
                return true;
            }
            // Both probes are named: the pass's own answer may have counted this
            // process's timers too.
            std::cout << "pass " << n << ": held up ("
                      << (simulatorHeldUp ? "the simulator's or this process's timers fired late; " : "")
                      << "this process's timers fired up to " << late << " ms late, " << m_heldUpMs
                      << " ms allowed); run again."
                      << (m_problems.isEmpty() ? std::string()
                                               : " Not counted: " + m_problems.join("; ").toStdString())
                      << std::endl;
        }
        skipCase("the machine held the simulator or this process up in each of " + std::to_string(ran) +
                 (ran < m_passes ? " passes (no time was left for more)" : " passes") +
                 ": the checks on the timing were not made");
        return false;
    }

private:
    int m_passes;
    int m_heldUpMs;
    bool m_heldUpPassThatHeldCounts = false;
    QStringList m_problems;
};

// A region of a pass whose checks depend on when the instrument's bytes arrive
// (an answer within its time-out, an exact command sequence that a time-out
// would change, a step that must end in time): a failure inside it is excused
// when the machine held the pass up. Every check outside such a region counts
// in every pass, whatever the probes say: dialog texts, frame bytes, tables and
// error codes that no timing can change.
//
//   {
//       testsupport::TimingChecks timing;     // these depend on the answers' timing
//       EXPECT_EQ(link.getMasterVersion(answer), 0);
//   }
//   TIMING_CHECK(EXPECT_EQ(shown.size(), 9u));  // the same for one check
class TimingChecks {
public:
    TimingChecks() { ++depth(); }
    ~TimingChecks() { --depth(); }
    TimingChecks(const TimingChecks &) = delete;
    TimingChecks &operator=(const TimingChecks &) = delete;
    // True while a region is open on this thread.
    static bool open() { return depth() > 0; }

private:
    static int &depth() {
        thread_local int d = 0;
        return d;
    }
};

// What the probes saw while a pass ran: how late this process's timers fired at
// worst, and whether the simulator said that its own did (past the --overdue-ms
// the case gave it).
struct HeldUpReading {
    int processLateMs = 0;
    bool simulatorOverdue = false;
};
using HeldUpProbe = std::function<HeldUpReading(TimerLateness::Clock::time_point from)>;

// The probes that know nothing of the link: this process's timers
// (TimerLateness) and the simulator's "overdue" lines read so far.
inline HeldUpReading thisProcessAndTheSimulator(TimerLateness::Clock::time_point from) {
    return {TimerLateness::worstSince(from), TimerLateness::heldUpElsewhereSince(from)};
}

namespace detail {
struct PassResultsStore {
    ::testing::TestPartResultArray results;
    std::vector<bool> timing;
};

// Keeps every result of a pass, noting which came from inside a TimingChecks
// region. The store comes first, so it exists before the reporter points at it.
class PassResults : private PassResultsStore, public ::testing::ScopedFakeTestPartResultReporter {
public:
    PassResults() : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, &results) {}
    void ReportTestPartResult(const ::testing::TestPartResult &result) override {
        timing.push_back(TimingChecks::open());
        ScopedFakeTestPartResultReporter::ReportTestPartResult(result);
    }
    int size() const { return results.size(); }
    const ::testing::TestPartResult &at(int i) const { return results.GetTestPartResult(i); }
    bool timingCheck(int i) const { return timing[size_t(i)]; }
};

inline void reportAgain(const ::testing::TestPartResult &r) {
    ::testing::internal::AssertHelper(r.type(), r.file_name() ? r.file_name() : "", r.line_number(),
                                      r.message()) = ::testing::Message();
}
} // namespace detail

// Runs a whole case body against the simulator as a pass, on fresh objects each
// time. A pass counts as it is unless a check inside a TimingChecks region
// failed while the machine held it up (this process's timers fired more than
// `heldUpMs` late, or the simulator said its own did): then that pass's timing
// failures are set aside and it runs again, up to `passes` times. A failure
// outside the regions fails the case at once, held up or not. When every pass
// failed a timing check held up, the case is skipped with that reason.
// `heldUpMs` is the margin the case's timing checks leave (the one it gives the
// simulator with --overdue-ms).
//
//   TEST(FormX, ProgramsTheModule) {
//       testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [] {
//           LinkBench b;                                  // fresh in every pass
//           ASSERT_TRUE(b.startSimulator({...}));
//           b.dialog.CmdSetID->click();
//           TIMING_CHECK(ASSERT_EQ(b.dialogs.shown().size(), 9u)); // an exchange timed out
//           EXPECT_EQ(b.dialogs.shown()[0].text, "...");  // holds in every pass
//       });
//   }
inline void runUntilNotHeldUp(int heldUpMs, const std::function<void()> &pass, int passes = 5,
                              const HeldUpProbe &probe = thisProcessAndTheSimulator) {
    int ran = 0;
    TimerLateness::Clock::duration longest{};
    for (int n = 1; n <= passes; ++n) {
        if (n > 1 && !timeForAnotherPass(longest))
            break;
        const auto from = TimerLateness::now();
        auto results = std::make_unique<detail::PassResults>();
        pass();
        // The probe's reading is taken with the pass's results still held: a
        // failure of the probe's own is the case's.
        const HeldUpReading reading = probe(from);
        ++ran;
        longest = std::max(longest, TimerLateness::Clock::now() - from);
        const bool heldUp = reading.simulatorOverdue || reading.processLateMs > heldUpMs;
        bool timingFailed = false;
        std::string firstExcused;
        for (int i = 0; i < results->size(); ++i) {
            if (results->at(i).failed() && results->timingCheck(i)) {
                timingFailed = true;
                if (firstExcused.empty())
                    firstExcused = results->at(i).summary();
            }
        }
        std::vector<::testing::TestPartResult> kept;
        for (int i = 0; i < results->size(); ++i)
            if (!(heldUp && results->at(i).failed() && results->timingCheck(i)))
                kept.push_back(results->at(i));
        results.reset();
        const bool counted = !heldUp || !timingFailed;
        for (const ::testing::TestPartResult &r : kept)
            if (counted || r.failed()) // a failure outside the timing checks counts in every pass
                detail::reportAgain(r);
        const bool otherFailed = std::any_of(kept.begin(), kept.end(),
                                             [](const ::testing::TestPartResult &r) { return r.failed(); });
        if (counted || otherFailed) {
            if (!counted)
                std::cout << "pass " << n << " failed a check outside the timing checks: it counts."
                          << std::endl;
            return;
        }
        std::cout << "pass " << n << ": a check on the timing failed while "
                  << (reading.simulatorOverdue
                          ? std::string("the simulator was held up")
                          : "this process's timers fired up to " + std::to_string(reading.processLateMs) +
                                " ms late (" + std::to_string(heldUpMs) + " ms allowed)")
                  << "; run again. Not counted: " << firstExcused << std::endl;
    }
    skipCase(
        "a check on the timing failed in each of " + std::to_string(ran) +
        (ran < passes ? " passes (no time was left for more)" : " passes") +
        " while the machine held the simulator or this process up: the checks on the timing were not made");
}

} // namespace testsupport

// One check on the timing (see TimingChecks): TIMING_CHECK(EXPECT_EQ(r, 0) << "the shot").
#define TIMING_CHECK(...)                                                                                    \
    do {                                                                                                     \
        const ::testsupport::TimingChecks orvanoTimingCheck_;                                                \
        __VA_ARGS__;                                                                                         \
    } while (false)
