#pragma once
// The wrapper of one grid of a window: sets up its columns, writes cell texts
// and colours (an unchanged text is neither written nor repainted), sizes the
// grid and moves the highlighted row. A double click or the Enter key on a data
// row becomes one modifyCell event that asks the window to edit those cells.
// Rows and columns count from 0 with the fixed ones first; widths are twips.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class FlexGrid;

class ClassGrid : public QObject {
    Q_OBJECT
public:
    explicit ClassGrid(QObject *parent = nullptr);

    void initialize(FlexGrid *gridControl, int16_t numberOfRows, int16_t numberOfFixedRows,
                    int16_t numberOfColumns, int16_t numberOfFixedColumns, bool doShowSelection,
                    bool isSelectionByRow, bool hasHorizontalScrollBar, bool hasVerticalScrollBar,
                    bool isEnabled);
    // Alignment codes: -1 left, 0 centre, 1 right (vertically centred); others
    // leave the alignment. The width is cut to whole 15-twip steps.
    void initializeColumn(int16_t columnIndex, const QString &columnHeader, int16_t columnAlignment,
                          int32_t columnWidth);
    void setCellBackcolor(int16_t cellRow, int16_t cellColumn, const QColor &cellColor);
    // Running cell numbers count from 1, row by row over every cell.
    void setCellBackcolorByIndex(int16_t cellIndex, const QColor &cellColor);
    void printOnCell(int16_t cellRow, int16_t cellColumn, const QString &cellString);
    void printOnCellByIndex(int16_t cellIndex, const QString &cellString);
    double getGridWidth() const;
    void addRow(int16_t rowPosition, const QString &rowString);
    void setNumberOfRows(int16_t numberOfRows);
    void setGridDimensions();
    void setColumnsAlignmentWidth();
    void showRow();
    void hightlightRow(int16_t rowToHighlight);
    int16_t getRow(int16_t column, const QString &stringToFind) const;
    int16_t getFirstAvailableRow(int16_t indexRow) const;

    FlexGrid *grid() const { return m_grid; }

signals:
    void modifyCell(int fromRow, int toRow, int column);

private slots:
    void lGridControl_Click();
    void lGridControl_DblClick();
    void lGridControl_EnterCell();
    void lGridControl_KeyDown(int keyCode, int shift);

private:
    void lSetCellBackcolor(int row, int column, const QColor &color);
    void lPrintOnCell(int row, int column, const QString &text);
    void setColumnAlignmentWidth(int column, int alignment, double width);
    double lGetGridWidth() const;
    void lHighlightRow();

    QPointer<FlexGrid> m_grid;
};
