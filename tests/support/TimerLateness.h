#pragma once
// How late this process's own timers fire: a thread of its own sleeps a few
// milliseconds at a time and notes how much later than asked it wakes. It knows
// nothing of what a test does, so it tells whether the machine held the process
// up while an exchange ran without looking at the exchange itself; a link whose
// time-out is wrong does not make the process's timers late.
//
//   const auto from = testsupport::TimerLateness::now();
//   ... the exchange ...
//   if (testsupport::TimerLateness::worstSince(from) > testsupport::TimerLateness::kHeldUpMs) ...

#include <chrono>

namespace testsupport {

class TimerLateness {
public:
    using Clock = std::chrono::steady_clock;
    // Later than this, a timer says that the process was held up: well below the
    // shortest time-out of the instrument's link (100 ms), well above how late a
    // timer fires on a machine with a processor to spare (well under a millisecond).
    static constexpr int kHeldUpMs = 20;

    // Starts the probe (once per process) and returns the time now.
    static Clock::time_point now();
    // The most any timer of the probe fired late since `from`, in milliseconds.
    static int worstSince(Clock::time_point from);
    // True when a timer fired more than kHeldUpMs late since `from`.
    static bool heldUpSince(Clock::time_point from) { return worstSince(from) > kHeldUpMs; }

    // Another process the test runs (the instrument simulator) said that its own
    // timers fired late; noted when its output is read.
    static void noteHeldUpElsewhere();
    // True when another process said so since `from`.
    static bool heldUpElsewhereSince(Clock::time_point from);
};

} // namespace testsupport
