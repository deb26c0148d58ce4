#pragma once
// The samples of a recording: 32-bit values by channel and position, channels
// numbered from 1, positions from 0; each channel's values are contiguous, and
// the channels follow one another as in a recording file. Callers reach a value
// by (channel, position), a whole channel as a span for heavy loops, or every
// value at once for a file's one read or write.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class SampleTable {
public:
    SampleTable() = default;
    // channels x samples values, all 0. Throws ModuleError::RuntimeError 7 when the
    // memory cannot be had, 9 for a negative size.
    SampleTable(int channels, int32_t samples);
    // The same shape with the values left unset, for a reader that fills every
    // value itself.
    static SampleTable uninitialized(int channels, int32_t samples);

    int channelCount() const { return m_channelCount; }
    int32_t sampleCount() const { return m_samples; }
    bool isEmpty() const { return m_channelCount == 0; }

    bool contains(int channel, int32_t sample) const {
        return channel >= 1 && channel <= channelCount() && sample >= 0 && sample < m_samples;
    }
    // Bounds-checked; a bad channel or position throws RuntimeError 9.
    int32_t at(int channel, int32_t sample) const;
    void set(int channel, int32_t sample, int32_t value);

    // The whole channel (1 .. channelCount); a bad channel throws RuntimeError 9.
    std::span<int32_t> channel(int channel);
    std::span<const int32_t> channel(int channel) const;

    // Every value, channel after channel: the order of the samples in a recording
    // file, so that a whole table is read or written in one step.
    std::span<int32_t> values() { return {m_values.data(), m_values.size()}; }
    std::span<const int32_t> values() const { return {m_values.data(), m_values.size()}; }

    // Every value set to 0, shape kept.
    void clear();

    bool operator==(const SampleTable &other) const = default;

private:
    // Leaves new elements unset when no value is given (resize without zeroing).
    template <class T> struct DefaultInitAllocator : std::allocator<T> {
        template <class U> struct rebind { using other = DefaultInitAllocator<U>; };
        using std::allocator<T>::allocator;
        template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
        template <class U, class... Args> void construct(U *p, Args &&...args) {
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
        }
    };
    void allocate(int channels, int32_t samples, bool zero);
    void checkChannel(int channel) const;
    size_t index(int channel, int32_t sample) const {
        return static_cast<size_t>(channel - 1) * static_cast<size_t>(m_samples) +
               static_cast<size_t>(sample);
    }

    // Channel after channel in one block, as in the recording file.
    std::vector<int32_t, DefaultInitAllocator<int32_t>> m_values;
    int m_channelCount = 0;
    int32_t m_samples = 0;
};
