/*
 * Builds the energy-weighted display form of an integer trace, in place or as a copy, from a
 * single-precision running sum of squares, and negates traces without signed overflow.
 */
#include "EnergyWeighting.h"

#include "RoundToWhole.h"

#include <cmath>
#include <vector>

namespace ModuleElaborazioniFormeDOnda {

void reflectInPlace(std::span<int32_t> x) {
    const size_t n = x.size();
    if (n == 0)
        return;
    // Cumulative energy: squares in double precision, partial sums kept in single.
    // The buffer stays between channels: fresh pages for each one cost more than the sums.
    thread_local std::vector<float> energy;
    if (energy.size() < n)
        energy.resize(n);
    float *e = energy.data();
    const int32_t *in = x.data();
    float running = static_cast<float>(static_cast<double>(in[0]) * in[0]);
    e[0] = running;
    for (size_t i = 1; i < n; ++i) {
        running = static_cast<float>(static_cast<double>(running) + static_cast<double>(in[i]) * in[i]);
        e[i] = running;
    }
    // Since the running sum never falls, every nonzero step passes the test, so m ends as the last
    // energy over 500: samples 3, 4 give energies 9, 25, m 0.05 and outputs -540, 2000.
    float m = 0.0f;
    for (size_t i = 0; i < n; ++i)
        if (std::abs(e[i]) > m)
            m = std::abs(e[i]) / 500.0f;
    // For an all-zero trace this avoids 0/0, and every weight is then 0.
    if (m == 0.0f)
        m = 1e-13f;
    int32_t *out = x.data();
    for (size_t i = 0; i < n; ++i) {
        const float weight = e[i] / m;
        const double magnitude = std::abs(static_cast<double>(out[i]));
        const double product = Dsp::roundToWhole(static_cast<double>(std::abs(weight)) * magnitude);
        // -2147483648 fails the magnitude test, since 2147483648 does not fit, and is capped as
        // well.
        const int32_t y =
            magnitude <= 2147483647.0 && product <= 2147483647.0 ? static_cast<int32_t>(product) : 2147483647;
        out[i] = (i % 2 == 0) ? -y : y;
    }
}

std::vector<int32_t> getReflected(std::span<const int32_t> trace) {
    std::vector<int32_t> y(trace.begin(), trace.end());
    reflectInPlace(y);
    return y;
}

std::vector<int32_t> getInverted(std::span<const int32_t> trace) {
    std::vector<int32_t> y(trace.size());
    for (size_t i = 0; i < trace.size(); ++i)
        y[i] = static_cast<int32_t>(0u - static_cast<uint32_t>(trace[i]));
    return y;
}

} // namespace ModuleElaborazioniFormeDOnda
