#pragma once
// A grid control with the row/column model of the windows' flex grids: rows
// and columns numbered from 0 with the fixed (title) rows and columns first,
// cell texts through textMatrix, a current cell (row, col) with a selection
// corner (rowSel, colSel), per-cell background colours, column alignments and
// widths in twips (15 per pixel), and the events Click, DblClick, EnterCell and
// KeyDown.
//
// The first fixed row is shown as the frozen column header and the first fixed
// column as the frozen row header, so that titles stay in place while the data
// scroll; further fixed rows or columns scroll with the data.

#include <QColor>
#include <QString>
#include <QTableWidget>
#include <vector>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // Column alignment codes.
    enum {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9
    };
    static constexpr int twipsPerPixel = 15;

    explicit FlexGrid(QWidget *parent = nullptr);

    using QTableWidget::row;

    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    // Current cell; setting it also collapses the selection onto it.
    int row() const { return m_row; }
    void setRow(int r);
    int col() const { return m_col; }
    void setCol(int c);
    int rowSel() const { return m_rowSel; }
    void setRowSel(int r);
    int colSel() const { return m_colSel; }
    void setColSel(int c);
    int topRow() const;
    void setTopRow(int r);

    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString &text);
    // What the pointer shows over a cell (empty: nothing).
    QString cellToolTip(int r, int c) const;
    void setCellToolTip(int r, int c, const QString &text);
    // The current cell's text and background.
    QString text() const { return textMatrix(m_row, m_col); }
    void setText(const QString &t) { setTextMatrix(m_row, m_col, t); }
    QColor cellBackColor() const { return cellBackColorAt(m_row, m_col); }
    void setCellBackColor(const QColor &color) { setCellBackColorAt(m_row, m_col, color); }
    QColor cellBackColorAt(int r, int c) const;
    void setCellBackColorAt(int r, int c, const QColor &color);

    int colAlignment(int c) const;
    void setColAlignment(int c, int code);
    // Widths and heights in twips.
    int colWidth(int c) const;
    void setColWidth(int c, int twips);
    int rowHeightTwips(int r) const;
    bool rowIsVisible(int r) const;

    bool scrollTrack() const { return m_scrollTrack; }
    void setScrollTrack(bool on) { m_scrollTrack = on; }
    int focusRect() const { return m_focusRect; }
    void setFocusRect(int v) { m_focusRect = v; }
    // 0 never, 1 always, 2 when the grid has the focus.
    int highLight() const { return m_highLight; }
    void setHighLight(int v);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int scrollBars() const { return m_scrollBars; }
    void setScrollBars(int v);
    // 0 free, 1 by row, 2 by column.
    int flexSelectionMode() const { return m_selectionMode; }
    void setFlexSelectionMode(int v) { m_selectionMode = v; }
    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor backColorSel() const { return m_backColorSel; }
    void setBackColorSel(const QColor &c);
    QColor backColorFixed() const { return m_backColorFixed; }

    // Inserts a row at index (the end when index is rows()), its cells taken
    // from the text split at tab characters.
    void addItem(const QString &item, int index);
    void addItem(const QString &item) { addItem(item, rows()); }
    // Repaints now; counts the calls.
    void refresh();
    int refreshCount() const { return m_refreshCount; }

    int widthTwips() const { return width() * twipsPerPixel; }
    int heightTwips() const { return height() * twipsPerPixel; }
    void setWidthTwips(int twips);
    void setHeightTwips(int twips);

    // Whether the cell is painted as selected.
    bool isCellHighlighted(int r, int c) const;
    // The pixels a column needs besides its text: the grid line and the text
    // margins of a cell, and of a title.
    int cellTextMargin() const;
    int titleTextMargin() const;
    // The column width, in twips, that shows its title and every one of the
    // cell texts whole in the grid's font.
    int columnWidthForTexts(const QString &title, const QStringList &cellTexts) const;
    // The grid's width, in pixels, that shows every column whole beside the
    // vertical scroll bar, within the grid's frame.
    int widthForEveryColumn() const;

signals:
    void click();
    void dblClick();
    void enterCell();
    void keyDown(int keyCode, int shift);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int hdrR() const { return m_fixedRows > 0 ? 1 : 0; }
    int hdrC() const { return m_fixedCols > 0 ? 1 : 0; }
    QTableWidgetItem *cellItem(int r, int c, bool create);
    const QTableWidgetItem *cellItem(int r, int c) const;
    Qt::Alignment alignmentOf(int c) const;
    void moveCurrent(int r, int c, bool extend);
    void clampCurrent();
    void styleFixedCells();
    void paintCorner(QWidget *corner) const;

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_row = 0, m_col = 0, m_rowSel = 0, m_colSel = 0;
    bool m_scrollTrack = false;
    int m_focusRect = 1;
    int m_highLight = 1;
    int m_scrollBars = 3;
    int m_selectionMode = 0;
    bool m_redraw = true;
    int m_refreshCount = 0;
    bool m_dragging = false;
    QString m_corner;
    // The view's corner button, where the title of the first fixed row and column shows.
    QWidget *m_cornerButton = nullptr;
    std::vector<int> m_colAlign;
    QColor m_backColor;
    QColor m_backColorSel;
    QColor m_backColorFixed;
};
