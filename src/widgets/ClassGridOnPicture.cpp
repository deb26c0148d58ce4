/*
 * Divides a picture box into m_rows by m_columns equal cells, measured in pixels, and draws grid
 * lines, filled cell backgrounds and centred texts on it. initialize must come first. It stores
 * the picture and the sizes, and one remembered colour per cell in a row-major vector, each
 * starting as the picture's back colour. drawCellBackcolor records a colour and fills the cell
 * with it. Printing a cell refills the cell with its remembered colour before drawing the text. A
 * running cell number is split by getRow and getColumn, and cellSlot checks the pair against the
 * sizes before giving the vector index.
 */
#include "ClassGridOnPicture.h"

#include "ModuleError.h"
#include "PictureBox.h"
#include "Vb.h"

#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - ClassGridOnPicture");

[[noreturn]] void outOfRange() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}
} // namespace

void ClassGridOnPicture::initialize(PictureBox *picture, int16_t numberOfRows, int16_t numberOfColumns) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_picture = picture;
    m_rows = numberOfRows;
    m_columns = numberOfColumns;
    if (!picture)
        return;
    picture->setScaleMode(PictureBox::vbPixels);
    picture->setAutoRedraw(true);
    // A non-positive size leaves no cells, so every later cell access raises error 9.
    const size_t n = numberOfRows > 0 && numberOfColumns > 0
                         ? static_cast<size_t>(numberOfRows) * static_cast<size_t>(numberOfColumns)
                         : 0;
    m_cellColors.assign(n, picture->backColor());
}

int16_t ClassGridOnPicture::getGraphicX(double t) const {
    if (!m_picture || m_columns <= 0)
        return 0;
    // Pixel X of column boundary t. With scaleWidth 300 and 4 columns, t = 1 gives 75 and t = 1.5
    // gives floor(112.5) = 112. A fractional t is how cell centres are found for printing.
    return Vb::cint(std::floor(m_picture->scaleWidth() / m_columns * t));
}

int16_t ClassGridOnPicture::getGraphicY(double t) const {
    if (!m_picture || m_rows <= 0)
        return 0;
    return Vb::cint(std::floor(m_picture->scaleHeight() / m_rows * t));
}

int16_t ClassGridOnPicture::getRow(int16_t indexOfCell) const {
    // Cell number 7 with 3 columns is row 2, column 1. With no columns, both row and column are 0.
    return m_columns > 0 ? static_cast<int16_t>(indexOfCell / m_columns) : 0;
}

int16_t ClassGridOnPicture::getColumn(int16_t indexOfCell) const {
    return m_columns > 0 ? static_cast<int16_t>(indexOfCell % m_columns) : 0;
}

size_t ClassGridOnPicture::cellSlot(int row, int column) const {
    // Any index outside the grid raises runtime error 9 before the vector is touched.
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        outOfRange();
    return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
}

QColor ClassGridOnPicture::cellColor(int row, int column) const {
    return m_cellColors[cellSlot(row, column)];
}

void ClassGridOnPicture::drawGrid(const QColor &color) {
    ModuleError::Trace t(kObject, QStringLiteral("drawGrid"));
    if (!m_picture)
        return;
    PictureBox *pb = m_picture;
    pb->cls();
    // Only inner lines are drawn: rows - 1 horizontal and columns - 1 vertical, with none along
    // the border.
    for (int r = 1; r < m_rows; ++r)
        pb->line(0, getGraphicY(r), pb->scaleWidth(), getGraphicY(r), color);
    for (int c = 1; c < m_columns; ++c)
        pb->line(getGraphicX(c), 0, getGraphicX(c), pb->scaleHeight(), color);
}

void ClassGridOnPicture::lDrawCellBackcolor(int row, int column) {
    ModuleError::Trace t(kObject, QStringLiteral("lDrawCellBackcolor"));
    const QColor color = m_cellColors[cellSlot(row, column)];
    // The filled box stops one pixel short of each boundary, so the grid lines stay intact.
    m_picture->box(getGraphicX(column) + 1, getGraphicY(row) + 1, getGraphicX(column + 1) - 1,
                   getGraphicY(row + 1) - 1, color, true);
}

void ClassGridOnPicture::drawCellBackcolor(const QColor &color, int16_t indexOfCell) {
    ModuleError::Trace t(kObject, QStringLiteral("drawCellBackcolor"));
    if (!m_picture)
        return;
    const int row = getRow(indexOfCell), column = getColumn(indexOfCell);
    t.step(10, [&] {
        // The colour is stored before drawing, so a later print into this cell keeps it.
        m_cellColors[cellSlot(row, column)] = color;
        lDrawCellBackcolor(row, column);
    });
}

void ClassGridOnPicture::lPrintCell(const QString &text, int row, int column) {
    ModuleError::Trace t(kObject, QStringLiteral("lPrintCell"));
    PictureBox *pb = m_picture;
    // The cell centre is the boundary at column + 0.5 and row + 0.5. Half the text's width and
    // half its height are taken off so the text is centred on that point.
    const double x = getGraphicX(column + 0.5) - pb->textWidth(text) / 2;
    const double y = getGraphicY(row + 0.5) - pb->textHeight(text) / 2;
    // The background is refilled first, which erases any earlier text in the cell.
    t.step(10, [&] { lDrawCellBackcolor(row, column); });
    pb->setCurrentX(x);
    pb->setCurrentY(y);
    pb->print(text);
}

void ClassGridOnPicture::printCell(const QString &stringToPrint, int16_t indexOfRow, int16_t indexOfColumn) {
    ModuleError::Trace t(kObject, QStringLiteral("printCell"));
    // Row and column are not checked here. Out-of-range values raise error 9 from cellSlot during
    // the background fill.
    if (m_picture)
        lPrintCell(stringToPrint, indexOfRow, indexOfColumn);
}

void ClassGridOnPicture::printCellByIndex(const QString &stringToPrint, int16_t indexOfCell) {
    ModuleError::Trace t(kObject, QStringLiteral("printCellByIndex"));
    if (!m_picture)
        return;
    lPrintCell(stringToPrint, getRow(indexOfCell), getColumn(indexOfCell));
    // Unlike printCell, this also refreshes the picture after printing.
    m_picture->refresh();
}
