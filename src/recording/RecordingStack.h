#pragma once
// Per-channel, per-sample sums of several recordings of one shape. The sums are
// kept in 64 bits, so adding any number of 32-bit recordings never wraps; each
// channel counts the recordings added to it. The result of a channel is its sum
// or the exact floor of sum / count (the average of -2 and -3 is -3), and 0 for
// a channel that nothing was added to.
//
// Every stacking of recordings (the file manager's stacking of files, the
// stacking window) adds through here, so that they agree to the last sample.

#include <cstdint>
#include <span>
#include <vector>

class RecordingStack {
public:
    RecordingStack(int channels, int32_t samplesPerChannel);

    int channels() const { return m_channels; }
    int32_t samplesPerChannel() const { return m_samples; }

    // Adds the first samplesPerChannel values of a channel (1 .. channels) and
    // counts one recording for it. Fewer values is a programming error.
    void add(int channel, std::span<const int32_t> samples);
    int32_t count(int channel) const { return m_counts[static_cast<size_t>(channel)]; }

    // True when every result fits a 32-bit sample. An average always does;
    // a sum may not.
    bool fits(bool average) const;
    // The sum or the floor average of the channel into the first
    // samplesPerChannel values of `out`. A sum outside 32 bits is cut to the
    // nearest 32-bit value: callers test fits() first.
    void result(int channel, bool average, std::span<int32_t> out) const;

    // The floor of numerator / denominator (denominator > 0).
    static int64_t floorDivide(int64_t numerator, int64_t denominator);

private:
    const int64_t *sums(int channel) const {
        return m_sums.data() + static_cast<size_t>(channel - 1) * static_cast<size_t>(m_samples);
    }

    int m_channels = 0;
    int32_t m_samples = 0;
    std::vector<int64_t> m_sums;   // channel after channel
    std::vector<int32_t> m_counts; // 0 .. channels, entry 0 unused
};
