#include "RecordingStack.h"

#include <algorithm>
#include <cassert>
#include <limits>

RecordingStack::RecordingStack(int channels, int32_t samplesPerChannel)
    : m_channels(std::max(channels, 0)), m_samples(std::max<int32_t>(samplesPerChannel, 0)),
      m_sums(static_cast<size_t>(m_channels) * static_cast<size_t>(m_samples), 0),
      m_counts(static_cast<size_t>(m_channels) + 1, 0) {}

void RecordingStack::add(int channel, std::span<const int32_t> samples) {
    assert(channel >= 1 && channel <= m_channels);
    assert(samples.size() >= static_cast<size_t>(m_samples));
    int64_t *sum = m_sums.data() + static_cast<size_t>(channel - 1) * static_cast<size_t>(m_samples);
    const int32_t *values = samples.data();
    const size_t n = static_cast<size_t>(m_samples);
    for (size_t k = 0; k < n; ++k)
        sum[k] += values[k];
    ++m_counts[static_cast<size_t>(channel)];
}

bool RecordingStack::fits(bool average) const {
    if (average)
        return true;
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    const auto [low, high] = std::minmax_element(m_sums.begin(), m_sums.end());
    return m_sums.empty() || (*low >= lowest && *high <= highest);
}

int64_t RecordingStack::floorDivide(int64_t numerator, int64_t denominator) {
    int64_t q = numerator / denominator;
    if (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0)))
        --q;
    return q;
}

void RecordingStack::result(int channel, bool average, std::span<int32_t> out) const {
    assert(channel >= 1 && channel <= m_channels);
    assert(out.size() >= static_cast<size_t>(m_samples));
    const size_t n = static_cast<size_t>(m_samples);
    const int32_t count = m_counts[static_cast<size_t>(channel)];
    if (count == 0) {
        std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), 0);
        return;
    }
    const int64_t *sum = sums(channel);
    int32_t *values = out.data();
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (!average || count == 1) {
        for (size_t k = 0; k < n; ++k)
            values[k] = static_cast<int32_t>(std::clamp(sum[k], lowest, highest));
        return;
    }
    for (size_t k = 0; k < n; ++k)
        values[k] = static_cast<int32_t>(floorDivide(sum[k], count));
}
