/*
 * Stateless helpers for the noise monitor's drawing: the scale table chosen by the first module's
 * version, a guard for stored scale indexes, and the geometry of one channel's bar.
 */
#include "NoiseScale.h"

#include "classChannelOrvano.h"

#include <cmath>

namespace NoiseScale {

std::vector<int32_t> fullScaleTable(int16_t firstModuleVersionValue) {
    if (classChannelOrvano().is16BitAdvancedByVersionValue(firstModuleVersionValue))
        return {10000000, 5000000, 2000000, 1000000, 500000, 200000, 100000, 50000, 20000, 10000,
                5000,     2000,    1000,    500,     200,    100,    50,     20,    10};
    return {33000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10};
}

// With a 12-entry table, an index of 12 or -1 falls back to 5.
int validIndex(int index, const std::vector<int32_t> &table) {
    return index < 0 || index > static_cast<int>(table.size()) - 1 ? 5 : index;
}

// For example, with W 800, 8 slots and position 2, x1 is 200 and x2 is 290. A level of -50 on a
// full scale of 100 puts the top at H/2. Zero slots gives an all-zero slot, and a full scale of 0
// or less draws a full bar.
Slot slot(double width, double height, int slotCount, int position, int32_t level, int32_t fullScale) {
    Slot s;
    if (slotCount <= 0)
        return s;
    s.x1 = width * position / slotCount;
    s.x2 = s.x1 + width / slotCount / 10 * 9;
    const double magnitude = std::abs(static_cast<double>(level));
    const double fraction = fullScale > 0 ? magnitude / fullScale : 1.0;
    s.top = fraction >= 1 ? 0 : height - height * fraction;
    return s;
}

} // namespace NoiseScale
