/*
 * Computes correlations through zero-padded FFTs and turns a channel into the amplitude spectrum
 * the FFT tab draws. CrossCorrelation places the first trace after m leading zeros, so that every
 * lag lands at a non-negative index, and oneSidedAutoCorrelation keeps the lags from 0 up.
 * channelSpectrum tapers, pads and transforms one channel. setSpectrumRanges then runs over all
 * the charts together, so that they share one frequency axis.
 */
#include "Correlation.h"

#include "Dsp.h"
#include "ModuleMath.h"

#include <algorithm>
#include <cmath>

namespace ModuleElaborazioniFormeDOnda {

std::vector<double> CrossCorrelation(std::span<const double> a, std::span<const double> b, bool trim) {
    const int64_t la = static_cast<int64_t>(a.size()), lb = static_cast<int64_t>(b.size());
    const int64_t nmax = std::max(la, lb), nmin = std::min(la, lb);
    if (nmax == 0)
        return {};
    const int64_t m = nmax - 1;
    // The padded length is a power of two of at least 2m + 1, so the circular product wraps no
    // nonzero term onto a kept index: a sits at m .. m + la - 1, and any wrapped index falls below
    // m, where v is zero.
    const int32_t n = Dsp::paddedLength(nmax + m);

    std::vector<Dsp::Complex> v(static_cast<size_t>(n)), w(static_cast<size_t>(n));
    for (int64_t i = 0; i < la; ++i)
        v[static_cast<size_t>(m + i)] = a[static_cast<size_t>(i)];
    for (int64_t i = 0; i < lb; ++i)
        w[static_cast<size_t>(i)] = b[static_cast<size_t>(i)];
    Dsp::fourierTransform(v, v, Dsp::Direction::Forward);
    Dsp::fourierTransform(w, w, Dsp::Direction::Forward);
    // Conjugating w makes the product a correlation rather than a convolution: index k of the
    // inverse holds sum a(j + k - m) b(j), with lag 0 at k = m.
    for (auto &c : w)
        c = std::conj(c);
    Dsp::complexMultiply(v, v, w);
    Dsp::fourierTransform(v, v, Dsp::Direction::Inverse);

    int64_t from = 0, count = 2 * m + 1;
    if (trim) {
        count = la + lb - 1;
        // Example la = 5, lb = 3: m = 4, from = 2 and count = 7, so indices 2 .. 8 give lags -2 ..
        // 4. When lb >= la, index 0 is already lag -(lb - 1).
        from = lb < la ? nmax - nmin : 0;
    }
    std::vector<double> u(static_cast<size_t>(count));
    for (int64_t k = 0; k < count; ++k)
        u[static_cast<size_t>(k)] = v[static_cast<size_t>(from + k)].real();
    return u;
}

std::vector<double> oneSidedAutoCorrelation(std::span<const double> x) {
    const std::vector<double> q = CrossCorrelation(x, x, false);
    // An empty x returns at once, because q is then empty and q.begin() + (n - 1) would lie before
    // it.
    const size_t n = x.size();
    return n == 0 ? std::vector<double>{}
                  : std::vector<double>(q.begin() + static_cast<std::ptrdiff_t>(n - 1), q.end());
}

SpectrumChart channelSpectrum(std::span<const double> samples, int32_t samplingRate) {
    std::vector<double> x(samples.begin(), samples.end());
    const double correction = Dsp::tukeyWindow(x, 0.05);
    // At least 128 points, zero-padded to a power of two. The correction returned by the taper
    // goes into record, so that fftModulus restores the level the window took away.
    const int32_t n = Dsp::paddedLength(static_cast<int64_t>(x.size()), 128);
    std::vector<Dsp::Complex> spectrum(static_cast<size_t>(n));
    std::copy(x.begin(), x.end(), spectrum.begin());
    Dsp::fourierTransform(spectrum, spectrum, Dsp::Direction::Forward);

    Dsp::FftParameters record;
    record.length = n;
    record.samplingRate = samplingRate;
    record.taperCorrection = correction;
    const size_t h = static_cast<size_t>(n / 2);
    std::vector<double> amplitude(h), frequency(h);
    Dsp::fftModulus(amplitude, spectrum, record);
    Dsp::fftFrequencies(frequency, record);

    SpectrumChart chart;
    chart.x = std::move(amplitude);
    chart.y.resize(h);
    for (size_t k = 0; k < h; ++k)
        chart.y[k] = ModuleMath::Log10(frequency[k]);
    return chart;
}

void setSpectrumRanges(std::vector<SpectrumChart> &charts) {
    const double top = ModuleMath::Log10(400.0);
    double yMin = top;
    for (const auto &c : charts)
        if (!c.y.empty())
            yMin = std::min(yMin, *std::min_element(c.y.begin(), c.y.end()));
    // Example: a lowest value of log10(0.37) gives 3.7, which is cut to 3, so fMin is 0.3 Hz.
    const double fMin = std::floor(10.0 * std::pow(10.0, yMin)) / 10.0;
    for (auto &c : charts) {
        c.x1 = 0.0;
        c.x2 = c.x.empty() ? 0.0 : *std::max_element(c.x.begin(), c.x.end());
        c.y1 = ModuleMath::Log10(fMin);
        c.y2 = top;
    }
}

} // namespace ModuleElaborazioniFormeDOnda
