/*
 * Tests of ClassGrid, which sets up a FlexGrid (rows, fixed rows, columns, fixed columns and five
 * flags) and emits modifyCell with a row range and column when a data cell is double-clicked or
 * Enter is pressed. Also tested is FlexGrid's own behaviour. Its title texts survive changes to
 * the fixed counts. A mouse click or drag moves the current cell and highlights rows. Columns are
 * sized to their texts, a corner title is drawn, and a width that fits every column beside the
 * vertical scroll bar is given. Error boxes from bad cells are counted through scripted dialogs.
 */
#include "ClassGrid.h"
#include "FlexGrid.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// The error module is reset before each test so earlier errors cannot change what the dialogs
// record.
class ClassGridTest : public ::testing::Test {
protected:
    void SetUp() override { ModuleError::resetForTests(); }
    FlexGrid grid;
    ClassGrid wrapper;
    testsupport::ScriptedDialogs dialogs;
};

using Modify = std::tuple<int, int, int>;

} // namespace

// A grid with only the title row is legal and raises no error box. setNumberOfRows can later grow
// it to 4.
TEST_F(ClassGridTest, InitializeWithOnlyTheTitleRow) {
    wrapper.initialize(&grid, 1, 1, 3, 0, true, true, false, true, true);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.fixedCols(), 0);
    EXPECT_EQ(grid.flexSelectionMode(), 1);
    EXPECT_EQ(grid.scrollBars(), 2);
    EXPECT_EQ(grid.focusRect(), 0);
    EXPECT_TRUE(grid.scrollTrack());
    wrapper.setNumberOfRows(4);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_TRUE(dialogs.shown().empty());
}

// With these flags, highlighting is off, the selection mode stays 0, both scroll bars (3) are
// shown and the grid is disabled.
TEST_F(ClassGridTest, NoSelectionSwitchesHighlightOffAndKeepsTheMode) {
    wrapper.initialize(&grid, 5, 1, 2, 0, false, true, true, true, false);
    EXPECT_EQ(grid.highLight(), 0);
    EXPECT_EQ(grid.flexSelectionMode(), 0);
    EXPECT_EQ(grid.scrollBars(), 3);
    EXPECT_FALSE(grid.isEnabled());
}

