#include "EnergyWeighting.h"

#include <cmath>

namespace ModuleElaborazioniFormeDOnda {

void reflectInPlace(std::span<int32_t> x) {
    const size_t n = x.size();
    if (n == 0)
        return;
    // Cumulative energy: squares in double precision, partial sums kept in single.
    std::vector<float> e(n);
    float running = static_cast<float>(static_cast<double>(x[0]) * x[0]);
    e[0] = running;
    for (size_t i = 1; i < n; ++i) {
        running = static_cast<float>(static_cast<double>(running) + static_cast<double>(x[i]) * x[i]);
        e[i] = running;
    }
    float m = 0.0f;
    for (size_t i = 0; i < n; ++i)
        if (std::abs(e[i]) > m)
            m = std::abs(e[i]) / 500.0f;
    if (m == 0.0f)
        m = 1e-13f;
    for (size_t i = 0; i < n; ++i) {
        const float weight = e[i] / m;
        const double magnitude = std::abs(static_cast<double>(x[i]));
        const double product = std::nearbyint(static_cast<double>(std::abs(weight)) * magnitude);
        int32_t y = 2147483647;
        if (magnitude <= 2147483647.0 && product <= 2147483647.0)
            y = static_cast<int32_t>(product);
        x[i] = (i % 2 == 0) ? -y : y;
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
