#pragma once
// The countdowns that the acquisition windows show: seconds of sampling left
// after the shot, and the time left of a series of recordings. Times are
// seconds since midnight; a span that crosses midnight gets 86400 s added.

#include <cstdint>
#include <vector>

namespace AcquisitionCountdown {

// The shot-wait window's bar: its maximum, the recording length + 0.5 rounded
// half to even (1 s gives 2, 10 s gives 10), and its first value, the whole
// seconds of the length.
int16_t progressMaximum(double samplingLen);
int16_t wholeSeconds(double samplingLen);

// Whole seconds of sampling left at `now` for a shot at `shotTime`: the largest
// whole number not above samplingLen - elapsed, and 0 once that is negative.
int16_t calcSamplingTimeLeft(double samplingLen, double shotTime, double now);

// The smallest whole number not below the seconds.
int16_t getIntOfTimeLeft(double seconds);

// The time of the recordings from position `from` (1-based) to the last; 1 without
// a list, 0 when `from` lies beyond it.
double getRemainingTime(const std::vector<double> *recordingTimes, int from);

} // namespace AcquisitionCountdown
