#pragma once
// Runs again a pass of a test against the instrument simulator when the machine
// held it up (a loaded machine): what the pass saw of the line's timing then says
// nothing about the program.
//
//   testsupport::HeldUpPasses passes;
//   passes.run([&] {
//       instrument = startFreshSimulator(...);           // every pass on a fresh one
//       const int32_t r = download(...);
//       passes.expect(r == 0, "download: result " + ...); // depends on timing
//       if (r == 0)
//           EXPECT_EQ(samples, sent);                      // holds in every pass
//       return instrument->sim.wasHeldUp();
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
#include <string>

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
    // as held up; a case whose timed checks leave a wider margin than the
    // default passes that margin (the same it gives the simulator).
    explicit HeldUpPasses(int passes = 5, int heldUpMs = TimerLateness::kHeldUpMs)
        : m_passes(passes), m_heldUpMs(heldUpMs) {}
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

// Runs a whole case body against the simulator as a pass: when it fails while
// the machine held things up (this process's timers fired late, or the
// simulator said its own did), its failures are set aside and it runs again,
// on fresh objects, up to `passes` times; a pass that fails with nothing held
// up, or that passes, counts as it is. When every pass failed held up, the case
// is skipped with that reason. For cases whose every check depends on the
// timing (exact command sequences, a step that must end in time).
//
//   TEST(FormX, ProgramsTheModule) {
//       testsupport::runUntilNotHeldUp([] {
//           LinkBench b;                                  // fresh in every pass
//           ASSERT_TRUE(b.startSimulator({...}));
//           ...
//       });
//   }
inline void runUntilNotHeldUp(const std::function<void()> &pass, int passes = 5) {
    int ran = 0;
    TimerLateness::Clock::duration longest{};
    for (int n = 1; n <= passes; ++n) {
        if (n > 1 && !timeForAnotherPass(longest))
            break;
        ::testing::TestPartResultArray results;
        const auto from = TimerLateness::now();
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            pass();
        }
        ++ran;
        longest = std::max(longest, TimerLateness::Clock::now() - from);
        bool failed = false;
        for (int i = 0; i < results.size(); ++i)
            failed = failed || results.GetTestPartResult(i).failed();
        const int late = TimerLateness::worstSince(from);
        const bool simulatorHeldUp = TimerLateness::heldUpElsewhereSince(from);
        const bool heldUp = simulatorHeldUp || late > TimerLateness::kHeldUpMs;
        if (!failed || !heldUp) {
            for (int i = 0; i < results.size(); ++i) {
                const ::testing::TestPartResult &r = results.GetTestPartResult(i);
                ::testing::internal::AssertHelper(r.type(), r.file_name() ? r.file_name() : "",
                                                  r.line_number(), r.message()) = ::testing::Message();
            }
            return;
        }
        std::string first;
        for (int i = 0; i < results.size() && first.empty(); ++i)
            if (results.GetTestPartResult(i).failed())
                first = results.GetTestPartResult(i).summary();
        std::cout << "pass " << n << " failed while "
                  << (simulatorHeldUp
                          ? std::string("the simulator was held up")
                          : "this process's timers fired up to " + std::to_string(late) + " ms late")
                  << "; run again. Not counted: " << first << std::endl;
    }
    skipCase("every one of " + std::to_string(ran) +
             (ran < passes ? " passes (no time was left for more)" : " passes") +
             " failed while the machine held the simulator or this process up: nothing was proven");
}

} // namespace testsupport
