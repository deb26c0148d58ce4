#pragma once
// The line every benchmark ends with, which the scripts comparing runs read:
// "ratio: <value>", our time over the peer's or over the limit.

#include <cstdio>

namespace BenchRatio {

// Ours over the peer's; 0 when the peer measured nothing.
inline double of(double ours, double peer) {
    return peer > 0 ? ours / peer : 0.0;
}

inline void print(double ratio, int decimals = 3) {
    std::printf("ratio: %.*f\n", decimals, ratio);
}

} // namespace BenchRatio
