#pragma once
// Small helpers on arrays, key=value texts and ordered collections.

#include "ModuleError.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ModuleVariable {

// The trace into 32-bit samples: scaled down (never up) so that its largest
// magnitude fits, then rounded half to even. An empty trace is RuntimeError 9.
std::vector<int32_t> scalingToLong(std::span<const double> values);

// One row of getDictionary: [0] the key, [1] the value.
using DictionaryRow = std::array<QString, 2>;
// The key=value reader that splits each line at every "=": row i + 1 holds the
// first two parts of line i (a value stops at its first "="); row 0, and the
// rows of lines without "=", stay empty. An empty text gives the single row 0.
std::vector<DictionaryRow> getDictionary(const QString &text);

// False for an array that was never sized or was cleared.
template <typename Array> bool isArrayDimensioned(const Array &a) {
    return !a.empty();
}

// Exchanges the items at two positions counted from 1. Positions outside the
// collection change nothing.
template <typename List> void swapItem(List &items, int first, int second) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleVariable"), QStringLiteral("swapItem"));
    const auto n = static_cast<int>(items.size());
    if (first < 1 || first > n || second < 1 || second > n)
        return;
    using std::swap;
    swap(items[first - 1], items[second - 1]);
}

// Moves the item at `from` to position `to` (both from 1); the other items keep
// their order. Positions outside the collection change nothing.
template <typename List> void moveItem(List &items, int from, int to) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleVariable"), QStringLiteral("moveItem"));
    const auto n = static_cast<int>(items.size());
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return;
    auto item = std::move(items[from - 1]);
    if (from < to)
        for (int i = from; i < to; ++i)
            items[i - 1] = std::move(items[i]);
    else
        for (int i = from; i > to; --i)
            items[i - 1] = std::move(items[i - 2]);
    items[to - 1] = std::move(item);
}

} // namespace ModuleVariable
