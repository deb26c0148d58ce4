/*
 * Clamps settings values in place to fixed ranges, and orders and separates pairs of bounds; no
 * value is ever rejected, only moved.
 */
#include "HvValidation.h"

#include <utility>

namespace HvValidation {

// A NaN fails both comparisons and is left unchanged.
void ValidateRangeDoubleValue(double &value, double minimum, double maximum) {
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
}

void ValidateRangeLongValue(int32_t &value, int32_t minimum, int32_t maximum) {
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
}

void ValidateBooleanValue(int32_t &value) {
    if (value != 0)
        value = 1;
}

void ValidateHVFrequency(double &frequency) {
    ValidateRangeDoubleValue(frequency, 0.01, 10000);
}

void ValidateHVMinMaxFrequencies(double &minimum, double &maximum) {
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Example: 50 and 50 become 50 and 51, while 9999.5 and 9999.5 become 9998.5 and 9999.5, which
    // keeps the maximum within the 10000 Hz frequency bound.
    if (minimum == maximum) {
        if (minimum < 10000 - 1)
            maximum = maximum + 1;
        else
            minimum = minimum - 1;
    }
}

void ValidateHVPointsCount(int32_t &count) {
    ValidateRangeLongValue(count, 10, 10000);
}

void ValidateHVWindowing(int32_t &flag) {
    ValidateBooleanValue(flag);
}

void ValidateHVWindowingWidth(int32_t &width) {
    ValidateRangeLongValue(width, 1, 99);
}

void ValidateHVSmoothingBandwidth(double &bandwidth) {
    ValidateRangeDoubleValue(bandwidth, 1, 100);
}

void ValidateHVCorrection(int32_t &flag) {
    ValidateBooleanValue(flag);
}

void ValidateHVScale(double &value) {
    ValidateRangeDoubleValue(value, -10000, 10000);
}

void ValidateHVMinMaxScales(double &minimum, double &maximum) {
    // Scales reuse the frequency rule, so equal scale bounds at or above 9999 also move the
    // minimum down instead of the maximum up.
    ValidateHVMinMaxFrequencies(minimum, maximum);
}

} // namespace HvValidation
