/*
 * Implements ClassGrid on top of the FlexGrid handed to initialize, which connects the grid's
 * click, double-click, enter-cell and key-down signals to the private slots. Until then, and after
 * a null grid, each method does nothing or returns its default. Cell texts and colours go through
 * lPrintOnCell and lSetCellBackcolor, which the row/column and running-index variants share. The
 * width helpers work in twips with a 90-twip margin that setGridDimensions adds and lGetGridWidth
 * removes. In row-selection mode (1), clicks and cell changes spread the highlight over the whole
 * row and scroll it into view, and a double click or Enter on a data row emits modifyCell.
 */
#include "ClassGrid.h"

#include "FlexGrid.h"
#include "ModuleError.h"
#include "Vb.h"

#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - ClassGrid");

// Cuts a width to whole 15-twip steps: 1000 twips is 66.67 steps and becomes 66, that is 990
// twips.
int32_t toWholeSteps(double twips) {
    return static_cast<int32_t>(Vb::vbInt(twips / 15.0) * 15.0);
}
} // namespace

ClassGrid::ClassGrid(QObject *parent) : QObject(parent) {}

void ClassGrid::initialize(FlexGrid *gridControl, int16_t numberOfRows, int16_t numberOfFixedRows,
                           int16_t numberOfColumns, int16_t numberOfFixedColumns, bool doShowSelection,
                           bool isSelectionByRow, bool hasHorizontalScrollBar, bool hasVerticalScrollBar,
                           bool isEnabled) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    // Signals of a previous grid are cut first, so its events no longer reach this wrapper.
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = gridControl;
    if (!m_grid)
        return;
    FlexGrid *g = m_grid;
    connect(g, &FlexGrid::click, this, &ClassGrid::lGridControl_Click);
    connect(g, &FlexGrid::dblClick, this, &ClassGrid::lGridControl_DblClick);
    connect(g, &FlexGrid::enterCell, this, &ClassGrid::lGridControl_EnterCell);
    connect(g, &FlexGrid::keyDown, this, &ClassGrid::lGridControl_KeyDown);
    t.step(20, [&] { g->setRows(numberOfRows); });
    t.step(30, [&] { g->setCols(numberOfColumns); });
    t.step(40, [&] {
        // The fixed count is set while the grid has more rows than that. With 3 rows and 3 fixed,
        // the grid gets 4 rows, takes 3 fixed, then goes back to the 3 rows asked for.
        if (numberOfFixedRows < numberOfRows) {
            g->setFixedRows(numberOfFixedRows);
        } else {
            g->setRows(numberOfFixedRows + 1);
            g->setFixedRows(numberOfFixedRows);
            g->setRows(numberOfRows);
        }
    });
    t.step(50, [&] {
        g->setFixedCols(numberOfFixedColumns);
        g->setFocusRect(0);
        g->setScrollTrack(true);
    });
    t.step(60, [&] {
        // Row selection sets mode 1, which the click and enter-cell slots check. With no selection
        // shown the highlight is switched off, and a selection by cell leaves the grid's defaults.
        if (doShowSelection) {
            if (isSelectionByRow)
                g->setFlexSelectionMode(1);
        } else {
            g->setHighLight(0);
        }
    });
    t.step(70, [&] {
        // Scroll-bar codes: 0 none, 1 horizontal, 2 vertical, 3 both. lGetGridWidth reads 2 and 3
        // as a vertical bar.
        if (hasHorizontalScrollBar && hasVerticalScrollBar)
            g->setScrollBars(3);
        else if (hasHorizontalScrollBar)
            g->setScrollBars(1);
        else if (hasVerticalScrollBar)
            g->setScrollBars(2);
        else
            g->setScrollBars(0);
    });
    t.step(80, [&] { g->setEnabled(isEnabled); });
}

void ClassGrid::initializeColumn(int16_t columnIndex, const QString &columnHeader, int16_t columnAlignment,
                                 int32_t columnWidth) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeColumn"));
    // The header is written into row 0, the first fixed row.
    t.step(10, [&] { lPrintOnCell(0, columnIndex, columnHeader); });
    t.step(20, [&] { setColumnAlignmentWidth(columnIndex, columnAlignment, columnWidth); });
}

void ClassGrid::setColumnAlignmentWidth(int column, int alignment, double width) {
    ModuleError::Trace t(kObject, QStringLiteral("setColumnAlignmentWidth"));
    if (!m_grid)
        return;
    t.step(10, [&] {
        // Codes other than -1, 0 and 1 leave the column's alignment as it was, but the width is
        // still set.
        switch (alignment) {
        case -1:
            m_grid->setColAlignment(column, FlexGrid::flexAlignLeftCenter);
            break;
        case 0:
            m_grid->setColAlignment(column, FlexGrid::flexAlignCenterCenter);
            break;
        case 1:
            m_grid->setColAlignment(column, FlexGrid::flexAlignRightCenter);
            break;
        default:
            break;
        }
    });
    t.step(20, [&] { m_grid->setColWidth(column, toWholeSteps(width)); });
}

