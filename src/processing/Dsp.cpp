#include "Dsp.h"

#include "ModuleError.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace Dsp {

namespace {

void requireSize(size_t have, size_t need) {
    if (have < need)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// FFTW wants its own aligned buffers for a plan; the caller's arrays are copied in
// and out, which costs little next to the transform itself.
struct FftwBuffer {
    explicit FftwBuffer(size_t n) : data(static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * n))) {
        if (!data)
            throw std::bad_alloc();
    }
    ~FftwBuffer() { fftw_free(data); }
    FftwBuffer(const FftwBuffer &) = delete;
    FftwBuffer &operator=(const FftwBuffer &) = delete;
    fftw_complex *data;
};

std::vector<Complex> toStd(std::span<const ::Complex> in) {
    std::vector<Complex> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = Complex(in[i].realPart, in[i].imaginaryPart);
    return out;
}

void fromStd(std::span<::Complex> out, const std::vector<Complex> &in) {
    for (size_t i = 0; i < out.size() && i < in.size(); ++i)
        out[i] = {in[i].real(), in[i].imag()};
}

} // namespace

void fourierTransform(std::span<::Complex> out, std::span<const ::Complex> in, Direction direction) {
    requireSize(out.size(), in.size());
    std::vector<Complex> work = toStd(in);
    fourierTransform(work, work, direction);
    fromStd(out, work);
}

void fftModulus(std::span<double> out, std::span<const ::Complex> spectrum, const FftParameters &parameters) {
    const std::vector<Complex> work = toStd(spectrum);
    fftModulus(out, work, parameters);
}

void complexMultiply(std::span<::Complex> out, std::span<const ::Complex> a, std::span<const ::Complex> b) {
    requireSize(a.size(), out.size());
    requireSize(b.size(), out.size());
    for (size_t k = 0; k < out.size(); ++k) {
        const ::Complex x = a[k], y = b[k];
        out[k] = {x.realPart * y.realPart - x.imaginaryPart * y.imaginaryPart,
                  x.realPart * y.imaginaryPart + x.imaginaryPart * y.realPart};
    }
}

double tukeyWindow(std::span<double> samples, double fraction) {
    const size_t n = samples.size();
    if (n == 0)
        return 1.0;
    const double alpha = std::clamp(fraction, 0.0, 1.0);
    if (alpha <= 0.0 || n == 1)
        return 1.0;
    // Cosine ramps over alpha * (n - 1) / 2 samples at each end.
    const double width = alpha * static_cast<double>(n - 1) / 2.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double fromEnd = static_cast<double>(std::min(i, n - 1 - i));
        double w = 1.0;
        if (fromEnd < width)
            w = 0.5 * (1.0 - std::cos(std::numbers::pi * fromEnd / width));
        samples[i] *= w;
        sum += w;
    }
    return sum > 0.0 ? static_cast<double>(n) / sum : 1.0;
}