// initializeColumn takes a column, title, alignment code and width. Widths are cut down to a
// multiple of 15 twips: 1000 becomes 66*15 = 990, and 14 becomes 0. Code -1 aligns left-centre, 1
// right-centre, and 2 keeps the existing alignment.
TEST_F(ClassGridTest, ColumnHeaderAlignmentAndWidthInFifteenTwipSteps) {
    wrapper.initialize(&grid, 3, 1, 3, 0, true, false, false, false, true);
    wrapper.initializeColumn(0, QStringLiteral("ID"), -1, 1000);
    wrapper.initializeColumn(1, QStringLiteral("Gain"), 1, 14);
    grid.setColAlignment(2, FlexGrid::flexAlignCenterBottom);
    wrapper.initializeColumn(2, QStringLiteral("X"), 2, 600);
    EXPECT_EQ(grid.textMatrix(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(grid.colWidth(0), 990);
    EXPECT_EQ(grid.colAlignment(0), FlexGrid::flexAlignLeftCenter);
    EXPECT_EQ(grid.colWidth(1), 0);
    EXPECT_EQ(grid.colAlignment(1), FlexGrid::flexAlignRightCenter);
    EXPECT_EQ(grid.colAlignment(2), FlexGrid::flexAlignCenterBottom); // code 2 leaves it
    EXPECT_EQ(grid.colWidth(2), 600);
}

// Running numbers start at 1 and go along rows of 4 columns. Number 6 is row (6-1)/4 = 1, column
// (6-1)%4 = 1, and number 8 is 1,3. The current cell is restored after each call.
TEST_F(ClassGridTest, CellsByRunningNumber) {
    wrapper.initialize(&grid, 3, 1, 4, 0, true, false, false, false, true);
    grid.setRow(2);
    grid.setCol(3);
    wrapper.setCellBackcolorByIndex(1, Qt::red);
    wrapper.setCellBackcolorByIndex(6, Qt::green);
    EXPECT_EQ(grid.cellBackColorAt(0, 0), QColor(Qt::red));
    EXPECT_EQ(grid.cellBackColorAt(1, 1), QColor(Qt::green));
    EXPECT_EQ(grid.row(), 2); // the current cell is given back
    EXPECT_EQ(grid.col(), 3);
    wrapper.printOnCellByIndex(8, QStringLiteral("x"));
    EXPECT_EQ(grid.textMatrix(1, 3), QStringLiteral("x"));
}

// Writing the same text again causes no refresh; a different text causes exactly one.
TEST_F(ClassGridTest, UnchangedTextIsNotRewrittenNorRepainted) {
    wrapper.initialize(&grid, 3, 1, 2, 0, true, false, false, false, true);
    wrapper.printOnCell(1, 1, QStringLiteral("5"));
    const int after = grid.refreshCount();
    wrapper.printOnCell(1, 1, QStringLiteral("5"));
    EXPECT_EQ(grid.refreshCount(), after);
    wrapper.printOnCell(1, 1, QStringLiteral("6"));
    EXPECT_EQ(grid.refreshCount(), after + 1);
}

// The width of 3000 loses 60 and 90 twips, plus 350 with the scroll bars as initialize set them;
// with scroll bars set to 1 the 350 is not taken. setColumnsAlignmentWidth splits 2850 over 4
// columns, giving 712.5, cut to 47 steps of 15 = 705, centred.
TEST_F(ClassGridTest, UsableWidth) {
    wrapper.initialize(&grid, 3, 1, 4, 0, true, false, false, true, true);
    grid.setWidthTwips(3000);
    EXPECT_DOUBLE_EQ(wrapper.getGridWidth(), 3000 - 60 - 350 - 90);
    grid.setScrollBars(1);
    EXPECT_DOUBLE_EQ(wrapper.getGridWidth(), 3000 - 60 - 90);
    wrapper.setColumnsAlignmentWidth();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(grid.colWidth(c), 705); // 2850 / 4 = 712.5, cut to 47 steps
        EXPECT_EQ(grid.colAlignment(c), FlexGrid::flexAlignCenterCenter);
    }
}

// Width is the column widths 600+900 plus 90 twips, and height is the sum of row heights plus 90.
TEST_F(ClassGridTest, GridDimensionsFollowTheCells) {
    wrapper.initialize(&grid, 3, 1, 2, 0, true, false, false, false, true);
    grid.setColWidth(0, 600);
    grid.setColWidth(1, 900);
    wrapper.setGridDimensions();
    EXPECT_EQ(grid.widthTwips(), 1590);
    int h = 0;
    for (int r = 0; r < 3; ++r)
        h += grid.rowHeightTwips(r);
    EXPECT_EQ(grid.heightTwips(), h + 90);
}

// The "a" in the title row is skipped, the match is case-sensitive, and columns -1 and 2 of a
// 2-column grid give -1. getFirstAvailableRow returns 4, the last of 5 rows, for 7; it returns 2
// unchanged and passes -3 through.
TEST_F(ClassGridTest, FindRowsAndAvailableRows) {
    wrapper.initialize(&grid, 5, 1, 2, 0, true, false, false, false, true);
    grid.setTextMatrix(0, 1, QStringLiteral("a"));
    grid.setTextMatrix(3, 1, QStringLiteral("a"));
    EXPECT_EQ(wrapper.getRow(1, QStringLiteral("a")), 3);
    EXPECT_EQ(wrapper.getRow(1, QStringLiteral("A")), -1);
    EXPECT_EQ(wrapper.getRow(-1, QStringLiteral("a")), -1);
    EXPECT_EQ(wrapper.getRow(2, QStringLiteral("a")), -1);
    EXPECT_EQ(wrapper.getFirstAvailableRow(7), 4);
    EXPECT_EQ(wrapper.getFirstAvailableRow(2), 2);
    EXPECT_EQ(wrapper.getFirstAvailableRow(-3), -3);
}

// addRow adds one row (2 to 3) and puts each tab-separated part in its own column.
TEST_F(ClassGridTest, AddRowSplitsAtTabs) {
    wrapper.initialize(&grid, 2, 1, 3, 0, true, false, false, false, true);
    wrapper.addRow(1, QStringLiteral("a\tb\tc"));
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(1, 2), QStringLiteral("c"));
}

// hightlightRow makes row 2 current and selects up to the last column (2) with highlight on. On a
// grid reduced to its title row, highlight is switched off.
TEST_F(ClassGridTest, HighlightSwitchesOffOnATitleOnlyGrid) {
    wrapper.initialize(&grid, 4, 1, 3, 0, true, true, false, false, true);
    wrapper.hightlightRow(2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.colSel(), 2);
    EXPECT_EQ(grid.highLight(), 1);
    EXPECT_TRUE(grid.isCellHighlighted(2, 1));
    wrapper.setNumberOfRows(1);
    wrapper.hightlightRow(0);
    EXPECT_EQ(grid.highLight(), 0);
}

