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
    double lo = 30000.0, hi = -30000.0;
    for (int32_t s : samples) {
        const double v = s - zeroLine;
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    double g;
    if (std::abs(hi) >= std::abs(lo))
        g = hi == 0.0 ? 1.0 : amplitude / std::abs(hi) / 2.0;
    else
        g = lo == 0.0 ? 1.0 : amplitude / std::abs(lo) / 2.0;
    // Every value checked before the first one changes: one out of range
    // leaves the samples as they were.
    bool fits = true;
    for (const int32_t s : samples) {
        const double r = Dsp::roundToWhole(s * g);
        fits &= r >= -2147483648.0 && r <= 2147483647.0;
    }
    if (!fits)
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    for (int32_t &s : samples)
        s = static_cast<int32_t>(Dsp::roundToWhole(s * g));
}

} // namespace ModuleElaborazioniFormeDOnda
