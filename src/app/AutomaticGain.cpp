/*
 * Turns the lowest and highest samples of a test shot into gain-table rows. Each enabled channel's
 * peaks give a ratio measured against row 0's factor. rowForRatio turns a ratio into the last row,
 * counted from 0, before the first later row whose factor exceeds it. computeRows pairs the n-th
 * enabled configuration channel with the n-th peak entry, then uses each ratio on its own (mode 1)
 * or one shared minimum (mode 2).
 */
#include "AutomaticGain.h"

#include "GainTable.h"

#include <algorithm>
#include <cmath>

namespace AutomaticGain {

std::optional<double> peakRatio(const Peaks &peaks, double factorOfRow0) {
    const double low = std::abs(peaks.lowest);
    const double high = std::abs(peaks.highest);
    if (low == 0 && high == 0)
        return std::nullopt;
    // Equal magnitudes go to the negative side: low 16384 and high 16384 give 32768 * f0 / 16384 =
    // 2 * f0.
    if (low < high)
        return 32767.0 * factorOfRow0 / high;
    return 32768.0 * factorOfRow0 / low;
}

int rowForRatio(double ratio, const GainTable &table) {
    // With row factors 1, 2, 4, …, a ratio of 3 stops at row 2, whose 4 is greater, and returns
    // row 1.
    for (int k = 1; k < GainTable::kRows; ++k)
        if (table.row(k).linearFactor > ratio)
            return k - 1;
    return GainTable::kRows - 1;
}

Outcome computeRows(int mode, const std::vector<bool> &enabled, const std::vector<Peaks> &peaks,
                    const GainTable &table) {
    Outcome out;
    out.rows.assign(enabled.size(), 0);
    const double f0 = table.row(0).linearFactor;
    std::vector<std::optional<double>> ratios(enabled.size());
    // Counts enabled channels only, so the third enabled channel reads peaks[2] wherever it
    // stands. Enabled channels beyond the shot's channel count get no ratio and are listed as
    // silent.
    size_t shotChannel = 0;
    for (size_t j = 0; j < enabled.size(); ++j) {
        if (!enabled[j])
            continue;
        if (shotChannel < peaks.size())
            ratios[j] = peakRatio(peaks[shotChannel], f0);
        ++shotChannel;
        if (!ratios[j])
            out.silentChannels.append(static_cast<int>(j) + 1);
    }
    if (mode == 1) {
        for (size_t j = 0; j < enabled.size(); ++j)
            if (ratios[j])
                out.rows[j] = rowForRatio(*ratios[j], table);
    } else if (mode == 2) {
        // Starting at 32767 caps the shared ratio, so the rows still come from 32767 when every
        // channel is silent.
        double common = 32767.0;
        for (const auto &r : ratios)
            if (r)
                common = std::min(common, *r);
        std::fill(out.rows.begin(), out.rows.end(), rowForRatio(common, table));
    }
    return out;
}

} // namespace AutomaticGain