// Enter is key code 13 and the second argument is the shift state. The title row asks for nothing.
// Shift+Enter with rowSel 2 and row 5 sends 2..5 in ascending order, plain Enter sends only the
// current row, and any other key sends nothing.
TEST_F(ClassGridTest, DoubleClickAndEnterAskToModify) {
    wrapper.initialize(&grid, 8, 1, 3, 0, true, true, false, true, true);
    std::vector<Modify> asked;
    QObject::connect(&wrapper, &ClassGrid::modifyCell,
                     [&](int a, int b, int c) { asked.emplace_back(a, b, c); });
    grid.setRow(0);
    emit grid.dblClick();
    EXPECT_TRUE(asked.empty()); // title row
    grid.setRow(5);
    grid.setCol(1);
    emit grid.dblClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Modify(5, 5, 1));
    grid.setRowSel(2);
    emit grid.keyDown(13, 1); // Shift+Enter: the range in ascending order
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], Modify(2, 5, 1));
    emit grid.keyDown(13, 0);
    EXPECT_EQ(asked[2], Modify(5, 5, 1));
    emit grid.keyDown(65, 0);
    EXPECT_EQ(asked.size(), 3u);
}

// Real key events go through the same path: Shift+Down extends rowSel from 3 to 4, and
// Shift+Return reports 3..4 in column 0.
TEST_F(ClassGridTest, KeyboardOnTheWidgetRaisesTheEvent) {
    wrapper.initialize(&grid, 8, 1, 3, 0, true, true, false, true, true);
    std::vector<Modify> asked;
    QObject::connect(&wrapper, &ClassGrid::modifyCell,
                     [&](int a, int b, int c) { asked.emplace_back(a, b, c); });
    grid.setRow(3);
    grid.setCol(0);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.rowSel(), 4);
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Modify(3, 4, 0));
}

// showRow scrolls the current row into view both far down (row 50 of 60) and back near the top.
TEST_F(ClassGridTest, ShowRowScrollsUntilVisible) {
    wrapper.initialize(&grid, 60, 1, 2, 0, true, true, false, true, true);
    grid.resize(200, 120);
    grid.show();
    QCoreApplication::processEvents();
    grid.setRow(50);
    wrapper.showRow();
    EXPECT_TRUE(grid.rowIsVisible(50));
    grid.setRow(1);
    wrapper.showRow();
    EXPECT_TRUE(grid.rowIsVisible(1));
}

// Row 9 of a 3-row grid raises an error box whose text names the class.
TEST_F(ClassGridTest, OutOfRangeCellGoesToTheErrorBox) {
    wrapper.initialize(&grid, 3, 1, 2, 0, true, false, false, false, true);
    dialogs.answerMessage(Dialogs::vbIgnore);
    wrapper.printOnCell(9, 0, QStringLiteral("x"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Class - ClassGrid")));
}

// Switching fixed rows and columns on and off keeps the 3x3 size and every text, the corner and
// the title cells included. Reading row 3 throws ModuleError::RuntimeError.
TEST(FlexGridTest, TitleRowAndColumnKeepTheirTextsWhenFixedChanges) {
    FlexGrid g;
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(3);
    g.setCols(3);
    g.setTextMatrix(0, 0, QStringLiteral("c"));
    g.setTextMatrix(0, 1, QStringLiteral("t1"));
    g.setTextMatrix(1, 0, QStringLiteral("r1"));
    g.setTextMatrix(2, 2, QStringLiteral("d"));
    g.setFixedRows(1);
    g.setFixedCols(1);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.cols(), 3);
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("c"));
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("t1"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("r1"));
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("d"));
    g.setFixedRows(0);
    g.setFixedCols(0);
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("c"));
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("t1"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("r1"));
    EXPECT_THROW(g.textMatrix(3, 0), ModuleError::RuntimeError);
}

// The title row lives in the header, so view row 2 is grid row 3. One click fires enterCell once
// and highlights the whole row up to column 2.
TEST(FlexGridTest, ClickingADataCellMovesTheCurrentCellAndHighlightsTheRow) {
    FlexGrid g;
    ClassGrid w;
    w.initialize(&g, 6, 1, 3, 0, true, true, false, true, true);
    g.resize(300, 200);
    g.show();
    QCoreApplication::processEvents();
    int entered = 0;
    QObject::connect(&g, &FlexGrid::enterCell, [&] { ++entered; });
    // If the cell has no item, the point is taken 5 px inside the column's and row's viewport
    // positions.
    const QRect cell = g.visualItemRect(g.item(2, 1) ? g.item(2, 1) : nullptr);
    const QPoint at = cell.isValid() ? cell.center()
                                     : QPoint(g.columnViewportPosition(1) + 5, g.rowViewportPosition(2) + 5);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(g.row(), 3); // the title is row 0, so view row 2 is grid row 3
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(g.colSel(), 2);
    EXPECT_EQ(g.highLight(), 1);
    EXPECT_TRUE(g.isCellHighlighted(3, 0));
    EXPECT_FALSE(g.isCellHighlighted(2, 0));
}

