/*
 * Keeps the product of the channel and sample counts as 32-bit values in one vector, one channel's
 * samples after another, with channels numbered from 1. at, set and channel check bounds first and
 * raise RuntimeError 9 when they fail. Negative sizes raise RuntimeError 9 too, and a failed
 * allocation empties the storage and raises RuntimeError 7.
 */
#include "SampleTable.h"

#include "ModuleError.h"

#include <new>

namespace {
[[noreturn]] void subscriptError() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}
} // namespace

SampleTable::SampleTable(int channels, int32_t samples) {
    allocate(channels, samples, true);
}

SampleTable SampleTable::uninitialized(int channels, int32_t samples) {
    SampleTable t;
    t.allocate(channels, samples, false);
    return t;
}

void SampleTable::allocate(int channels, int32_t samples, bool zero) {
    if (channels < 0 || samples < 0)
        subscriptError();
    // The product is taken in size_t, so large tables do not overflow int.
    const size_t count = static_cast<size_t>(channels) * static_cast<size_t>(samples);
    try {
        // assign writes 0 into every element, while resize only sizes the vector.
        if (zero)
            m_values.assign(count, 0);
        else
            m_values.resize(count);
    } catch (const std::bad_alloc &) {
        m_values = {};
        throw ModuleError::RuntimeError(7, QStringLiteral("Out of memory"));
    } catch (const std::length_error &) {
        m_values = {};
        throw ModuleError::RuntimeError(7, QStringLiteral("Out of memory"));
    }
    // The counts are stored only after the storage is sized, so a thrown error leaves them as they
    // were.
    m_channelCount = channels;
    m_samples = samples;
}

void SampleTable::checkChannel(int channel) const {
    if (channel < 1 || channel > channelCount())
        subscriptError();
}

int32_t SampleTable::at(int channel, int32_t sample) const {
    if (!contains(channel, sample))
        subscriptError();
    return m_values[index(channel, sample)];
}

void SampleTable::set(int channel, int32_t sample, int32_t value) {
    if (!contains(channel, sample))
        subscriptError();
    m_values[index(channel, sample)] = value;
}

std::span<int32_t> SampleTable::channel(int channel) {
    checkChannel(channel);
    // The span holds m_samples values from the channel's first sample, since each channel's
    // samples lie next to each other.
    return {m_values.data() + index(channel, 0), static_cast<size_t>(m_samples)};
}

std::span<const int32_t> SampleTable::channel(int channel) const {
    checkChannel(channel);
    return {m_values.data() + index(channel, 0), static_cast<size_t>(m_samples)};
}

void SampleTable::clear() {
    // Zeros every value but keeps the size and the channel and sample counts.
    std::fill(m_values.begin(), m_values.end(), 0);
}
