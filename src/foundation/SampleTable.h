#pragma once
// The samples of a recording: one contiguous array of 32-bit values per channel,
// channels numbered from 1, sample positions from 0. Callers reach a value by
// (channel, position) or a whole channel as a span for heavy loops; the storage
// behind it is not part of the interface.

#include <cstdint>
#include <span>
#include <vector>

class SampleTable {
public:
    SampleTable() = default;
    // channels x samples values, all 0. Throws ModuleError::RuntimeError 7 when the
    // memory cannot be had, 9 for a negative size.
    SampleTable(int channels, int32_t samples);

    int channelCount() const { return static_cast<int>(m_channels.size()); }
    int32_t sampleCount() const { return m_samples; }
    bool isEmpty() const { return m_channels.empty(); }

    bool contains(int channel, int32_t sample) const
    {
        return channel >= 1 && channel <= channelCount() && sample >= 0 && sample < m_samples;
    }
    // Bounds-checked; a bad channel or position throws RuntimeError 9.
    int32_t at(int channel, int32_t sample) const;
    void set(int channel, int32_t sample, int32_t value);

    // The whole channel (1 .. channelCount); a bad channel throws RuntimeError 9.
    std::span<int32_t> channel(int channel);
    std::span<const int32_t> channel(int channel) const;

    // Every value set to 0, shape kept.
    void clear();

    bool operator==(const SampleTable &other) const = default;

private:
    void checkChannel(int channel) const;

    std::vector<std::vector<int32_t>> m_channels; // index channel - 1
    int32_t m_samples = 0;
};
