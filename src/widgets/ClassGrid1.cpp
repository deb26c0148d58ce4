/*
 * Keeps an ordered list of column descriptions and applies it to whatever FlexGrid a caller passes
 * in. addColumn builds the list; populate sizes the grid from it and writes the titles into row 0
 * and the items into rows 1..n. The row helpers then scroll to a row or repaint it. Painting a row
 * works by making each cell of the row current and setting its back colour, so populate and
 * setCellsBackColor save the current cell first and put it back afterwards. m_isEventsEnabled
 * reads false while these cursor moves run. Every method opens a ModuleError::Trace named after
 * this class and the method.
 */
#include "ClassGrid1.h"

#include "FlexGrid.h"
#include "ModuleError.h"

namespace {
const QString kObject = QStringLiteral("Class - ClassGrid1");
}

void ClassGrid1::addColumn(const QString &header, int16_t alignment, int32_t width) {
    ModuleError::Trace t(kObject, QStringLiteral("addColumn"));
    // Columns are appended in order, and a column's index in m_columns is its grid column.
    // Duplicate headers are not checked, so adding one header twice gives two columns.
    m_columns.push_back(ClassColumn{header, alignment, width});
}

void ClassGrid1::populate(FlexGrid *grid, int16_t numberOfItems,
                          const std::vector<std::vector<QString>> &dataArray) {
    ModuleError::Trace t(kObject, QStringLiteral("populate"));
    if (!grid)
        return;
    grid->setRedraw(false);
    m_isEventsEnabled = false;
    // The current cell is saved before resizing. It is put back only if it still lies in the new
    // grid's movable area.
    const int oldCol = grid->col(), oldRow = grid->row();
    // With no columns, the grid is cut down to a single blank cell.
    if (m_columns.empty()) {
        t.step(20, [&] {
            grid->setCols(1);
            grid->setRows(1);
            grid->setTextMatrix(0, 0, QString());
        });
    } else {
        t.step(30, [&] {
            grid->setCols(static_cast<int>(m_columns.size()));
            // One extra row holds the titles, so 3 items give rows 0..3. With 0 items the grid is
            // the title row alone and no fixed row is set here.
            grid->setRows(numberOfItems + 1);
            if (numberOfItems > 0)
                grid->setFixedRows(1);
        });
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const ClassColumn &col = m_columns[i];
            const int c = static_cast<int>(i);
            t.step(40, [&] {
                grid->setTextMatrix(0, c, col.header);
                grid->setColAlignment(c, col.alignment);
                grid->setColWidth(c, col.width);
            });
            // Columns are filled one at a time, top to bottom, and item j goes into grid row j +
            // 1.
            for (int j = 0; j < numberOfItems; ++j) {
                t.step(50, [&] {
                    // A dataArray that has too few items, or an item with too few texts, raises
                    // runtime error 9 instead of being read past its end. For example, 3 items
                    // with only 2 rows in dataArray fail at j = 2.
                    if (static_cast<size_t>(j) >= dataArray.size() || i >= dataArray[j].size())
                        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
                    grid->setTextMatrix(j + 1, c, dataArray[j][i]);
                });
            }
        }
    }
    t.step(60, [&] {
        // The old position is restored only when it lies inside the new size and strictly past the
        // fixed rows or columns. With 1 fixed row and 4 rows, an old row of 2 or 3 is restored,
        // but row 1 and row 5 are not.
        if (oldCol < grid->cols() && oldCol > grid->fixedCols())
            grid->setCol(oldCol);
        if (oldRow < grid->rows() && oldRow > grid->fixedRows())
            grid->setRow(oldRow);
    });
    m_isEventsEnabled = true;
    grid->setRedraw(true);
}

