#pragma once
// The validators of the H/V settings: nothing is ever refused, a value outside
// its range becomes the nearest bound, and a pair of bounds is put in order and
// kept apart.

#include <cstdint>

namespace HvValidation {

void ValidateRangeDoubleValue(double &value, double minimum, double maximum);
void ValidateRangeLongValue(int32_t &value, int32_t minimum, int32_t maximum);
// Anything but 0 becomes 1.
void ValidateBooleanValue(int32_t &value);

// 0.01 to 10000 Hz.
void ValidateHVFrequency(double &frequency);
// Swapped when reversed; when equal, the maximum moves up by 1 (below 9999) or
// else the minimum down by 1. Also the rule of the manual plot scales.
void ValidateHVMinMaxFrequencies(double &minimum, double &maximum);
// 10 to 10000 points.
void ValidateHVPointsCount(int32_t &count);
void ValidateHVWindowing(int32_t &flag);
// 1 to 99 percent.
void ValidateHVWindowingWidth(int32_t &width);
// 1 to 100.
void ValidateHVSmoothingBandwidth(double &bandwidth);
void ValidateHVCorrection(int32_t &flag);
// -10000 to 10000.
void ValidateHVScale(double &value);
void ValidateHVMinMaxScales(double &minimum, double &maximum);

} // namespace HvValidation
