#pragma once
// Fills a grid from a table of texts under a list of column descriptions and
// marks rows by painting their cells. Unlike ClassGrid it is bound to no grid:
// every operation takes the grid. Row 0 is the title row.

#include "ClassColumn.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

class FlexGrid;

class ClassGrid1 {
public:
    int16_t numberOfColumns() const { return static_cast<int16_t>(m_columns.size()); }
    bool isEventsEnabled() const { return m_isEventsEnabled; }
    const std::vector<ClassColumn> &columns() const { return m_columns; }

    void addColumn(const QString &header, int16_t alignment, int32_t width);
    // dataArray[item][column]; item j fills grid row j + 1.
    void populate(FlexGrid *grid, int16_t numberOfItems, const std::vector<std::vector<QString>> &dataArray);
    void showRow(FlexGrid *grid, int16_t gridRow);
    void setRowColor(FlexGrid *grid, int16_t indexRow, const QColor &color);
    void setRowHighlighted(FlexGrid *grid, int16_t indexRow, bool onlyOne);
    void setRowHighlighted2(FlexGrid *grid, bool onlyOne);
    void resetRowHighlighted(FlexGrid *grid, int16_t indexRow);
    void initControlProperty(FlexGrid *grid);
    int16_t findRow(FlexGrid *grid, int16_t column, const QString &stringToFind) const;

private:
    void setRowVisibled(FlexGrid *grid, int gridRow);
    void setCellsBackColor(FlexGrid *grid, int indexRow, const QColor &color);

    std::vector<ClassColumn> m_columns;
    bool m_isEventsEnabled = true;
};
