#pragma once
// Butterworth low-pass and high-pass design (prewarped bilinear transform of the
// analog prototype) and the trace filter that every acquisition and the
// processing viewers run.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace ModuleFiltri {

// One section of the cascade, in transposed direct form:
//   out = b0 in + s1;  s1 = b1 in - a1 out + s2;  s2 = b2 in - a2 out.
// A first-order section has b2 = a2 = 0.
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
};

// One designed filter. As one recursion of order N:
//   out(n) = sum_{i=0..N} x[i] u(n - N + i) + sum_{i=0..N-1} y[i] out(n - N + i),
// u = input / gain; x and y hold N + 1 values (y[N] is always -1). The filter
// runs as the equivalent cascade of `sections`, one per conjugate pole pair (and
// one first-order section for the real pole of an odd order), each with its
// share of the zeros; the input is divided by `gain` before the first section.
// The single high-order recursion loses every digit once the poles crowd z = 1
// (order 8 below a five-hundredth of the rate), the cascade does not.
struct IirCoefficients {
    int order = 0;
    std::vector<double> x;
    std::vector<double> y;
    double gain = 0.0;
    std::vector<Biquad> sections;
};

// type: "BULP" or "BUHP" (case-sensitive). order 1 to 21, samplingRate > 0.
// An unknown type, an order outside 1..21 or a rate that is not positive is a
// run-time error (5 "Invalid procedure call or argument", 9 "Subscript out of
// range", 11 "Division by zero").
IirCoefficients IIR_design(const QString &type, double frequency, int order, int32_t samplingRate);

// The cut-offs and orders that apply_filter actually runs, after its own
// adjustments (switches off, Nyquist and ordering limits, zero-phase halving).
struct FilterSettings {
    bool lowPassOn = false;
    bool highPassOn = false;
    bool zeroPhase = false;
    double lowPassFrequency = 0.0;
    int lowPassOrder = 1;
    double highPassFrequency = 0.0;
    int highPassOrder = 1;
};
struct EffectiveFilter {
    double lowPassFrequency = 0.0;
    int lowPassOrder = 1;
    double highPassFrequency = 0.0;
    int highPassOrder = 1;
};
EffectiveFilter effectiveFilter(const FilterSettings &settings, int32_t samplingRate);

// Whether both designs apply_filter makes for these settings hold finite
// coefficients and a finite gain other than 0. A cut-off far below the rate
// does not: the gain is a product of the poles' distances from z = 1, one per
// order, and leaves what a double holds (below a ten-thousandth of the rate at
// order 21, below 1e-137 of it at order 1). The filter then gives zeros, or
// values no sample holds. A rate below 1 designs nothing.
bool isDesignable(const FilterSettings &settings, int32_t samplingRate);

// Runs the designed filter (its cascade of sections) over the buffer in place,
// forward or backward, starting from zero histories.
void runRecursion(std::span<double> buffer, const IirCoefficients &c, bool backward);

// Filters a trace of doubles in place exactly as apply_filter does, without the
// rounding to whole samples: mean removal, four seconds of zero padding at each
// end, high-pass then low-pass forward, and for zero phase both again backward.
// Element 0 equal to 0 takes the value of element 1 first.
void filterTrace(std::span<double> trace, const FilterSettings &settings, int32_t samplingRate);

// The trace filter on whole samples. Every call starts from clean filter
// histories, so the result depends only on its arguments. A filtered value
// outside the 32-bit range is a run-time error (6 "Overflow") and leaves the
// samples as they were. An empty trace is left alone.
void apply_filter(std::span<int32_t> samples, const FilterSettings &settings, int32_t samplingRate);
// apply_filter on each trace in turn, several traces at a time: each comes out
// exactly as apply_filter alone makes it. A trace whose filtered values leave
// the 32-bit range is left as it was, as are those after it, the ones before
// it are filtered, and the run-time error (6 "Overflow") follows. Empty traces
// are left alone.
void apply_filter(std::span<const std::span<int32_t>> traces, const FilterSettings &settings,
                  int32_t samplingRate);
// The same with the acquisition's argument list: switches as 0/1, the first n
// samples of the array filtered (n beyond the array is a run-time error 9).
void apply_filter(int16_t lowPassOn, int16_t highPassOn, double n, std::span<int32_t> samples,
                  int32_t samplingRate, int16_t zeroPhase, double lowPassFrequency, int16_t lowPassOrder,
                  double highPassFrequency, int16_t highPassOrder);

} // namespace ModuleFiltri
