/*
 * Measures how late a background thread's own 5 ms sleeps end, so that a test can tell whether the
 * process was short of processor time over an interval. The probe is built on the first call to
 * now() or worstSince(), and its detached thread loops for the life of the process. That thread
 * stores each wake-up at least 2 ms late, and worstSince scans those notes under the shared mutex.
 * A separate mutex-guarded time holds the latest report that another process was held up.
 */
#include "TimerLateness.h"

#include <deque>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

// A late wake-up: when it came and how late.
struct Late {
    TimerLateness::Clock::time_point at;
    int ms;
};

class Probe {
public:
    // The thread captures this, so the Probe must outlive it; probe() allocates it and never
    // deletes it.
    Probe() {
        std::thread([this] { loop(); }).detach();
    }
    // Returns the largest lateness in ms among notes at or after `from`, or 0 when there are none.
    // For example, notes of 3 and 7 ms plus a sleep now 12 ms overdue give 12.
    int worstSince(TimerLateness::Clock::time_point from) {
        std::lock_guard<std::mutex> lock(m_mutex);
        int worst = 0;
        for (const Late &l : m_late)
            if (l.at >= from && l.ms > worst)
                worst = l.ms;
        // A wake-up still awaited counts as late by the time it has overrun.
        if (m_due != TimerLateness::Clock::time_point::max() && m_due >= from) {
            // Negative while the pending sleep is not yet due; it then never beats worst, which
            // starts at 0.
            const auto overrun =
                std::chrono::duration_cast<std::chrono::milliseconds>(TimerLateness::Clock::now() - m_due)
                    .count();
            if (overrun > worst)
                worst = int(overrun);
        }
        return worst;
    }

private:
    void loop() {
        constexpr auto period = std::chrono::milliseconds(5);
        for (;;) {
            TimerLateness::Clock::time_point due;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // m_due is set under the lock so that worstSince sees the sleep in progress.
                due = m_due = TimerLateness::Clock::now() + period;
            }
            std::this_thread::sleep_until(due);
            const auto woke = TimerLateness::Clock::now();
            const int late = int(std::chrono::duration_cast<std::chrono::milliseconds>(woke - due).count());
            std::lock_guard<std::mutex> lock(m_mutex);
            // Wake-ups less than 2 ms late are not stored, which keeps the deque small when the
            // machine has processor time to spare.
            if (late >= 2) {
                m_late.push_back({woke, late});
                // Enough for the longest case: a late wake-up at most every 5 ms for ten minutes.
                if (m_late.size() > 120000)
                    m_late.pop_front();
            }
            // max() marks that no sleep is pending, so worstSince skips the overrun check between
            // two sleeps.
            m_due = TimerLateness::Clock::time_point::max();
        }
    }

    std::mutex m_mutex;
    std::deque<Late> m_late;
    TimerLateness::Clock::time_point m_due = TimerLateness::Clock::time_point::max();
};

Probe &probe() {
    // Never destroyed: its thread runs until the process ends.
    static Probe *p = new Probe;
    return *p;
}

} // namespace

namespace {
std::mutex g_elsewhereMutex;
// min() makes heldUpElsewhereSince false for any `from` until noteHeldUpElsewhere is first called.
TimerLateness::Clock::time_point g_lastHeldUpElsewhere = TimerLateness::Clock::time_point::min();
} // namespace

void TimerLateness::noteHeldUpElsewhere() {
    std::lock_guard<std::mutex> lock(g_elsewhereMutex);
    g_lastHeldUpElsewhere = Clock::now();
}

bool TimerLateness::heldUpElsewhereSince(Clock::time_point from) {
    std::lock_guard<std::mutex> lock(g_elsewhereMutex);
    return g_lastHeldUpElsewhere >= from;
}

TimerLateness::Clock::time_point TimerLateness::now() {
    // Called for its effect only: it starts the thread before the interval's start is taken, so
    // the probe watches from that start.
    probe();
    return Clock::now();
}

int TimerLateness::worstSince(Clock::time_point from) {
    return probe().worstSince(from);
}

} // namespace testsupport
