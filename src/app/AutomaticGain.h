#pragma once
// The automatic gain of "F1 - Start": from the peaks of a test shot, the gain
// row at which each channel's largest excursion would just stay inside the
// 16-bit full scale (+32767 upwards, -32768 downwards).

#include <QList>
#include <optional>
#include <vector>

class GainTable;

namespace AutomaticGain {

// The lowest and highest sample of one channel of the test shot.
struct Peaks {
    double lowest = 0;
    double highest = 0;
};

// The factor that brings the larger excursion to full scale, relative to row
// 0's factor; none for a channel whose samples are all zero.
std::optional<double> peakRatio(const Peaks &peaks, double factorOfRow0);

// The row below the first of rows 1..18 whose factor is strictly greater than
// the ratio; 18 when none is.
int rowForRatio(double ratio, const GainTable &table);

struct Outcome {
    // One row per configuration channel, in configuration order.
    std::vector<int> rows;
    // Configuration channel numbers (from 1) that were enabled but silent: they
    // have no ratio, keep row 0 in mode 1 and take no part in mode 2's minimum.
    QList<int> silentChannels;
};

// The rows for a configuration: `enabled` per configuration channel, `peaks`
// per enabled channel in the same order (the test shot's channels 1, 2, ...).
// Mode 1 sets each enabled channel by its own ratio (disabled ones stay at 0);
// mode 2 sets every channel by the smallest of 32767 and all ratios; any other
// mode leaves every row at 0.
Outcome computeRows(int mode, const std::vector<bool> &enabled, const std::vector<Peaks> &peaks,
                    const GainTable &table);

} // namespace AutomaticGain
