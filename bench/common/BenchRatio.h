#pragma once
// The line every benchmark ends with, which the scripts comparing runs read:
// "ratio: <value>", our time over the peer's or over the limit. A side that
// measured nothing (no run, a time of 0) gives no ratio: the benchmark then
// says so and exits with 1, never printing a ratio that would read as the best.
// Nor does a side that computed another answer: a fast wrong answer is no
// result, so each benchmark compares what the sides computed (agree) first.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace BenchRatio {

// Ends the benchmark with 1 and no ratio line.
[[noreturn]] inline void fail(const char *why) {
    std::fflush(stdout);
    std::fprintf(stderr, "no ratio: %s\n", why);
    std::exit(1);
}

// Ours over the peer's; a side that measured nothing ends the benchmark.
inline double of(double ours, double peer) {
    if (!(ours > 0) || !std::isfinite(ours))
        fail("our side measured nothing");
    if (!(peer > 0) || !std::isfinite(peer))
        fail("the peer measured nothing");
    return ours / peer;
}

// The best of several timed runs of one side, the first run left out as the
// warm-up (caches, fonts, first allocations). value() is 0 until a run after
// the warm-up was timed: a side that measured nothing.
class Best {
public:
    void add(double time) {
        if (++m_runs == 1)
            return;
        if (m_runs == 2 || time < m_best)
            m_best = time;
    }
    double value() const { return m_runs > 1 ? m_best : 0.0; }
    long long runs() const { return m_runs; }

private:
    long long m_runs = 0;
    double m_best = 0.0;
};

// Ends the benchmark with 1 and no ratio unless the two sides' answers differ by
// at most `tolerance` (a difference that is not a number never agrees); prints
// the difference either way.
inline void agree(const char *what, double difference, double tolerance) {
    std::printf("%s: largest difference %.3g (tolerance %.3g)\n", what, difference, tolerance);
    if (!(difference <= tolerance)) {
        std::fflush(stdout);
        std::fprintf(stderr, "no ratio: the sides computed different %s\n", what);
        std::exit(1);
    }
}

// The largest difference between two series of values, sample by sample;
// infinite when their lengths differ.
template <typename A, typename B> double largestDifference(const A &ours, const B &theirs) {
    if (std::size(ours) != std::size(theirs))
        return INFINITY;
    double d = 0;
    for (size_t i = 0; i < std::size(ours); ++i) {
        const double e = std::abs(static_cast<double>(ours[i]) - static_cast<double>(theirs[i]));
        if (!(e <= d))
            d = std::isnan(e) ? INFINITY : e;
    }
    return d;
}

// How many bytes of two blocks differ; infinite when their lengths differ.
template <typename Bytes> double bytesDiffering(const Bytes &ours, const Bytes &theirs) {
    if (std::size(ours) != std::size(theirs))
        return INFINITY;
    double n = 0;
    for (size_t i = 0; i < std::size(ours); ++i)
        n += ours[i] != theirs[i];
    return n;
}

inline void print(double ratio, int decimals = 3) {
    if (!(ratio > 0) || !std::isfinite(ratio))
        fail("a side measured nothing (the ratio would be 0 or not a number)");
    std::printf("ratio: %.*f\n", decimals, ratio);
}

} // namespace BenchRatio
