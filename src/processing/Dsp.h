#pragma once
// The program's own signal-processing layer: tapers, Fourier transforms, spectra,
// element-wise array arithmetic, smoothing and the mapping of curves to pixels.
// Every routine works on contiguous arrays of plain numbers; the transforms run
// through FFTW.

#include "Complex.h"

#include <complex>
#include <cstdint>
#include <span>
#include <utility>

namespace Dsp {

// Inside the layer complex values are std::complex; the overloads on the
// program's own ::Complex copy in and out.
using Complex = std::complex<double>;

// What a spectrum computation needs to know about its transform: the transform
// length, the sampling rate and the amplitude correction of the taper that was
// applied before it (1 when no taper was applied).
struct FftParameters {
    int32_t length = 0;
    int32_t samplingRate = 0;
    int32_t mode = 3;
    double reference = -1.0;
    double taperCorrection = 1.0;
};

// Tapers samples in place with a Tukey (tapered-cosine) window whose cosine part
// covers the given fraction of the samples, half at each end (0: no taper, 1: a
// Hann window). Returns the amplitude correction of the window, samples.size()
// divided by the sum of the window, which the spectrum amplitude multiplies in.
double tukeyWindow(std::span<double> samples, double fraction);

// Discrete Fourier transform of in.size() complex values into out (same size).
// Forward: X(k) = sum x(j) e^(-2 pi i jk/n). Inverse: the opposite sign of the
// exponent, divided by n, so that inverse(forward(x)) == x.
enum class Direction { Forward = 0, Inverse = 1 };
void fourierTransform(std::span<Complex> out, std::span<const Complex> in, Direction direction);
// The same on the program's own complex values (real part, imaginary part).
void fourierTransform(std::span<::Complex> out, std::span<const ::Complex> in, Direction direction);

// The frequency in hertz of each of the first length / 2 bins: k * rate / length.
void fftFrequencies(std::span<double> out, const FftParameters &parameters);
// The amplitude of each of the first length / 2 bins of a spectrum: the one-sided
// amplitude |X(k)| * 2 / length (|X(0)| / length at DC), times the taper correction.
void fftModulus(std::span<double> out, std::span<const Complex> spectrum, const FftParameters &parameters);
void fftModulus(std::span<double> out, std::span<const ::Complex> spectrum, const FftParameters &parameters);

// Element-wise helpers; out may alias an input.
void complexMultiply(std::span<Complex> out, std::span<const Complex> a, std::span<const Complex> b);
void complexMultiply(std::span<::Complex> out, std::span<const ::Complex> a, std::span<const ::Complex> b);
// out = a / b. Returns 0 when done; 1, with out untouched, when some element of b is 0.
int divide(std::span<double> out, std::span<const double> a, std::span<const double> b);
// Base-10 logarithm; a value that is not positive gives 0.
void log10(std::span<double> out, std::span<const double> in);
// Amplitude decibels, 20 log10(x); a value that is not positive gives -400 dB.
void linearToDb(std::span<double> out, std::span<const double> in);
// sqrt((a^2 + b^2) / 2) per element.
void quadraticMean(std::span<double> out, std::span<const double> a, std::span<const double> b);

// Konno-Ohmachi smoothing in place of the bins first..last (both included) of an
// amplitude spectrum whose bins are equally spaced in frequency from 0 Hz. The
// smoothed value at the centre bin c is sum W(k, c) A(k) / sum W(k, c) over the
// bins k of first..last whose weight lies in the main lobe of the window,
// W = [sin(b log10(k / c)) / (b log10(k / c))]^4 with |b log10(k / c)| < pi.
// All centres read the unsmoothed values. The 0 Hz bin is neither smoothed nor
// used. A bandwidth that is not positive leaves the values unchanged.
void smoothKonnoOhmachi(std::span<double> values, double bandwidth, int32_t first, int32_t last);

// Centred moving average of the given odd width in place; near the ends the
// window shrinks to the values that exist.
void smoothAverage(std::span<double> values, int32_t width);

struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
};
// Pixel i = (x(i) * xScale - xOffset, y(i) * yScale - yOffset), rounded to the
// nearest whole pixel and kept inside the 32-bit range.
void mapPoints(std::span<PixelPoint> out, std::span<const double> x, std::span<const double> y, double xScale,
               double xOffset, double yScale, double yOffset);

// The smallest and the largest value among indices first..last.
std::pair<double, double> limits(std::span<const double> values, int32_t first, int32_t last);

double log2(double x);
double pow(double base, double exponent);

// The smallest power of two not below count, and at least minimum.
int32_t paddedLength(int64_t count, int32_t minimum = 1);

} // namespace Dsp
