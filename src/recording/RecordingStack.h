#pragma once
// Stacking of recording files of one shape: per channel and per sample, the sum
// of the files that use the channel, or the exact floor of that sum divided by
// their number (the average of -2 and -3 is -3); 0 where no file uses it.
//
// The files are read channel by channel straight from disk and added in 64
// bits, so no file is held whole and no sum ever wraps; a sum beyond the range
// of 32-bit samples is reported, never cut.
//
// Every stacking of recordings (the file manager's stacking of files, the
// stacking window) goes through here, so that they agree to the last sample.

#include "SampleTable.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class RecordingStack {
public:
    struct Input {
        QString fileName;
        // Indexed by channel number (entry 0 unused); a channel beyond the end
        // is not used.
        std::vector<bool> usedChannels;
        bool uses(int channel) const {
            return channel >= 1 && channel < static_cast<int>(usedChannels.size()) &&
                   usedChannels[static_cast<size_t>(channel)];
        }
    };
    enum Outcome { stacked, sumOutOfRange, readFailed };

    // Stacks the inputs into `out` (every value written), whose shape (channels
    // x values per channel as held, doubled for an overlapped recording) every
    // input file must have. readFailed (with the input's position from 0 in
    // failedInput) when a file cannot be opened or ends before its last sample;
    // `out` is then incomplete, as it is after sumOutOfRange.
    static Outcome stack(const std::vector<Input> &inputs, bool average, SampleTable &out, int &failedInput);

    // The floor of numerator / denominator (denominator > 0).
    static int64_t floorDivide(int64_t numerator, int64_t denominator);

    // One channel: the 64-bit sums of the values added and how many were added.
    class Channel {
    public:
        explicit Channel(int32_t samples) : m_sums(static_cast<size_t>(std::max<int32_t>(samples, 0)), 0) {}
        void clear();
        // Adds the first `samples` values.
        void add(std::span<const int32_t> values);
        int32_t count() const { return m_count; }
        // True when every result fits a 32-bit sample (an average always does).
        bool fits(bool average) const;
        // The sum or the floor average into the first `samples` values of out
        // (zeros when nothing was added). Test fits() first.
        void result(bool average, std::span<int32_t> out) const;

    private:
        std::vector<int64_t> m_sums;
        int32_t m_count = 0;
    };
};
