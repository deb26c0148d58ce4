#pragma once

#include <cmath>

namespace Dsp {

// std::nearbyint in the default rounding mode (to nearest, halves to even), in
// line instead of a library call per sample: below 2^52 in magnitude, adding
// and taking away 2^52 (with the value's sign) leaves the nearest integer; from
// there on every double is an integer. Not a number and infinity come back as
// they are; only the sign of a zero result may differ, which no whole sample shows.
inline double roundToWhole(double v) {
    constexpr double kIntegral = 4503599627370496.0; // 2^52
    if (!(std::abs(v) < kIntegral))
        return v;
    const double shift = v < 0 ? -kIntegral : kIntegral;
    return (v + shift) - shift;
}

} // namespace Dsp
