#pragma once
// The gain table of the channel amplifiers: 19 rows rising from 27 dB to 80 dB,
// each with its linear factor and the two codes of the gain command. A channel
// stores a row index. The table is kept in "tabgain.ini" in the program folder
// so that it can be adjusted without changing the program.

#include <QString>
#include <array>
#include <cstdint>

struct GainTableRow {
    int16_t gainDb = 0;
    double linearFactor = 0.0;
    int16_t gainCode1 = 0;
    int16_t gainCode2 = 0;
};

class GainTable {
public:
    static constexpr int kRows = 19;

    // All rows zero; initializeGainsTable or setDefaults fills them.
    GainTable() = default;

    // Fills the table from "tabgain.ini" in the given folder, first writing the
    // file with the default rows when it is missing or empty. An existing file is
    // never changed.
    void initializeGainsTable(const QString &folder);
    // Sets a row (0 to 18); another index is a run-time error through the error box.
    void inizializzaGuadagno(int gainIndex, int16_t gainDb, double linearFactor, int16_t gainCode1,
                             int16_t gainCode2);
    // "27" (onlyDb) or "27 (00022.39)"; empty after an error for a row outside 0 to 18.
    QString stringa_guadagno(int gainIndex, bool onlyDb) const;

    void setDefaults();
    // The 76 lines of the file, four per row, each ended by CR LF.
    QString toFileText() const;

    const GainTableRow &row(int index) const { return m_rows.at(static_cast<size_t>(index)); }
    static bool isValidRow(int index) { return index >= 0 && index < kRows; }

    static QString fileName() { return QStringLiteral("tabgain.ini"); }

private:
    std::array<GainTableRow, kRows> m_rows{};
};
