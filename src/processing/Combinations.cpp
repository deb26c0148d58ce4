#include "Combinations.h"

#include "ModuleError.h"
#include "RoundToWhole.h"
#include "Vb.h"

#include <algorithm>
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
    if (!subtractTraces(first.first(count), second.first(count), out))
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return out;
}

bool subtractTraces(std::span<const int32_t> first, std::span<const int32_t> second, std::span<int32_t> out) {
    requireCount(first, out.size());
    requireCount(second, out.size());
    // In 32 bits, which the compiler runs in vector steps: a difference that does
    // not fit is one whose operands differ in sign and whose result's sign is not
    // the first operand's. Any such sample makes the whole channel unusable.
    uint32_t wrapped = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        const auto a = static_cast<uint32_t>(first[k]);
        const auto b = static_cast<uint32_t>(second[k]);
        const uint32_t d = a - b;
        wrapped |= (a ^ b) & (a ^ d);
        out[k] = static_cast<int32_t>(d);
    }
    return (wrapped & 0x80000000u) == 0;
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
    // The zero line is scaled with the trace, so the largest sample can pass
    // half the amplitude: a channel that would leave 32 bits is brought to a
    // largest magnitude of 2147483647 instead, as a stacked or deconvolved
    // trace is.
    double peak = 0;
    for (const int32_t s : samples)
        peak = std::max(peak, std::abs(static_cast<double>(s)));
    constexpr double kLargest = std::numeric_limits<int32_t>::max();
    if (peak * std::abs(g) > kLargest)
        g = std::copysign(kLargest / peak, g);
    for (int32_t &s : samples)
        s = Dsp::roundToInt32(s * g);
}

} // namespace ModuleElaborazioniFormeDOnda
