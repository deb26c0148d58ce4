/*
 * Provides the signal-processing primitives on top of FFTW: complex transforms with a normalised
 * inverse, a reusable real-input transform, spectral amplitude and frequency tables, and
 * element-wise arithmetic. It also provides tapering, Konno-Ohmachi and moving-average smoothing,
 * and the mapping of values to pixel points. The overloads on ::Complex convert to Dsp::Complex,
 * call the overload that does the work and convert back. RealFourierTransform keeps its plan and
 * buffers: fill input(), then call execute(), whose result stays valid until the next call.
 * KonnoOhmachiWeights is built once for a bandwidth and a set of centres, then applied to many
 * spectra.
 */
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
    // fftw_malloc gives the alignment the FFTW planner expects, and a null result becomes
    // std::bad_alloc.
    explicit FftwBuffer(size_t n) : data(static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * n))) {
        if (!data)
            throw std::bad_alloc();
    }
    ~FftwBuffer() { fftw_free(data); }
    // Copying is deleted so that only one object frees the buffer.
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
    // Copies as many values as both hold; the rest of out keeps its values.
    for (size_t i = 0; i < out.size() && i < in.size(); ++i)
        out[i] = {in[i].real(), in[i].imag()};
}

} // namespace

void fourierTransform(std::span<::Complex> out, std::span<const ::Complex> in, Direction direction) {
    // out must hold every input value. The inverse normalisation comes from the overload called
    // below.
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
        // Both factors are read before out(k) is written, so out may be the same array as a or b.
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
    // A zero width, or a single sample, would divide by zero below, so the samples are left as
    // they are.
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
    // The returned n / sum(w) restores the mean level the taper removed. Example n = 101, fraction
    // 0.05: the width is 2.5, and the three samples at each end weigh 0, 0.345 and 0.905. That
    // makes the sum 97.5 and the correction about 1.036.
    return sum > 0.0 ? static_cast<double>(n) / sum : 1.0;
}

void fourierTransform(std::span<Complex> out, std::span<const Complex> in, Direction direction) {
    const size_t n = in.size();
    requireSize(out.size(), n);
    if (n == 0)
        return;
    // FFTW takes the length as an int.
    if (n > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    FftwBuffer buffer(n);
    // Copying the input in first lets out and in be the same array. The cast relies on Complex
    // being laid out as two doubles, as fftw_complex is.
    std::copy(in.begin(), in.end(), reinterpret_cast<Complex *>(buffer.data));
    // FFTW_ESTIMATE plans without trial transforms, so the data already in the buffer is kept. The
    // plan is made and destroyed on each call.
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
        // The FFTW backward transform is unnormalised. Dividing by n makes a forward transform
        // followed by an inverse give back the input.
        const double scale = 1.0 / static_cast<double>(n);
        for (size_t k = 0; k < n; ++k)
            out[k] = result[k] * scale;
    }
}

RealFourierTransform::RealFourierTransform(int32_t length) : m_length(length) {
    // Lengths below 2 are error 5.
    if (length < 2)
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    m_in = static_cast<double *>(fftw_malloc(sizeof(double) * static_cast<size_t>(length)));
    // A real-input transform of length n yields n / 2 + 1 complex bins, the non-negative
    // frequencies.
    m_out = fftw_malloc(sizeof(fftw_complex) * static_cast<size_t>(length / 2 + 1));
    if (!m_in || !m_out) {
        fftw_free(m_in);
        fftw_free(m_out);
        throw std::bad_alloc();
    }
    // The plan is made once, here, and reused by every execute.
    m_plan = fftw_plan_dft_r2c_1d(length, m_in, static_cast<fftw_complex *>(m_out), FFTW_ESTIMATE);
    if (!m_plan) {
        fftw_free(m_in);
        fftw_free(m_out);
        throw std::bad_alloc();
    }
}

RealFourierTransform::~RealFourierTransform() {
    fftw_destroy_plan(static_cast<fftw_plan>(m_plan));
    fftw_free(m_in);
    fftw_free(m_out);
}

// Fill this span before calling execute; its length is the one given to the constructor.
std::span<double> RealFourierTransform::input() {
    return {m_in, static_cast<size_t>(m_length)};
}

