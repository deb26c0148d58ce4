#include "Combinations.h"

#include "ModuleError.h"
#include "RoundToWhole.h"
#include "Vb.h"

#include <cmath>
#include <limits>

namespace ModuleElaborazioniFormeDOnda {

namespace {

void requireCount(std::span<const int32_t> a, size_t count) {
    if (a.size() < count)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

} // namespace

std::vector<int32_t> interleaveTraces(std::span<const int32_t> first, std::span<const int32_t> second,
                                      size_t count) {
    requireCount(first, count);
    requireCount(second, count);
    std::vector<int32_t> out(2 * count);
    for (size_t k = 0; k < count; ++k) {
        out[2 * k] = first[k];
        out[2 * k + 1] = second[k];
    }
    return out;
}

std::vector<int32_t> differenceOfTraces(std::span<const int32_t> first, std::span<const int32_t> second,
                                        size_t count) {
    requireCount(first, count);
    requireCount(second, count);
    std::vector<int32_t> out(count);
    for (size_t k = 0; k < count; ++k) {
        const int64_t d = static_cast<int64_t>(first[k]) - static_cast<int64_t>(second[k]);
        if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        out[k] = static_cast<int32_t>(d);
    }
    return out;
}

void scaleToAmplitude(std::span<int32_t> samples, double zeroLine, double amplitude) {
    // The deviations from the zero line keep the order of the samples: their
    // extremes are those of the smallest and the largest sample.
    double lo = 30000.0, hi = -30000.0;
    if (!samples.empty()) {
        int32_t smallest = samples[0], largest = samples[0];
        for (const int32_t s : samples) {
            smallest = s < smallest ? s : smallest;
            largest = s > largest ? s : largest;
        }
        lo = std::min(lo, smallest - zeroLine);
        hi = std::max(hi, largest - zeroLine);
    }
    double g;
    if (std::abs(hi) >= std::abs(lo))
        g = hi == 0.0 ? 1.0 : amplitude / std::abs(hi) / 2.0;
    else
        g = lo == 0.0 ? 1.0 : amplitude / std::abs(lo) / 2.0;
    // Every value checked before the first one changes: one out of range
    // leaves the samples as they were.
    bool fits = true;
    for (const int32_t s : samples)
        fits &= Dsp::roundsToInt32(s * g);
    if (!fits)
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    for (int32_t &s : samples)
        s = Dsp::roundToInt32(s * g);
}

} // namespace ModuleElaborazioniFormeDOnda