// Brings gridRow into view. A row past the end is clamped to the last row. The grid is scrolled to
// top row 1 first, and then the top row moves down one step at a time until rowIsVisible reports
// the row. The loop also stops when the top row cannot move, or after rows + 2 tries, so a row
// that is never reported visible cannot loop forever.
void ClassGrid1::setRowVisibled(FlexGrid *grid, int gridRow) {
    ModuleError::Trace t(kObject, QStringLiteral("setRowVisibled"));
    t.step(10, [&] {
        if (gridRow >= grid->rows())
            gridRow = grid->rows() - 1;
        if (grid->rows() > 1)
            grid->setTopRow(1);
        int guard = grid->rows() + 2;
        while (gridRow >= 0 && !grid->rowIsVisible(gridRow) && guard-- > 0) {
            const int before = grid->topRow();
            if (before + 1 >= grid->rows())
                break;
            grid->setTopRow(before + 1);
            if (grid->topRow() == before)
                break; // the grid cannot scroll further
        }
    });
}

void ClassGrid1::showRow(FlexGrid *grid, int16_t gridRow) {
    ModuleError::Trace t(kObject, QStringLiteral("showRow"));
    if (grid)
        setRowVisibled(grid, gridRow);
}

// Rows outside 1..rows-1 are ignored, so title row 0 is never painted. The grid colours only its
// current cell, so each of the first numberOfColumns columns of the row is made current in turn.
// The old current cell is restored afterwards.
void ClassGrid1::setCellsBackColor(FlexGrid *grid, int indexRow, const QColor &color) {
    ModuleError::Trace t(kObject, QStringLiteral("setCellsBackColor"));
    m_isEventsEnabled = false;
    if (indexRow >= 1 && indexRow <= grid->rows() - 1) {
        const int oldCol = grid->col(), oldRow = grid->row();
        t.step(10, [&] {
            grid->setRow(indexRow);
            for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
                grid->setCol(c);
                grid->setCellBackColor(color);
            }
        });
        t.step(20, [&] {
            grid->setCol(oldCol);
            grid->setRow(oldRow);
        });
    }
    m_isEventsEnabled = true;
}

void ClassGrid1::setRowColor(FlexGrid *grid, int16_t indexRow, const QColor &color) {
    ModuleError::Trace t(kObject, QStringLiteral("setRowColor"));
    if (grid)
        setCellsBackColor(grid, indexRow, color);
}

void ClassGrid1::setRowHighlighted(FlexGrid *grid, int16_t indexRow, bool onlyOne) {
    ModuleError::Trace t(kObject, QStringLiteral("setRowHighlighted"));
    if (!grid)
        return;
    // With onlyOne, every data row is first reset to the grid's back colour, so only indexRow
    // (when it is in range) keeps the selection colour.
    if (onlyOne)
        for (int r = 1; r < grid->rows(); ++r)
            setCellsBackColor(grid, r, grid->backColor());
    setCellsBackColor(grid, indexRow, grid->backColorSel());
}

void ClassGrid1::setRowHighlighted2(FlexGrid *grid, bool onlyOne) {
    ModuleError::Trace t(kObject, QStringLiteral("setRowHighlighted2"));
    if (!grid)
        return;
    if (onlyOne)
        for (int r = 1; r < grid->rows(); ++r)
            setCellsBackColor(grid, r, grid->backColor());
    // Same as setRowHighlighted, but it marks the grid's current row.
    setCellsBackColor(grid, grid->row(), grid->backColorSel());
}

void ClassGrid1::resetRowHighlighted(FlexGrid *grid, int16_t indexRow) {
    ModuleError::Trace t(kObject, QStringLiteral("resetRowHighlighted"));
    if (grid)
        setCellsBackColor(grid, indexRow, grid->backColor());
}

void ClassGrid1::initControlProperty(FlexGrid *grid) {
    ModuleError::Trace t(kObject, QStringLiteral("initControlProperty"));
    if (!grid)
        return;
    grid->setHighLight(0);
    grid->setScrollTrack(true);
}

int16_t ClassGrid1::findRow(FlexGrid *grid, int16_t column, const QString &stringToFind) const {
    ModuleError::Trace t(kObject, QStringLiteral("findRow"));
    // Returns -1 for a null grid, for a column outside the grid, or when nothing matches. Only
    // data rows are searched, from row 1 down, and the first exact, case-sensitive match wins.
    if (!grid || column < 0 || column >= grid->cols())
        return -1;
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, column) == stringToFind)
            return static_cast<int16_t>(r);
    return -1;
}
