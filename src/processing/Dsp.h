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
#include <vector>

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

// The forward transform of real samples at one fixed length, for many signals in
// a row: one FFTW plan and its buffers are made once. The caller writes the
// samples into input() (length values: pad with zeros) and execute() gives the
// bins 0 to length / 2 of the spectrum, as fourierTransform gives them for the
// same samples taken as complex values with imaginary part 0.
class RealFourierTransform {
public:
    explicit RealFourierTransform(int32_t length);
    ~RealFourierTransform();
    RealFourierTransform(const RealFourierTransform &) = delete;
    RealFourierTransform &operator=(const RealFourierTransform &) = delete;

    int32_t length() const { return m_length; }
    std::span<double> input();
    std::span<const Complex> execute();

private:
    int32_t m_length;
    double *m_in = nullptr;
    void *m_out = nullptr;
    void *m_plan = nullptr;
};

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
// bins k of first..last whose weight lies inside the cut-off,
// W = [sin(b log10(k / c)) / (b log10(k / c))]^4 with |b log10(k / c)| below the
// cut-off (the main lobe, pi, by default) or equal to it when the cut-off is
// smaller than pi. All centres read the unsmoothed values. The 0 Hz bin is
// neither smoothed nor used. A bandwidth that is not positive leaves the values
// unchanged.
constexpr double kKonnoOhmachiMainLobe = 3.14159265358979323846;
void smoothKonnoOhmachi(std::span<double> values, double bandwidth, int32_t first, int32_t last,
                        double cutoff = kKonnoOhmachiMainLobe);

// The same smoothing evaluated only at chosen centre bins, for any number of
// spectra of one length: the weights of each centre are worked out once (and,
// when they fit a modest memory budget, kept for every later spectrum), so a
// series of windows of one length pays for them once. Centres outside
// first..last, and the 0 Hz bin, give their unsmoothed value.
class KonnoOhmachiWeights {
public:
    KonnoOhmachiWeights() = default;
    KonnoOhmachiWeights(double bandwidth, int32_t first, int32_t last, std::vector<int32_t> centres,
                        double cutoff = kKonnoOhmachiMainLobe);

    const std::vector<int32_t> &centres() const { return m_centres; }
    // out[s][j] = the smoothed value of spectra[s] at centres()[j]. Every
    // spectrum must hold the bins up to the last centre and to `last`.
    void apply(std::span<const std::span<const double>> spectra,
               std::span<const std::span<double>> out) const;
    bool keepsWeights() const { return m_keep; }

private:
    struct Row {
        int32_t lo = 0; // first bin of the row; -1: the centre keeps its own value
        int32_t count = 0;
        size_t offset = 0; // into m_weights, when kept
    };
    // The normalised weights of one centre's bins lo..lo + count - 1.
    void rowWeights(int32_t centre, Row &row, std::vector<double> &weights) const;

    double m_bandwidth = 0.0;
    double m_cutoff = kKonnoOhmachiMainLobe;
    int32_t m_first = 0;
    int32_t m_last = -1;
    int32_t m_highestBin = -1; // the highest bin apply reads
    std::vector<int32_t> m_centres;
    std::vector<Row> m_rows;
    std::vector<double> m_weights;
    bool m_keep = false;
};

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
