/*
 * Tests of ClassGrid1, which fills a FlexGrid from columns added with addColumn (title, alignment,
 * width in twips) and a table of items. Titles go in row 0 and each item on the row below the
 * previous one. Data rows can then be painted, highlighted, searched and scrolled into view.
 * Events are disabled during populate and re-enabled at the end, including after errors answered
 * Ignore.
 */
#include "ClassGrid1.h"
#include "FlexGrid.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// Cell text is "item,column", so "1,1" names the second item's second column and can be checked at
// its grid position.
std::vector<std::vector<QString>> table(int items, int cols) {
    std::vector<std::vector<QString>> t(items, std::vector<QString>(cols));
    for (int j = 0; j < items; ++j)
        for (int i = 0; i < cols; ++i)
            t[j][i] = QStringLiteral("%1,%2").arg(j).arg(i);
    return t;
}
} // namespace

// With no columns, populate ignores the items and leaves a single empty cell, clearing the old
// text.
TEST(ClassGrid1Test, NoColumnsGiveOneEmptyCell) {
    FlexGrid g;
    g.setTextMatrix(0, 0, QStringLiteral("old"));
    ClassGrid1 c;
    c.populate(&g, 3, table(3, 2));
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.cols(), 1);
    EXPECT_EQ(g.textMatrix(0, 0), QString());
    EXPECT_TRUE(c.isEventsEnabled());
}

// Three items plus the title row make 4 rows. Item j lands on grid row j+1, so "1,1" is found at
// row 2.
TEST(ClassGrid1Test, ItemsFillRowsBelowTheTitles) {
    FlexGrid g;
    ClassGrid1 c;
    c.addColumn(QStringLiteral("Depth"), 4, 1200);
    c.addColumn(QStringLiteral("Channel"), 4, 900);
    EXPECT_EQ(c.numberOfColumns(), 2);
    c.populate(&g, 3, table(3, 2));
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cols(), 2);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("Channel"));
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("1,1"));
    EXPECT_EQ(g.colWidth(0), 1200);
    EXPECT_EQ(g.colAlignment(1), 4);
    EXPECT_TRUE(g.redraw());
}

// Zero items leave only the title row, and an existing fixed-row count of 0 is not changed.
TEST(ClassGrid1Test, ZeroItemsLeaveFixedRowsAlone) {
    FlexGrid g;
    g.setFixedRows(0);
    ClassGrid1 c;
    c.addColumn(QStringLiteral("A"), 4, 600);
    c.populate(&g, 0, {});
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.fixedRows(), 0);
}

// Row 0 (titles) and row rows() (one past the last) are refused without disturbing events. Only
// the two columns added through addColumn are painted; column 2, added with setCols, keeps its
// colour.
TEST(ClassGrid1Test, RowPaintingOnlyOnDataRowsAndListedColumns) {
    FlexGrid g;
    ClassGrid1 c;
    c.addColumn(QStringLiteral("A"), 4, 600);
    c.addColumn(QStringLiteral("B"), 4, 600);
    c.populate(&g, 5, table(5, 2));
    g.setCols(3);
    c.setRowColor(&g, 0, Qt::red);
    c.setRowColor(&g, g.rows(), Qt::red);
    EXPECT_NE(g.cellBackColorAt(0, 0), QColor(Qt::red));
    EXPECT_TRUE(c.isEventsEnabled());
    c.setRowColor(&g, 2, Qt::red);
    EXPECT_EQ(g.cellBackColorAt(2, 0), QColor(Qt::red));
    EXPECT_EQ(g.cellBackColorAt(2, 1), QColor(Qt::red));
    EXPECT_NE(g.cellBackColorAt(2, 2), QColor(Qt::red)); // beyond the listed columns
}

// true paints with the grid's selection back colour and false with its plain back colour.
// resetRowHighlighted returns a row to the plain colour, and setRowHighlighted2 acts on the
// current row.
TEST(ClassGrid1Test, HighlightOnlyOne) {
    FlexGrid g;
    g.setBackColorSel(Qt::blue);
    g.setBackColor(Qt::white);
    ClassGrid1 c;
    c.addColumn(QStringLiteral("A"), 4, 600);
    c.populate(&g, 5, table(5, 1));
    c.setRowHighlighted(&g, 1, false);
    c.setRowHighlighted(&g, 3, true);
    EXPECT_EQ(g.cellBackColorAt(1, 0), QColor(Qt::white));
    EXPECT_EQ(g.cellBackColorAt(3, 0), QColor(Qt::blue));
    c.resetRowHighlighted(&g, 3);
    EXPECT_EQ(g.cellBackColorAt(3, 0), QColor(Qt::white));
    g.setRow(4);
    c.setRowHighlighted2(&g, true);
    EXPECT_EQ(g.cellBackColorAt(4, 0), QColor(Qt::blue));
}

// The title "0,0" sits in row 0, yet the match is row 1: only data rows are searched. A column of
// -1, or one past the listed columns, gives -1.
TEST(ClassGrid1Test, FindRowSkipsTheTitle) {
    FlexGrid g;
    ClassGrid1 c;
    c.addColumn(QStringLiteral("0,0"), 4, 600);
    c.populate(&g, 2, table(2, 1));
    EXPECT_EQ(c.findRow(&g, 0, QStringLiteral("0,0")), 1);
    EXPECT_EQ(c.findRow(&g, 0, QStringLiteral("x")), -1);
    EXPECT_EQ(c.findRow(&g, -1, QStringLiteral("0,0")), -1);
    EXPECT_EQ(c.findRow(&g, 1, QStringLiteral("0,0")), -1);
    c.initControlProperty(&g);
    EXPECT_EQ(g.highLight(), 0);
}

// A row beyond the 40 items is treated as the last row, which is scrolled into view.
TEST(ClassGrid1Test, ShowRowPastTheEndShowsTheLast) {
    FlexGrid g;
    ClassGrid1 c;
    c.addColumn(QStringLiteral("A"), 4, 600);
    c.populate(&g, 40, table(40, 1));
    g.resize(150, 100);
    g.show();
    QCoreApplication::processEvents();
    c.showRow(&g, 100);
    EXPECT_TRUE(g.rowIsVisible(40));
}

// Three items are asked for but the table holds one, giving two error boxes. After both are
// answered Ignore, populate still ends with events and redraw switched back on.
TEST(ClassGrid1Test, ShortDataArrayGoesToTheErrorBoxAndIgnoreFinishes) {
    testsupport::ScriptedDialogs dialogs;
    FlexGrid g;
    ClassGrid1 c;
    c.addColumn(QStringLiteral("A"), 4, 600);
    dialogs.answerMessage(Dialogs::vbIgnore);
    dialogs.answerMessage(Dialogs::vbIgnore);
    c.populate(&g, 3, table(1, 1));
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(c.isEventsEnabled());
    EXPECT_TRUE(g.redraw());
}
