#pragma once
// The waits of the instrument work. A wait is a loop on the seconds-since-midnight
// clock (86400 s added across midnight); each pass optionally lets pending events
// run and then sleeps a millisecond, so no wait ever spins a core.

namespace WaitLoop {

// One pass of a wait: dispatch pending events when asked, then sleep about 1 ms.
void pass(bool dispatchEvents);

// Waits until more than `seconds` have passed (strictly), dispatching events on
// every pass when asked. Always returns true. A clock that shows less time than
// asked once the wait is over (it was set back) is reported with the
// "Timer Mismatch Error" box.
bool mydelay(float seconds, bool dispatchEvents);

} // namespace WaitLoop