std::span<const Complex> RealFourierTransform::execute() {
    fftw_execute(static_cast<fftw_plan>(m_plan));
    // The span views the object's own buffer. The next execute overwrites it, and destroying the
    // object invalidates it.
    return {reinterpret_cast<const Complex *>(m_out), static_cast<size_t>(m_length / 2 + 1)};
}

void fftFrequencies(std::span<double> out, const FftParameters &parameters) {
    const int32_t half = parameters.length / 2;
    requireSize(out.size(), static_cast<size_t>(std::max(half, 0)));
    // Computed in double. Example: with length 1024 at a sampling rate of 100, bin 1 is about
    // 0.0977 Hz and the last bin, 511, is about 49.9 Hz.
    for (int32_t k = 0; k < half; ++k)
        out[k] = static_cast<double>(k) * parameters.samplingRate / parameters.length;
}

void fftModulus(std::span<double> out, std::span<const Complex> spectrum, const FftParameters &parameters) {
    const int32_t half = parameters.length / 2;
    requireSize(out.size(), static_cast<size_t>(std::max(half, 0)));
    requireSize(spectrum.size(), static_cast<size_t>(std::max(half, 0)));
    // Example without taper (correction 1) and length 8: a sine of amplitude 3 on bin 1 has
    // modulus 12, and 12 * 2 / 8 gives 3. Bin 0 takes half the scale because it has no mirror bin,
    // so a constant c, with modulus 8c, gives c.
    const double scale = 2.0 * parameters.taperCorrection / parameters.length;
    // The plain square root: hypot's guard against overflow costs more than the
    // transform itself and amplitudes are nowhere near the limits of a double.
    for (int32_t k = 0; k < half; ++k) {
        const double re = spectrum[k].real(), im = spectrum[k].imag();
        out[k] = std::sqrt(re * re + im * im) * (k == 0 ? scale / 2.0 : scale);
    }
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
    // Any zero among the first n divisors returns 1 and leaves out untouched; otherwise the
    // function returns 0.
    if (std::any_of(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), [](double v) { return v == 0.0; }))
        return 1;
    for (size_t k = 0; k < n; ++k)
        out[k] = a[k] / b[k];
    return 0;
}

void log10(std::span<double> out, std::span<const double> in) {
    requireSize(in.size(), out.size());
    // Non-positive input maps to 0.
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = in[k] > 0.0 ? std::log10(in[k]) : 0.0;
}

void linearToDb(std::span<double> out, std::span<const double> in) {
    requireSize(in.size(), out.size());
    // Non-positive amplitudes map to -400 dB, since the logarithm of a non-positive value is not
    // finite.
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = in[k] > 0.0 ? 20.0 * std::log10(in[k]) : -400.0;
}

void quadraticMean(std::span<double> out, std::span<const double> a, std::span<const double> b) {
    requireSize(a.size(), out.size());
    requireSize(b.size(), out.size());
    // Example: 3 and 4 give sqrt(12.5), about 3.54.
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = std::sqrt((a[k] * a[k] + b[k] * b[k]) / 2.0);
}

namespace {

// The bins lo..hi around centre c that can hold a weight: k / c within
// 10^(+-cutoff / b). A narrow bandwidth makes the window reach far beyond the
// spectrum (at 0.5, a factor of 10^6.3; below 0.01 the factor is infinite): the
// bounds are taken in floating point and only then limited to the spectrum.
std::pair<int32_t, int32_t> konnoOhmachiSpan(int32_t c, double bandwidth, double cutoff, int32_t first,
                                             int32_t last) {
    const double ratio = std::pow(10.0, std::min(cutoff, kKonnoOhmachiMainLobe) / bandwidth);
    const double lo = std::floor(c / ratio);
    const double hi = std::ceil(c * ratio);
    // Comparing before the cast keeps an infinite or very large bound from being converted to
    // int32, which would be undefined.
    return {lo <= first ? first : static_cast<int32_t>(lo), hi >= last ? last : static_cast<int32_t>(hi)};
}

// The weight of bin k for centre c; 0 outside the cut-off.
double konnoOhmachiWeight(int32_t k, int32_t c, double bandwidth, double cutoff) {
    // The centre is set directly, because x = 0 would make sin x / x a 0 / 0.
    if (k == c)
        return 1.0;
    const double x = bandwidth * std::log10(static_cast<double>(k) / c);
    const double ax = std::abs(x);
    if (ax >= kKonnoOhmachiMainLobe || ax > cutoff)
        return 0.0;
    const double s = std::sin(x) / x;
    // The fourth power of sin x / x. k and c must be positive, which the callers ensure by
    // starting at bin 1.
    return (s * s) * (s * s);
}

} // namespace

