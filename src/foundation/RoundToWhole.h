#pragma once

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether v rounded to the nearest whole number (halves to even) lies in the
// 32-bit range: from -2^31 - 1/2 (which rounds to -2^31) up to, not
// including, 2^31 - 1/2. Not a number does not.
inline bool roundsToInt32(double v) {
    return v >= -2147483648.5 && v < 2147483647.5;
}

// v rounded to the nearest whole number, halves to even (the rounding mode in
// force), for a v that rounds into 32 bits: one instruction where the
// processor has it.
inline int32_t roundToInt32(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return static_cast<int32_t>(std::nearbyint(v));
#endif
}

} // namespace Dsp
