/*
 * Stacks recording files one channel at a time. stack() first opens every input, then for each
 * channel clears a single Channel accumulator. It reads that channel from each file that uses it
 * into one reused buffer and adds it. It then checks the range and writes the sum or floor average
 * into the output table. Channel keeps 64-bit sums and a count: clear() must come before each
 * channel's adds, and fits() before result().
 */
#include "RecordingStack.h"

#include "ClassFileOrvano.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cassert>
#include <limits>
#include <memory>

namespace {

// The 32-bit sample bounds, widened to 64 bits so they compare and clamp directly against the
// int64 sums.
constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();

using Reader = ClassFileOrvano;

} // namespace

void RecordingStack::Channel::clear() {
    std::fill(m_sums.begin(), m_sums.end(), 0);
    m_count = 0;
}

void RecordingStack::Channel::add(std::span<const int32_t> values) {
    // Only as many values as there are sums are read; extra values in a longer span are ignored.
    assert(values.size() >= m_sums.size());
    int64_t *sum = m_sums.data();
    const int32_t *v = values.data();
    const size_t n = m_sums.size();
    for (size_t k = 0; k < n; ++k)
        sum[k] += v[k];
    ++m_count;
}

bool RecordingStack::Channel::fits(bool average) const {
    // A floor average of values that each fit 32 bits lies between their minimum and maximum, so
    // it always fits; an empty channel has nothing to check.
    if (average || m_sums.empty())
        return true;
    const auto [low, high] = std::minmax_element(m_sums.begin(), m_sums.end());
    return *low >= kLowest && *high <= kHighest;
}

void RecordingStack::Channel::result(bool average, std::span<int32_t> out) const {
    assert(out.size() >= m_sums.size());
    const size_t n = m_sums.size();
    int32_t *v = out.data();
    const int64_t *sum = m_sums.data();
    if (m_count == 0) {
        std::fill(v, v + n, 0);
    } else if (!average || m_count == 1) {
        for (size_t k = 0; k < n; ++k)
            v[k] = static_cast<int32_t>(std::clamp(sum[k], kLowest, kHighest));
    } else {
        // For example a sum of -5 over 2 files gives -3, where truncating division would give -2.
        for (size_t k = 0; k < n; ++k)
            v[k] = static_cast<int32_t>(floorDivide(sum[k], m_count));
    }
}

int64_t RecordingStack::floorDivide(int64_t numerator, int64_t denominator) {
    int64_t q = numerator / denominator;
    // C++ division truncates toward zero, so a quotient with a remainder and mixed signs is one
    // too high: -7 / 2 gives -3, remainder -1, and is lowered to -4; 7 / 2 stays 3.
    if (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0)))
        --q;
    return q;
}

RecordingStack::Outcome RecordingStack::stack(const std::vector<Input> &inputs, bool average,
                                              SampleTable &out, int &failedInput) {
    // -1 means that no input failed.
    failedInput = -1;
    const int channels = out.channelCount();
    const int32_t samples = out.sampleCount();
    std::vector<std::unique_ptr<QFile>> files;
    files.reserve(inputs.size());
    // Every file is opened before any channel is read, so an unopenable file is reported before
    // anything is written to out.
    for (const Input &input : inputs) {
        files.push_back(std::make_unique<QFile>(input.fileName));
        if (!files.back()->open(QIODevice::ReadOnly)) {
            // The failing file is the one just pushed, so its position is size - 1.
            failedInput = static_cast<int>(files.size()) - 1;
            return readFailed;
        }
    }
    // Channel by channel: one channel's sums and one channel's values are all
    // that is held, and both stay in the cache while every file is added.
    Channel sums(samples);
    std::vector<int32_t> values(static_cast<size_t>(samples));
    // Channels are numbered from 1, as Input::uses expects.
    for (int c = 1; c <= channels; ++c) {
        sums.clear();
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (!inputs[i].uses(c))
                continue;
            // A failed read stops at once; the channels already finished stay written in out.
            if (!Reader::readChannel(*files[i], c, values)) {
                failedInput = static_cast<int>(i);
                return readFailed;
            }
            sums.add(values);
        }
        // The channel is left unwritten; earlier channels keep their results.
        if (!sums.fits(average))
            return sumOutOfRange;
        sums.result(average, out.channel(c));
    }
    return stacked;
}