void smoothKonnoOhmachi(std::span<double> values, double bandwidth, int32_t first, int32_t last,
                        double cutoff) {
    const int32_t n = static_cast<int32_t>(values.size());
    // Bin 0 is never a centre or a neighbour, because its ratio to a centre has no logarithm. Bins
    // outside first .. last keep their values.
    first = std::max(first, 1);
    last = std::min(last, n - 1);
    // The negated test also rejects a NaN bandwidth.
    if (!(bandwidth > 0.0) || first > last)
        return;
    // Every centre reads the unsmoothed copy, so results already written do not feed into later
    // centres.
    const std::vector<double> source(values.begin() + first, values.begin() + last + 1);
    for (int32_t c = first; c <= last; ++c) {
        const auto [lo, hi] = konnoOhmachiSpan(c, bandwidth, cutoff, first, last);
        double weighted = 0.0, total = 0.0;
        for (int32_t k = lo; k <= hi; ++k) {
            const double w = konnoOhmachiWeight(k, c, bandwidth, cutoff);
            weighted += w * source[static_cast<size_t>(k - first)];
            total += w;
        }
        // total is at least 1, the centre's own weight, so the sum is renormalised over the part
        // of the window inside first .. last.
        values[c] = weighted / total;
    }
}

namespace {
// Kept weights above this count are worked out again for each spectrum instead:
// a wide window over a long spectrum would otherwise hold hundreds of megabytes.
constexpr size_t kKeptWeightsBudget = 4u << 20;
} // namespace

KonnoOhmachiWeights::KonnoOhmachiWeights(double bandwidth, int32_t first, int32_t last,
                                         std::vector<int32_t> centres, double cutoff)
    : m_bandwidth(bandwidth), m_cutoff(cutoff), m_first(std::max(first, 1)), m_last(last),
      m_centres(std::move(centres)) {
    m_rows.resize(m_centres.size());
    // Spectra must reach m_highestBin, the larger of the highest centre and m_last. With no
    // centres it is -1, and any spectrum passes.
    m_highestBin =
        m_centres.empty() ? -1 : std::max(*std::max_element(m_centres.begin(), m_centres.end()), m_last);
    size_t total = 0;
    for (size_t j = 0; j < m_centres.size(); ++j) {
        const int32_t c = m_centres[j];
        Row &row = m_rows[j];
        // A centre outside first .. last, or a bandwidth that is not positive, is marked with lo =
        // -1, and apply copies that bin unsmoothed.
        if (!(m_bandwidth > 0.0) || c < m_first || c > m_last) {
            row.lo = -1;
            continue;
        }
        const auto [lo, hi] = konnoOhmachiSpan(c, m_bandwidth, m_cutoff, m_first, m_last);
        row.lo = lo;
        row.count = hi - lo + 1;
        row.offset = total;
        total += static_cast<size_t>(row.count);
    }
    // 4u << 20 is 4194304 weights, which is 32 MiB of doubles.
    m_keep = total <= kKeptWeightsBudget;
    if (!m_keep)
        return;
    m_weights.resize(total);
    std::vector<double> w;
    for (size_t j = 0; j < m_centres.size(); ++j) {
        if (m_rows[j].lo < 0)
            continue;
        rowWeights(m_centres[j], m_rows[j], w);
        std::copy(w.begin(), w.end(), m_weights.begin() + static_cast<std::ptrdiff_t>(m_rows[j].offset));
    }
}

