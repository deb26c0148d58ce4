#pragma once
// A table of equal cells drawn on a picture box: grid lines, a background
// colour per cell and one centred text per cell. Cells are addressed by row and
// column, or by a running number counted from 0 row by row. Everything is in
// pixels of the picture.

#include <QColor>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

class PictureBox;

class ClassGridOnPicture {
public:
    void initialize(PictureBox *picture, int16_t numberOfRows, int16_t numberOfColumns);
    void drawGrid(const QColor &color);
    void printCell(const QString &stringToPrint, int16_t indexOfRow, int16_t indexOfColumn);
    void printCellByIndex(const QString &stringToPrint, int16_t indexOfCell);
    void drawCellBackcolor(const QColor &color, int16_t indexOfCell);

    // Geometry: X(t) and Y(t) for fractional t too, and the running number's cell.
    int16_t getGraphicX(double t) const;
    int16_t getGraphicY(double t) const;
    int16_t getRow(int16_t indexOfCell) const;
    int16_t getColumn(int16_t indexOfCell) const;
    QColor cellColor(int row, int column) const;

private:
    void lPrintCell(const QString &text, int row, int column);
    void lDrawCellBackcolor(int row, int column);
    size_t cellSlot(int row, int column) const;

    QPointer<PictureBox> m_picture;
    int16_t m_rows = 0;
    int16_t m_columns = 0;
    std::vector<QColor> m_cellColors;
};
