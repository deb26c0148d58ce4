/*
 * Implements scalingToLong and getDictionary, each traced through ModuleError; an empty trace
 * given to scalingToLong raises RuntimeError 9 before any scan.
 */
#include "ModuleVariable.h"

#include "Vb.h"

#include <QStringList>
#include <cmath>

namespace ModuleVariable {

namespace {
const QString kObject = QStringLiteral("Module - ModuleVariable");
}

std::vector<int32_t> scalingToLong(std::span<const double> values) {
    ModuleError::Trace t(kObject, QStringLiteral("scalingToLong"));
    if (values.empty())
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    double largest = values[0];
    double smallest = values[0];
    for (double v : values) {
        if (v > largest)
            largest = v;
        if (v < smallest)
            smallest = v;
    }
    // m is the value of greatest magnitude: a largest magnitude of 4.3e9 gives a factor of about
    // 0.4994, a trace within range keeps a factor of 1 and is only rounded, and an all-zero trace
    // gives all zeros.
    const double m = std::fabs(largest) > std::fabs(smallest) ? largest : smallest;
    double factor = m == 0.0 ? 0.0 : 2147483647.0 / std::fabs(m);
    if (factor > 1.0)
        factor = 1.0;
    std::vector<int32_t> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = Vb::clng(factor * values[i]);
    return out;
}

std::vector<DictionaryRow> getDictionary(const QString &text) {
    ModuleError::Trace t(kObject, QStringLiteral("getDictionary"));
    if (text.isEmpty())
        return std::vector<DictionaryRow>(1);
    // Only CR LF separates lines, so a bare LF stays inside a line; row 0 is left empty and line i
    // lands in row i + 1.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    std::vector<DictionaryRow> table(static_cast<size_t>(lines.size()) + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('='));
        if (parts.size() >= 2)
            table[static_cast<size_t>(i) + 1] = {parts[0], parts[1]};
    }
    return table;
}

} // namespace ModuleVariable
