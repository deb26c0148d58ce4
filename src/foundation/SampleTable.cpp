#include "SampleTable.h"

#include "ModuleError.h"

#include <new>

namespace {
[[noreturn]] void subscriptError()
{
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}
} // namespace

SampleTable::SampleTable(int channels, int32_t samples)
{
    if (channels < 0 || samples < 0)
        subscriptError();
    try {
        m_channels.resize(static_cast<size_t>(channels));
        for (auto &c : m_channels)
            c.assign(static_cast<size_t>(samples), 0);
    } catch (const std::bad_alloc &) {
        m_channels.clear();
        throw ModuleError::RuntimeError(7, QStringLiteral("Out of memory"));
    }
    m_samples = samples;
}

void SampleTable::checkChannel(int channel) const
{
    if (channel < 1 || channel > channelCount())
        subscriptError();
}

int32_t SampleTable::at(int channel, int32_t sample) const
{
    if (!contains(channel, sample))
        subscriptError();
    return m_channels[static_cast<size_t>(channel - 1)][static_cast<size_t>(sample)];
}

void SampleTable::set(int channel, int32_t sample, int32_t value)
{
    if (!contains(channel, sample))
        subscriptError();
    m_channels[static_cast<size_t>(channel - 1)][static_cast<size_t>(sample)] = value;
}

std::span<int32_t> SampleTable::channel(int channel)
{
    checkChannel(channel);
    return m_channels[static_cast<size_t>(channel - 1)];
}

std::span<const int32_t> SampleTable::channel(int channel) const
{
    checkChannel(channel);
    return m_channels[static_cast<size_t>(channel - 1)];
}

void SampleTable::clear()
{
    for (auto &c : m_channels)
        std::fill(c.begin(), c.end(), 0);
}