void fourierTransform(std::span<Complex> out, std::span<const Complex> in, Direction direction) {
    const size_t n = in.size();
    requireSize(out.size(), n);
    if (n == 0)
        return;
    if (n > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    FftwBuffer buffer(n);
    std::copy(in.begin(), in.end(), reinterpret_cast<Complex *>(buffer.data));
    fftw_plan plan =
        fftw_plan_dft_1d(static_cast<int>(n), buffer.data, buffer.data,
                         direction == Direction::Forward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    if (!plan)
        throw std::bad_alloc();
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    const Complex *result = reinterpret_cast<const Complex *>(buffer.data);
    if (direction == Direction::Forward) {
        std::copy(result, result + n, out.begin());
    } else {
        const double scale = 1.0 / static_cast<double>(n);
        for (size_t k = 0; k < n; ++k)
            out[k] = result[k] * scale;
    }
}

void fftFrequencies(std::span<double> out, const FftParameters &parameters) {
    const int32_t half = parameters.length / 2;
    requireSize(out.size(), static_cast<size_t>(std::max(half, 0)));
    for (int32_t k = 0; k < half; ++k)
        out[k] = static_cast<double>(k) * parameters.samplingRate / parameters.length;
}

void fftModulus(std::span<double> out, std::span<const Complex> spectrum, const FftParameters &parameters) {
    const int32_t half = parameters.length / 2;
    requireSize(out.size(), static_cast<size_t>(std::max(half, 0)));
    requireSize(spectrum.size(), static_cast<size_t>(std::max(half, 0)));
    const double scale = 2.0 * parameters.taperCorrection / parameters.length;
    for (int32_t k = 0; k < half; ++k)
        out[k] = std::abs(spectrum[k]) * (k == 0 ? scale / 2.0 : scale);
}

void complexMultiply(std::span<Complex> out, std::span<const Complex> a, std::span<const Complex> b) {
    const size_t n = out.size();
    requireSize(a.size(), n);
    requireSize(b.size(), n);
    for (size_t k = 0; k < n; ++k) {
        const Complex x = a[k], y = b[k];
        out[k] =
            Complex(x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real());
    }
}

int divide(std::span<double> out, std::span<const double> a, std::span<const double> b) {
    const size_t n = out.size();
    requireSize(a.size(), n);
    requireSize(b.size(), n);
    if (std::any_of(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), [](double v) { return v == 0.0; }))
        return 1;
    for (size_t k = 0; k < n; ++k)
        out[k] = a[k] / b[k];
    return 0;
}

void log10(std::span<double> out, std::span<const double> in) {
    requireSize(in.size(), out.size());
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = in[k] > 0.0 ? std::log10(in[k]) : 0.0;
}

void linearToDb(std::span<double> out, std::span<const double> in) {
    requireSize(in.size(), out.size());
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = in[k] > 0.0 ? 20.0 * std::log10(in[k]) : -400.0;
}

void quadraticMean(std::span<double> out, std::span<const double> a, std::span<const double> b) {
    requireSize(a.size(), out.size());
    requireSize(b.size(), out.size());
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = std::sqrt((a[k] * a[k] + b[k] * b[k]) / 2.0);
}

void smoothKonnoOhmachi(std::span<double> values, double bandwidth, int32_t first, int32_t last) {
    const int32_t n = static_cast<int32_t>(values.size());
    first = std::max(first, 1);
    last = std::min(last, n - 1);
    if (!(bandwidth > 0.0) || first > last)
        return;
    const std::vector<double> source(values.begin() + first, values.begin() + last + 1);
    // The main lobe ends where b |log10(k / c)| reaches pi: k / c = 10^(+-pi / b).
    // A narrow bandwidth makes the lobe reach far beyond the spectrum (at 0.5,
    // a factor of 10^6.3; below 0.01 the factor is infinite): the bounds are
    // taken in floating point and only then limited to the spectrum.
    const double lobe = std::numbers::pi / bandwidth;
    const double ratio = std::pow(10.0, lobe);
    for (int32_t c = first; c <= last; ++c) {
        const int32_t lo = static_cast<int32_t>(std::max<double>(first, std::floor(c / ratio)));
        const int32_t hi = static_cast<int32_t>(std::min<double>(last, std::ceil(c * ratio)));
        double weighted = 0.0, total = 0.0;
        for (int32_t k = lo; k <= hi; ++k) {
            double w = 1.0;
            if (k != c) {
                const double x = bandwidth * std::log10(static_cast<double>(k) / c);
                if (std::abs(x) >= std::numbers::pi)
                    continue;
                const double s = std::sin(x) / x;
                w = (s * s) * (s * s);
            }
            weighted += w * source[static_cast<size_t>(k - first)];
            total += w;
        }
        values[c] = weighted / total;
    }
}

void smoothAverage(std::span<double> values, int32_t width) {
    const int64_t n = static_cast<int64_t>(values.size());
    const int64_t half = std::max(width, 1) / 2;
    if (n == 0 || half == 0)
        return;
    const std::vector<double> source(values.begin(), values.end());
    for (int64_t i = 0; i < n; ++i) {
        const int64_t lo = std::max<int64_t>(0, i - half), hi = std::min(n - 1, i + half);
        double sum = 0.0;
        for (int64_t k = lo; k <= hi; ++k)
            sum += source[static_cast<size_t>(k)];
        values[static_cast<size_t>(i)] = sum / static_cast<double>(hi - lo + 1);
    }
}

void mapPoints(std::span<PixelPoint> out, std::span<const double> x, std::span<const double> y, double xScale,
               double xOffset, double yScale, double yOffset) {
    requireSize(x.size(), out.size());
    requireSize(y.size(), out.size());
    const auto pixel = [](double v) {
        if (std::isnan(v))
            return int32_t{0};
        const double r = std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0));
        return static_cast<int32_t>(r);
    };
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {pixel(x[i] * xScale - xOffset), pixel(y[i] * yScale - yOffset)};
}

std::pair<double, double> limits(std::span<const double> values, int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min<int32_t>(last, static_cast<int32_t>(values.size()) - 1);
    if (first > last)
        return {0.0, 0.0};
    const auto [lo, hi] = std::minmax_element(values.begin() + first, values.begin() + last + 1);
    return {*lo, *hi};
}

double log2(double x) {
    return std::log2(x);
}

double pow(double base, double exponent) {
    return std::pow(base, exponent);
}

int32_t paddedLength(int64_t count, int32_t minimum) {
    int64_t n = 1;
    while (n < count || n < minimum)
        n *= 2;
    if (n > std::numeric_limits<int32_t>::max())
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<int32_t>(n);
}

} // namespace Dsp
