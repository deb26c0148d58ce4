#pragma once
// Predictive (spiking) deconvolution: time-domain correlation, the Levinson
// recursion for symmetric Toeplitz systems, and the prediction-error filter.

#include <cstdint>
#include <span>
#include <vector>

namespace ModuleElaborazioniFormeDOnda {

// For every lag k from k0 to lz - 1 adds sum x(i) y(i + k), i from i0 to
// lx - k - 1, into z(k). z is not cleared. Arrays too short for the lags asked
// are a run-time error (9 "Subscript out of range").
void xcor(int32_t lx, int32_t i0, std::span<const double> x, std::span<const double> y, int32_t lz,
          int32_t k0, std::span<double> z);

// Solves R f = g, R(i, j) = r(|i - j|), for n unknowns by the Levinson recursion;
// a receives the auxiliary solution (R a = (v, 0, ..., 0), a(0) = 1). When
// r(0) = 0 nothing is written.
void stoepf(int32_t n, std::span<const double> r, std::span<const double> g, std::span<double> f,
            std::span<double> a);

struct DeconvolutionParameters {
    double filterLength = 0.0; // L, samples: the last lag the operator covers
    double lag = 1.0;          // alpha, samples: the prediction gap
    double noiseFactor = 1.0;  // epsilon: multiplies the zero-lag autocorrelation
    int32_t windowLength = 0;  // W: the autocorrelation uses samples 0 .. W - 2
};

// Deconvolves one trace; returns the output before conversion to whole samples.
// The window is limited to the trace, and the operator's lags are kept within
// its coefficients.
std::vector<double> deconvolveTrace(std::span<const double> x, const DeconvolutionParameters &p);

} // namespace ModuleElaborazioniFormeDOnda
