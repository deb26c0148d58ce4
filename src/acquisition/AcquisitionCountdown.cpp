/*
 * Plain arithmetic for the acquisition countdowns. No function keeps any state, and each one works
 * only on its arguments; calcSamplingTimeLeft also calls Clock::elapsedSince to get the span from
 * the shot to now.
 */
#include "AcquisitionCountdown.h"

#include "Clock.h"
#include "Vb.h"

#include <cmath>

namespace AcquisitionCountdown {

int16_t progressMaximum(double samplingLen) {
    return Vb::cint(samplingLen + 0.5);
}

int16_t wholeSeconds(double samplingLen) {
    return static_cast<int16_t>(Vb::fix(samplingLen));
}

int16_t calcSamplingTimeLeft(double samplingLen, double shotTime, double now) {
    const double elapsed = Clock::elapsedSince(shotTime, now);
    const double left = std::floor(samplingLen - elapsed);
    return left < 0 ? int16_t(0) : static_cast<int16_t>(left);
}

int16_t getIntOfTimeLeft(double seconds) {
    return static_cast<int16_t>(std::ceil(seconds));
}

double getRemainingTime(const std::vector<double> *recordingTimes, int from) {
    if (!recordingTimes)
        return 1;
    double total = 0;
    // A `from` of 0 or 1 both start at the first entry. For example, times {10, 20, 30} give 50
    // from 2, and 0 from 4.
    for (size_t i = from > 1 ? static_cast<size_t>(from - 1) : 0; i < recordingTimes->size(); ++i)
        total += (*recordingTimes)[i];
    return total;
}

} // namespace AcquisitionCountdown
