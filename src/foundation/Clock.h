#pragma once
// The program's clocks. The wall clock gives seconds since midnight and the
// current date and time, for what is shown or stored. The monotonic clock never
// jumps (a clock step by NTP or daylight saving leaves it alone) and measures
// every wait and time-out. Tests install fake sources for either.

#include <QDateTime>
#include <functional>

namespace Clock {

// Seconds since midnight with fractions (the Basic Timer).
double timer();
QDateTime now();

// Replace the wall-clock source; an empty function restores the system clock.
void setSource(std::function<QDateTime()> source);

// Seconds between two readings of timer(), taking one crossing of midnight into
// account (for times of day only; waits use monotonic()).
double elapsedSince(double start, double current);

// Seconds on the monotonic clock; only differences between readings mean anything.
double monotonic();

// Replace the monotonic-clock source; an empty function restores the system's.
void setMonotonicSource(std::function<double()> source);

} // namespace Clock
