/*
 * Checks how ModuleGrid turns the text of a FlexGrid into one semicolon-separated string with CRLF
 * between rows, and into a nested array of cell strings. A helper sizes each grid from a row-major
 * table and writes every cell before the conversion runs.
 */
#include "ModuleGrid.h"
#include "FlexGrid.h"

#include <gtest/gtest.h>

namespace {
// Takes the column count from the first row, so cells must hold at least one row; rows are
// expected to have the same length.
void fill(FlexGrid &g, const std::vector<std::vector<QString>> &cells) {
    g.setRows(static_cast<int>(cells.size()));
    g.setCols(static_cast<int>(cells[0].size()));
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            g.setTextMatrix(static_cast<int>(r), static_cast<int>(c), cells[r][c]);
}
} // namespace

TEST(ModuleGridTest, CsvTextOfAGrid) {
    struct Case {
        std::vector<std::vector<QString>> cells;
        QString csv;
    };
    // Empty cells still get their separators, an empty row becomes an empty line, and a cell
    // holding ';' is written unquoted.
    const std::vector<Case> cases{
        {{{"A", "B", "C"}, {"1", "", "3"}}, "A;B;C\r\n1;;3"},
        {{{"", "", "x"}, {"", "", ""}}, ";;x\r\n;;"},
        {{{"a"}, {""}, {"c"}}, "a\r\n\r\nc"},
        {{{"a;b", "c"}, {"d", "e"}}, "a;b;c\r\nd;e"},
    };
    for (const Case &k : cases) {
        FlexGrid g;
        fill(g, k.cells);
        EXPECT_EQ(ModuleGrid::toCsvString(&g), k.csv);
    }
}

TEST(ModuleGridTest, ArrayOfAGrid) {
    FlexGrid g;
    // No fixed rows or columns, so the single cell at (0, 0) is the whole grid.
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(1);
    g.setCols(1);
    g.setTextMatrix(0, 0, QStringLiteral("only"));
    const auto a = ModuleGrid::toArrayString(&g);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].size(), 1u);
    EXPECT_EQ(a[0][0], QStringLiteral("only"));
    FlexGrid h;
    fill(h, {{"A", "B"}, {"1", "2"}, {"3", "4"}});
    // The first row is in the array too: index [0][0] is the header "A", and [2][1] is the last
    // cell, read as [row][column].
    const auto b = ModuleGrid::toArrayString(&h);
    EXPECT_EQ(b[2][1], QStringLiteral("4"));
    EXPECT_EQ(b[0][0], QStringLiteral("A"));
}
