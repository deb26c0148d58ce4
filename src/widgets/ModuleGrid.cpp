/*
 * Reads every cell of a grid through textMatrix, row by row, to build either one text or a table
 * indexed [row][column]; a null grid gives an empty text or an empty table.
 */
#include "ModuleGrid.h"

#include "FlexGrid.h"
#include "ModuleError.h"

#include <QStringList>

namespace ModuleGrid {

namespace {
const QString kObject = QStringLiteral("Module - ModuleGrid");
}

QString toCsvString(const FlexGrid *grid) {
    ModuleError::Trace t(kObject, QStringLiteral("toCsvString"));
    if (!grid)
        return QString();
    QStringList lines;
    for (int r = 0; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        lines << cells.join(QLatin1Char(';'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::vector<std::vector<QString>> toArrayString(const FlexGrid *grid) {
    ModuleError::Trace t(kObject, QStringLiteral("toArrayString"));
    std::vector<std::vector<QString>> out;
    if (!grid)
        return out;
    // The table is sized up front so each cell is filled by index; with zero columns each row
    // stays empty.
    out.resize(static_cast<size_t>(grid->rows()));
    for (int r = 0; r < grid->rows(); ++r) {
        out[r].resize(static_cast<size_t>(grid->cols()));
        for (int c = 0; c < grid->cols(); ++c)
            out[r][c] = grid->textMatrix(r, c);
    }
    return out;
}

} // namespace ModuleGrid
