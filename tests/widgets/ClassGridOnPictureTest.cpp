/*
 * Tests of ClassGridOnPicture, a rows-by-columns table drawn on a PictureBox in pixel units. Cells
 * are addressed by a row-major running number or by row and column. Column x positions come from
 * picture width over column count, truncated. drawGrid draws lines and clears cells while keeping
 * each cell's remembered colour. printCell repaints that colour and centres text. A bad cell
 * number goes to the error box.
 */
#include "ClassGridOnPicture.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The alpha byte is forced opaque so pixels compare equal to qRgb values whatever the image format
// stores.
QRgb px(const PictureBox &pb, int x, int y) {
    return pb.image().pixel(x, y) | 0xFF000000u;
}
const QRgb white = qRgb(255, 255, 255);
} // namespace

// With 10 columns, number 137 is row 137/10 = 13 and column 137%10 = 7; 259 is the last cell,
// 25,9.
TEST(ClassGridOnPictureTest, RunningNumbersOnATableOfChannels) {
    PictureBox pb;
    pb.setPixelSize(260, 260);
    ClassGridOnPicture g;
    g.initialize(&pb, 26, 10);
    EXPECT_EQ(pb.scaleMode(), PictureBox::vbPixels);
    struct Case {
        int16_t n, row, column;
    };
    for (const Case &c : {Case{0, 0, 0}, Case{137, 13, 7}, Case{259, 25, 9}}) {
        EXPECT_EQ(g.getRow(c.n), c.row) << c.n;
        EXPECT_EQ(g.getColumn(c.n), c.column) << c.n;
    }
}

// 200 px over 10 columns gives 20 px per column and 100 px over 5 rows gives 20 per row. Cell 3
// therefore fills x 61..79 and y 1..19, leaving the lines at x 60, x 80 and y 20 black.
TEST(ClassGridOnPictureTest, GeometryOfColumns) {
    PictureBox pb;
    pb.setPixelSize(200, 100);
    pb.setBackColor(Qt::white);
    ClassGridOnPicture g;
    g.initialize(&pb, 5, 10);
    EXPECT_EQ(g.getGraphicX(3), 60);
    EXPECT_EQ(g.getGraphicX(3.5), 70);
    g.drawGrid(Qt::black);
    g.drawCellBackcolor(Qt::red, 3); // row 0, column 3
    EXPECT_EQ(px(pb, 61, 5), qRgb(255, 0, 0));
    EXPECT_EQ(px(pb, 79, 18), qRgb(255, 0, 0));
    EXPECT_EQ(px(pb, 60, 5), qRgb(0, 0, 0)); // the line stays
    EXPECT_EQ(px(pb, 80, 5), qRgb(0, 0, 0));
    EXPECT_EQ(px(pb, 70, 19), qRgb(255, 0, 0)); // up to the pixel before the next line
    EXPECT_EQ(px(pb, 70, 20), qRgb(0, 0, 0));

    PictureBox narrow;
    narrow.setPixelSize(100, 10);
    ClassGridOnPicture three;
    three.initialize(&narrow, 1, 3);
    // 100/3 = 33.3 and 66.7 both truncate, to 33 and 66.
    EXPECT_EQ(three.getGraphicX(1), 33);
    EXPECT_EQ(three.getGraphicX(2), 66);
}

// The second drawGrid whitens the green cell, but the colour stays stored, and an empty-text
// printCell paints it back.
TEST(ClassGridOnPictureTest, DrawGridClearsCellsButKeepsTheirColours) {
    PictureBox pb;
    pb.setPixelSize(100, 100);
    pb.setBackColor(Qt::white);
    ClassGridOnPicture g;
    g.initialize(&pb, 2, 2);
    g.drawGrid(Qt::black);
    g.drawCellBackcolor(Qt::green, 3);
    g.drawGrid(Qt::black);
    EXPECT_EQ(px(pb, 75, 75), white);
    EXPECT_EQ(g.cellColor(1, 1), QColor(Qt::green));
    g.printCell(QString(), 1, 1); // empty text: the cell's colour comes back
    EXPECT_EQ(px(pb, 75, 75), qRgb(0, 255, 0));
}

// Number 3 in a 2x2 table is row 1, column 1, whose cell spans x 100..200 and y 50..100. The
// printed glyphs' bounding box should centre near 150,75.
TEST(ClassGridOnPictureTest, TextIsCentredInItsCell) {
    PictureBox pb;
    pb.setPixelSize(200, 100);
    pb.setBackColor(Qt::white);
    ClassGridOnPicture g;
    g.initialize(&pb, 2, 2);
    g.drawGrid(Qt::black);
    g.printCellByIndex(QStringLiteral("88"), 3);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 51; y < 100; ++y)
        for (int x = 101; x < 200; ++x)
            if (px(pb, x, y) != white) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_NEAR((minX + maxX) / 2.0, 150, 3);
    EXPECT_NEAR((minY + maxY) / 2.0, 75, 4);
}

// One cell has no inner lines, so the middle row stays white. Number 5 lies outside the single
// cell and raises one error box, answered Ignore.
TEST(ClassGridOnPictureTest, OneCellTableDrawsNoLinesAndBadCellGoesToTheErrorBox) {
    testsupport::ScriptedDialogs dialogs;
    ModuleError::resetForTests();
    PictureBox pb;
    pb.setPixelSize(50, 50);
    pb.setBackColor(Qt::white);
    ClassGridOnPicture g;
    g.initialize(&pb, 1, 1);
    g.drawGrid(Qt::black);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(px(pb, x, 25), white);
    dialogs.answerMessage(Dialogs::vbIgnore);
    g.drawCellBackcolor(Qt::red, 5);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}
