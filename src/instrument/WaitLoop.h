#pragma once
// The waits of the instrument work. A wait is a loop on the monotonic clock, so a
// step of the wall clock neither ends it early nor stretches it; each pass
// optionally lets pending events run and then sleeps a millisecond, so no wait
// ever spins a core.

#include <functional>

namespace WaitLoop {

// One pass of a wait: dispatch pending events when asked, then sleep about 1 ms.
void pass(bool dispatchEvents);

// Waits until more than `seconds` have passed (strictly), dispatching events on
// every pass when asked. Always returns true. A clock that shows less time than
// asked once the wait is over is reported with the "Timer Mismatch Error" box.
bool mydelay(float seconds, bool dispatchEvents);

// How long a loop that asks the instrument pass after pass keeps between two
// passes that failed at once, so that a missing instrument does not keep a core busy.
constexpr double kFailedPassInterval = 0.2;

// Ends such a pass: when it failed and began less than kFailedPassInterval ago
// (a reading of the monotonic clock), waits out the rest of that interval,
// dispatching events, and stops early once `stop` says so.
void paceFailedPass(double passStart, bool failed, const std::function<bool()> &stop);

} // namespace WaitLoop