// Pressing on view row 0 and dragging to view row 2 selects grid rows 1..3, which Shift+Return
// then reports.
TEST(FlexGridTest, DraggingWithTheButtonHeldSelectsTheRowsPassedOver) {
    FlexGrid g;
    ClassGrid w;
    w.initialize(&g, 6, 1, 3, 0, true, false, false, true, true);
    g.resize(300, 200);
    g.show();
    QCoreApplication::processEvents();
    const auto at = [&g](int viewRow) { return g.visualRect(g.model()->index(viewRow, 1)).center(); };
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, at(0));
    // The move event is built by hand so that its held-buttons mask includes the left button while
    // the triggering button is none.
    QMouseEvent drag(QEvent::MouseMove, QPointF(at(2)), g.viewport()->mapToGlobal(QPointF(at(2))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.viewport(), &drag);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, at(2));
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.rowSel(), 3);
    EXPECT_TRUE(g.isCellHighlighted(2, 1));
    int from = 0, to = 0;
    QObject::connect(&w, &ClassGrid::modifyCell, [&](int f, int t, int) {
        from = f;
        to = t;
    });
    QTest::keyClick(&g, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    // Moving without the button pressed selects nothing more.
    QMouseEvent hover(QEvent::MouseMove, QPointF(at(4)), g.viewport()->mapToGlobal(QPointF(at(4))),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.viewport(), &hover);
    EXPECT_EQ(g.rowSel(), 3);
}

// The width is the widest text's pixel advance plus a margin, times 15 twips per pixel. Data text
// uses the cell margin, and a wider title uses the title margin.
TEST(FlexGridTest, ColumnsForTextsHoldTheirWidestTextAndTitle) {
    FlexGrid g;
    const QFontMetrics fm(g.font());
    const int width =
        g.columnWidthForTexts(QStringLiteral("X"), {QStringLiteral("12.5"), QStringLiteral("1234.56")});
    EXPECT_EQ(width, (fm.horizontalAdvance(QStringLiteral("1234.56")) + g.cellTextMargin()) * 15);
    const int titled = g.columnWidthForTexts(QStringLiteral("Guadagno (db)"), {QStringLiteral("27")});
    EXPECT_EQ(titled, (fm.horizontalAdvance(QStringLiteral("Guadagno (db)")) + g.titleTextMargin()) * 15);
    // Long texts are cut at the cell, never shortened with an ellipsis.
    EXPECT_EQ(g.textElideMode(), Qt::ElideNone);
}

// The cell where the title row and the title column meet shows its title as
// the other titles do: dark glyphs on the corner when it has one, none without.
TEST(FlexGridTest, TheCornerShowsItsTitle) {
    // Dark pixels (grey below 100) are counted inside the corner between the two headers, 2 px in
    // from each side so header borders are not counted.
    const auto inkInCorner = [](const QString &title) {
        FlexGrid g;
        g.setRows(4);
        g.setCols(3);
        g.setColAlignment(0, FlexGrid::flexAlignCenterCenter);
        g.setColWidth(0, 1500);
        g.setTextMatrix(0, 0, title);
        g.setTextMatrix(0, 1, QStringLiteral("Type"));
        g.resize(300, 150);
        g.show();
        QCoreApplication::processEvents();
        const QRect corner(g.verticalHeader()->geometry().left(), g.horizontalHeader()->geometry().top(),
                           g.verticalHeader()->width(), g.horizontalHeader()->height());
        const QImage image = g.grab(corner.adjusted(2, 2, -2, -2)).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return ink;
    };
    EXPECT_EQ(inkInCorner(QString()), 0);
    EXPECT_GT(inkInCorner(QStringLiteral("Profondità")), 20);
}

// A grid as wide as widthForEveryColumn shows every column whole, also beside
// its vertical scroll bar.
TEST(FlexGridTest, AGridAsWideAsItsColumnsShowsThemWholeBesideTheScrollBar) {
    // With 0 and with 1 fixed column, 40 rows in 150 px force a vertical scroll bar.
    // widthForEveryColumn must leave room for it, so the last column ends inside the viewport and
    // no horizontal bar appears.
    for (int fixedCols : {0, 1}) {
        FlexGrid g;
        g.setFixedCols(fixedCols);
        g.setRows(40);
        g.setCols(3);
        g.setColWidth(0, 1000);
        g.setColWidth(1, 1815);
        g.setColWidth(2, 600);
        g.resize(g.widthForEveryColumn(), 150);
        g.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(g.verticalScrollBar()->isVisible()) << fixedCols;
        const int last = g.columnCount() - 1;
        EXPECT_LE(g.columnViewportPosition(last) + g.columnWidth(last), g.viewport()->width()) << fixedCols;
        EXPECT_FALSE(g.horizontalScrollBar()->isVisible()) << fixedCols;
    }
}
