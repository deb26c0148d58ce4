#pragma once
// The program's one clock: seconds since midnight (the waits compare against it,
// adding 86400 across midnight) and the current date and time. Tests install a
// fake source so that they can cross midnight.

#include <QDateTime>
#include <functional>

namespace Clock {

// Seconds since midnight with fractions (the Basic Timer).
double timer();
QDateTime now();

// Replace the source; an empty function restores the system clock.
void setSource(std::function<QDateTime()> source);

// A deadline `seconds` after `start` (both seconds since midnight) has passed at
// `current`, taking one crossing of midnight into account.
double elapsedSince(double start, double current);

} // namespace Clock
