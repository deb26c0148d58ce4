#pragma once
// The noise monitor's full scales and the place of each channel's bar.

#include <cstdint>
#include <vector>

namespace NoiseScale {

// The selectable full scales, largest first: 19 values from 10000000 down to 10
// for modules of version value 200 or more, 12 from 33000 down to 10 below that
// (also for 0, when nothing is recognised).
std::vector<int32_t> fullScaleTable(int16_t firstModuleVersionValue);

// A stored scale index outside the table becomes 5.
int validIndex(int index, const std::vector<int32_t> &table);

// One channel's slot in a drawing W wide and H high with n slots: it runs from
// x1 = W p / n over 90 % of a 1/n share; the bar's top is H - H |level| / F,
// never above the top.
struct Slot {
    double x1 = 0;
    double x2 = 0;
    double top = 0;
};
Slot slot(double width, double height, int slotCount, int position, int32_t level, int32_t fullScale);

} // namespace NoiseScale
