#pragma once
// Correlation and amplitude spectra through the FFT, and the conversion of real
// results back to whole samples.

#include <cstdint>
#include <span>
#include <vector>

namespace ModuleElaborazioniFormeDOnda {

// Linear cross-correlation by FFT. Without trim: 2 max(la, lb) - 1 values, lag 0
// at index max(la, lb) - 1 (u(k) = sum a(j + k - m) b(j)). With trim: la + lb - 1
// values covering the lags -(lb - 1) .. la - 1. The inverse transform divides by
// its length, so the values are the plain sums.
std::vector<double> CrossCorrelation(std::span<const double> a, std::span<const double> b, bool trim);

// The non-negative lags of the autocorrelation: r(k) = sum x(j) x(j + k).
std::vector<double> oneSidedAutoCorrelation(std::span<const double> x);

// One channel's amplitude spectrum as the FFT tab draws it: x = amplitude,
// y = log10(frequency) (0 for 0 Hz), one point per bin of the first half.
struct SpectrumChart {
    std::vector<double> x;
    std::vector<double> y;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0; // value ranges
};
SpectrumChart channelSpectrum(std::span<const double> samples, int32_t samplingRate);
// Sets every chart's value ranges: x from 0 to its own highest amplitude, y from
// log10 of the lowest frequency shown (cut to a tenth of a hertz) to log10(400).
void setSpectrumRanges(std::vector<SpectrumChart> &charts);

} // namespace ModuleElaborazioniFormeDOnda