void ClassGrid::lSetCellBackcolor(int row, int column, const QColor &color) {
    ModuleError::Trace t(kObject, QStringLiteral("lSetCellBackcolor"));
    if (!m_grid)
        return;
    FlexGrid *g = m_grid;
    // setCellBackColor acts on the current cell, so the target becomes current for the change and
    // the previous current cell is restored afterwards.
    const int oldCol = g->col(), oldRow = g->row();
    t.step(10, [&] {
        g->setCol(column);
        g->setRow(row);
        g->setCellBackColor(color);
    });
    t.step(20, [&] {
        g->setCol(oldCol);
        g->setRow(oldRow);
    });
}

void ClassGrid::setCellBackcolor(int16_t cellRow, int16_t cellColumn, const QColor &cellColor) {
    ModuleError::Trace t(kObject, QStringLiteral("setCellBackcolor"));
    lSetCellBackcolor(cellRow, cellColumn, cellColor);
}

void ClassGrid::setCellBackcolorByIndex(int16_t cellIndex, const QColor &cellColor) {
    ModuleError::Trace t(kObject, QStringLiteral("setCellBackcolorByIndex"));
    // A grid with no columns is left alone, which also keeps the division below from dividing by
    // zero.
    if (!m_grid || m_grid->cols() == 0)
        return;
    const int cols = m_grid->cols();
    // Running index to cell: with 5 columns, index 7 gives row 6 / 5 = 1 and column 6 % 5 = 1;
    // index 1 gives row 0, column 0.
    lSetCellBackcolor((cellIndex - 1) / cols, (cellIndex - 1) % cols, cellColor);
}

void ClassGrid::lPrintOnCell(int row, int column, const QString &text) {
    ModuleError::Trace t(kObject, QStringLiteral("lPrintOnCell"));
    if (!m_grid)
        return;
    t.step(10, [&] {
        // Repeated updates with the same text cost neither a write nor a refresh.
        if (m_grid->textMatrix(row, column) != text) {
            m_grid->setTextMatrix(row, column, text);
            m_grid->refresh();
        }
    });
}

void ClassGrid::printOnCell(int16_t cellRow, int16_t cellColumn, const QString &cellString) {
    ModuleError::Trace t(kObject, QStringLiteral("printOnCell"));
    lPrintOnCell(cellRow, cellColumn, cellString);
}

void ClassGrid::printOnCellByIndex(int16_t cellIndex, const QString &cellString) {
    ModuleError::Trace t(kObject, QStringLiteral("printOnCellByIndex"));
    if (!m_grid || m_grid->cols() == 0)
        return;
    const int cols = m_grid->cols();
    lPrintOnCell((cellIndex - 1) / cols, (cellIndex - 1) % cols, cellString);
}

double ClassGrid::lGetGridWidth() const {
    ModuleError::Trace t(kObject, QStringLiteral("lGetGridWidth"));
    if (!m_grid)
        return 0;
    // Usable width: the grid's width less one pixel (in twips) per column, 350 more when a
    // vertical bar is shown (codes 2 and 3), and the 90-twip margin that setGridDimensions adds.
    double w = m_grid->widthTwips() - static_cast<double>(FlexGrid::twipsPerPixel) * m_grid->cols();
    if (m_grid->scrollBars() == 3 || m_grid->scrollBars() == 2)
        w -= 350;
    return w - 90;
}

double ClassGrid::getGridWidth() const {
    ModuleError::Trace t(kObject, QStringLiteral("getGridWidth"));
    return lGetGridWidth();
}

void ClassGrid::addRow(int16_t rowPosition, const QString &rowString) {
    ModuleError::Trace t(kObject, QStringLiteral("addRow"));
    if (!m_grid)
        return;
    t.step(10, [&] { m_grid->addItem(rowString, rowPosition); });
    t.step(20, [&] { m_grid->refresh(); });
}

void ClassGrid::setNumberOfRows(int16_t numberOfRows) {
    ModuleError::Trace t(kObject, QStringLiteral("setNumberOfRows"));
    if (!m_grid)
        return;
    t.step(10, [&] {
        // The row count is set only when it changes.
        if (m_grid->rows() != numberOfRows)
            m_grid->setRows(numberOfRows);
    });
}

void ClassGrid::setGridDimensions() {
    ModuleError::Trace t(kObject, QStringLiteral("setGridDimensions"));
    if (!m_grid)
        return;
    t.step(10, [&] {
        // The grid is sized to its content: the sum of the column widths, and of the row heights,
        // each plus a 90-twip margin.
        int w = 0;
        for (int c = 0; c < m_grid->cols(); ++c)
            w += m_grid->colWidth(c);
        m_grid->setWidthTwips(w + 90);
    });
    t.step(20, [&] {
        int h = 0;
        for (int r = 0; r < m_grid->rows(); ++r)
            h += m_grid->rowHeightTwips(r);
        m_grid->setHeightTwips(h + 90);
    });
}