void KonnoOhmachiWeights::rowWeights(int32_t centre, Row &row, std::vector<double> &weights) const {
    weights.resize(static_cast<size_t>(row.count));
    double total = 0.0;
    for (int32_t i = 0; i < row.count; ++i) {
        weights[static_cast<size_t>(i)] = konnoOhmachiWeight(row.lo + i, centre, m_bandwidth, m_cutoff);
        total += weights[static_cast<size_t>(i)];
    }
    // The weights are normalised to sum 1 here, so apply needs only one dot product per centre and
    // spectrum.
    for (double &w : weights)
        w /= total;
}

void KonnoOhmachiWeights::apply(std::span<const std::span<const double>> spectra,
                                std::span<const std::span<double>> out) const {
    // out needs one array per spectrum, each holding one value per centre (not per bin), and every
    // spectrum must reach m_highestBin.
    requireSize(out.size(), spectra.size());
    for (size_t s = 0; s < spectra.size(); ++s) {
        requireSize(out[s].size(), m_centres.size());
        requireSize(spectra[s].size(), static_cast<size_t>(m_highestBin + 1));
    }
    std::vector<double> work;
    for (size_t j = 0; j < m_centres.size(); ++j) {
        Row row = m_rows[j];
        if (row.lo < 0) {
            for (size_t s = 0; s < spectra.size(); ++s)
                out[s][j] = spectra[s][static_cast<size_t>(m_centres[j])];
            continue;
        }
        const double *w = nullptr;
        if (m_keep) {
            w = m_weights.data() + row.offset;
        } else {
            // Without kept weights, each row is worked out once per centre and shared by all the
            // spectra.
            rowWeights(m_centres[j], row, work);
            w = work.data();
        }
        // Four spectra side by side: four independent sums keep the processor
        // busy while each one is still added up in bin order.
        size_t s = 0;
        for (; s + 4 <= spectra.size(); s += 4) {
            const double *v0 = spectra[s].data() + row.lo, *v1 = spectra[s + 1].data() + row.lo;
            const double *v2 = spectra[s + 2].data() + row.lo, *v3 = spectra[s + 3].data() + row.lo;
            double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
            for (int32_t i = 0; i < row.count; ++i) {
                sum0 += w[i] * v0[i];
                sum1 += w[i] * v1[i];
                sum2 += w[i] * v2[i];
                sum3 += w[i] * v3[i];
            }
            out[s][j] = sum0;
            out[s + 1][j] = sum1;
            out[s + 2][j] = sum2;
            out[s + 3][j] = sum3;
        }
        // Handles the spectra left over after the groups of four.
        for (; s < spectra.size(); ++s) {
            const double *v = spectra[s].data() + row.lo;
            double sum = 0.0;
            for (int32_t i = 0; i < row.count; ++i)
                sum += w[i] * v[i];
            out[s][j] = sum;
        }
    }
}

void smoothAverage(std::span<double> values, int32_t width) {
    const int64_t n = static_cast<int64_t>(values.size());
    // half is width / 2 for a width of at least 1, so widths 1 and 2 change nothing and 4 acts
    // like 5. Example width 5: values(i) becomes the mean of i - 2 .. i + 2, with fewer samples at
    // the ends, so values(0) is the mean of source(0 .. 2).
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
        // Clamping before the cast keeps an out-of-range or infinite value from an undefined
        // conversion.
        const double r = std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0));
        return static_cast<int32_t>(r);
    };
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {pixel(x[i] * xScale - xOffset), pixel(y[i] * yScale - yOffset)};
}

std::pair<double, double> limits(std::span<const double> values, int32_t first, int32_t last) {
    first = std::max(first, 0);
    // An empty values gives last = -1, and an empty or inverted range returns (0, 0).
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
    // Finds the smallest power of two not below count or minimum. Example: count 1000 with minimum
    // 128 gives 1024, and count 50 gives 128. 2^31 does not fit in an int32, so 2^30 is the
    // largest result and larger counts are error 6.
    while (n < count || n < minimum)
        n *= 2;
    if (n > std::numeric_limits<int32_t>::max())
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<int32_t>(n);
}

} // namespace Dsp
