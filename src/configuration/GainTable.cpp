/*
 * Holds the gain rows (dB, linear factor and two codes) in m_rows, filled either from kDefaults or
 * from the gain file in a folder. initializeGainsTable reads that file: an empty read installs the
 * defaults and writes them back, and any other text is parsed as four lines per row, in the order
 * toFileText writes them. A bad row index raises runtime error 9 inside a trace step.
 */
#include "GainTable.h"

#include "ClassFile.h"
#include "ModuleError.h"
#include "Vb.h"

#include <QStringList>
#include <cmath>

namespace {

const QString kObject = QStringLiteral("Module - ModuleOrva");

// The fields are in the same order as the four lines of each row in the file.
struct DefaultRow {
    int16_t db;
    double factor;
    int16_t code1;
    int16_t code2;
};

// The codes do not rise with the row; they are sent exactly as listed.
constexpr DefaultRow kDefaults[GainTable::kRows] = {
    {27, 22.39, 1, 1},     {28, 25.12, 4, 5},     {29, 28.18, 7, 6},   {30, 31.62, 8, 8},
    {31, 35.48, 9, 10},    {32, 39.81, 10, 11},   {33, 44.67, 12, 12}, {34, 50.12, 14, 12},
    {35, 56.23, 13, 16},   {36, 63.1, 15, 16},    {40, 100, 18, 20},   {45, 177.83, 22, 22},
    {50, 316.23, 24, 26},  {55, 562.34, 28, 25},  {60, 1000, 28, 28},  {65, 1778.28, 26, 30},
    {70, 3162.28, 28, 30}, {75, 5623.41, 31, 26}, {80, 10000, 31, 28}};

[[noreturn]] void subscriptOutOfRange() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

} // namespace

void GainTable::setDefaults() {
    // Row i takes kDefaults[i], for every row in order.
    for (int i = 0; i < kRows; ++i)
        inizializzaGuadagno(i, kDefaults[i].db, kDefaults[i].factor, kDefaults[i].code1, kDefaults[i].code2);
}

void GainTable::inizializzaGuadagno(int gainIndex, int16_t gainDb, double linearFactor, int16_t gainCode1,
                                    int16_t gainCode2) {
    ModuleError::Trace t(kObject, QStringLiteral("inizializzaGuadagno"));
    t.step(10, [&] {
        // The index is checked before any field is written, so a bad index leaves the table as it
        // was.
        if (!isValidRow(gainIndex))
            subscriptOutOfRange();
        GainTableRow &r = m_rows[static_cast<size_t>(gainIndex)];
        r.gainDb = gainDb;
        r.linearFactor = linearFactor;
        r.gainCode1 = gainCode1;
        r.gainCode2 = gainCode2;
    });
}

QString GainTable::stringa_guadagno(int gainIndex, bool onlyDb) const {
    ModuleError::Trace t(kObject, QStringLiteral("stringa_guadagno"));
    QString text;
    t.step(10, [&] {
        if (!isValidRow(gainIndex))
            subscriptOutOfRange();
        const GainTableRow &r = m_rows[static_cast<size_t>(gainIndex)];
        // With gainDb 27 and factor 22.39 the full text reads "27 (00022.39)", and 5 dB would read
        // "05".
        text = Vb::format(r.gainDb, QStringLiteral("00"));
        if (!onlyDb)
            text += QStringLiteral(" (") + Vb::format(r.linearFactor, QStringLiteral("00000.00")) +
                    QStringLiteral(")");
    });
    return text;
}

QString GainTable::toFileText() const {
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const GainTableRow &r : m_rows) {
        text += Vb::str(r.gainDb) + crlf;
        text += Vb::str(r.linearFactor) + crlf;
        text += Vb::str(r.gainCode1) + crlf;
        text += Vb::str(r.gainCode2) + crlf;
    }
    return text;
}

void GainTable::initializeGainsTable(const QString &folder) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeGainsTable"));
    ClassFile file;
    const QString path = file.getFullFileName(folder, fileName());
    QString text;
    t.step(10, [&] { text = file.readFile(path); });

    // The defaults are already in memory before the write, so a write that fails still leaves a
    // usable table when error 75 is thrown.
    if (text.isEmpty()) {
        setDefaults();
        t.step(20, [&] {
            if (!file.writeFile(path, toFileText()))
                throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
        });
        return;
    }

    // Lines end in CR LF; a table edited by hand with bare LF line ends reads the same.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A value that is missing (a table cut short) or that no field can hold takes
    // the row's default: a damaged table must not ask at every start.
    auto number = [&](int index, double fallback) {
        // Lines past the end, as in a file cut short, take the row's default.
        if (index >= lines.size())
            return fallback;
        const double v = Vb::val(lines.at(index));
        return std::isfinite(v) ? v : fallback;
    };
    auto number16 = [&](int index, int16_t fallback) {
        const double v = number(index, fallback);
        // The range is checked before Vb::cint, so 40000 takes the default while -32768.4 passes
        // and rounds to -32768.
        return v > -32768.5 && v < 32767.5 ? Vb::cint(v) : fallback;
    };
    for (int i = 0; i < kRows; ++i) {
        GainTableRow &r = m_rows[static_cast<size_t>(i)];
        const DefaultRow &d = kDefaults[i];
        r.gainDb = number16(4 * i, d.db);
        // The linear factor only has to be finite; it has no range limit.
        r.linearFactor = number(4 * i + 1, d.factor);
        r.gainCode1 = number16(4 * i + 2, d.code1);
        r.gainCode2 = number16(4 * i + 3, d.code2);
    }
}