void ClassGrid::setColumnsAlignmentWidth() {
    ModuleError::Trace t(kObject, QStringLiteral("setColumnsAlignmentWidth"));
    if (!m_grid)
        return;
    const int cols = m_grid->cols();
    // Every column is centred and gets an equal share of the usable width, cut to 15-twip steps.
    // lGetGridWidth depends on the total width, the columns and the scroll bars, not on column
    // widths, so each pass gets the same share. With no columns the loop does not run, so nothing
    // divides by zero.
    for (int c = 0; c < cols; ++c)
        setColumnAlignmentWidth(c, 0, lGetGridWidth() / cols);
}

void ClassGrid::showRow() {
    ModuleError::Trace t(kObject, QStringLiteral("showRow"));
    if (!m_grid)
        return;
    FlexGrid *g = m_grid;
    t.step(10, [&] {
        // Step the top row towards the current row; stop when it cannot move.
        int guard = g->rows() + 2;
        // The top row moves down while it is above the current row, and otherwise up, but never
        // above the first data row. The guard of rows + 2 passes ends the loop even if the row
        // never becomes visible.
        while (!g->rowIsVisible(g->row()) && guard-- > 0) {
            const int before = g->topRow();
            if (before < g->row())
                g->setTopRow(before + 1);
            else if (before > g->fixedRows())
                g->setTopRow(before - 1);
            if (g->topRow() == before)
                break;
        }
    });
}

void ClassGrid::lHighlightRow() {
    ModuleError::Trace t(kObject, QStringLiteral("lHighlightRow"));
    if (!m_grid)
        return;
    t.step(10, [&] {
        // The selection is stretched to the last column so the whole current row shows as
        // highlighted. With only fixed rows there is no data row, and the highlight is switched
        // off.
        m_grid->setColSel(m_grid->cols() - 1);
        m_grid->setHighLight(m_grid->rows() == m_grid->fixedRows() ? 0 : 1);
    });
}

void ClassGrid::hightlightRow(int16_t rowToHighlight) {
    ModuleError::Trace t(kObject, QStringLiteral("hightlightRow"));
    if (!m_grid)
        return;
    t.step(10, [&] { m_grid->setRow(rowToHighlight); });
    lHighlightRow();
}

int16_t ClassGrid::getRow(int16_t column, const QString &stringToFind) const {
    ModuleError::Trace t(kObject, QStringLiteral("getRow"));
    if (!m_grid || column < 0 || column >= m_grid->cols())
        return -1;
    // The search starts at row 1, skipping row 0 where initializeColumn writes headers, and
    // returns the first match. A column out of range or no match gives -1.
    for (int r = 1; r < m_grid->rows(); ++r)
        if (m_grid->textMatrix(r, column) == stringToFind)
            return static_cast<int16_t>(r);
    return -1;
}

int16_t ClassGrid::getFirstAvailableRow(int16_t indexRow) const {
    ModuleError::Trace t(kObject, QStringLiteral("getFirstAvailableRow"));
    if (!m_grid)
        return indexRow;
    // Indexes past the end are clamped to the last row: with 10 rows, 15 gives 9. A grid with no
    // rows gives -1 for any index from 0 up.
    return indexRow >= m_grid->rows() ? static_cast<int16_t>(m_grid->rows() - 1) : indexRow;
}

void ClassGrid::lGridControl_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("lGridControl_Click"));
    // Only in row-selection mode does a click spread the highlight over the whole row.
    if (m_grid && m_grid->flexSelectionMode() == 1)
        lHighlightRow();
}

void ClassGrid::lGridControl_EnterCell() {
    ModuleError::Trace t(kObject, QStringLiteral("lGridControl_EnterCell"));
    if (m_grid && m_grid->flexSelectionMode() == 1) {
        lHighlightRow();
        showRow();
    }
}

void ClassGrid::lGridControl_DblClick() {
    ModuleError::Trace t(kObject, QStringLiteral("lGridControl_DblClick"));
    // A double click on a data row asks to edit that one cell: fromRow and toRow are both the
    // current row. Fixed rows emit nothing.
    if (m_grid && m_grid->row() >= m_grid->fixedRows())
        emit modifyCell(m_grid->row(), m_grid->row(), m_grid->col());
}

void ClassGrid::lGridControl_KeyDown(int keyCode, int shift) {
    ModuleError::Trace t(kObject, QStringLiteral("lGridControl_KeyDown"));
    // Only key code 13, Enter, is handled.
    if (!m_grid || keyCode != 13)
        return;
    int fromRow = m_grid->row(), toRow = m_grid->row();
    // When shift has its lowest bit set, the range runs between the current row and the
    // selection's other end, in order: a current row of 8 and a rowSel of 5 give rows 5 to 8.
    if (shift & 1) {
        fromRow = std::min(m_grid->row(), m_grid->rowSel());
        toRow = std::max(m_grid->row(), m_grid->rowSel());
    }
    // Nothing is emitted when the range starts in a fixed row.
    if (fromRow >= m_grid->fixedRows())
        emit modifyCell(fromRow, toRow, m_grid->col());
}
