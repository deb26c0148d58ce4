/*
 * Implements the flex grid on a QTableWidget by mapping grid coordinates, which count the fixed
 * rows and columns, onto the table's rows, columns and header items. When a fixed row exists, grid
 * row 0 lives in the horizontal header, and when a fixed column exists, grid column 0 lives in the
 * vertical header. Their shared cell is a plain string painted onto the view's corner button. The
 * current cell and the selection corner are kept in members rather than in the view's selection,
 * and the delegate asks isCellHighlighted which cells to paint as selected. Structural setters end
 * by restyling the fixed cells and clamping the current cell, and mouse and key input go through
 * moveCurrent, which emits enterCell only when the current cell actually changes.
 */
#include "FlexGrid.h"

#include "ModuleError.h"
#include "PictureBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace {

// Every negative count or out-of-range index ends here and raises ModuleError::RuntimeError with
// code 381 and the subscript message, so callers never get a fallback value.
[[noreturn]] void badIndex() {
    throw ModuleError::RuntimeError(381, QStringLiteral("Subscript out of range"));
}

// Paints the selection range of the grid in its selection colours; the view's
// own selection and focus display stay off.
class FlexDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid, so the raw grid pointer it keeps lives as long as the
    // delegate does.
    explicit FlexDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // Highlighting comes only from isCellHighlighted, so the style must not also paint its own
        // selected state or a focus rectangle.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        // The index counts model rows and columns, which start after the frozen headers; adding 1
        // per frozen header gives grid coordinates, e.g. with one fixed row, model row 0 is grid
        // row 1.
        const int r = index.row() + (m_grid->fixedRows() > 0 ? 1 : 0);
        const int c = index.column() + (m_grid->fixedCols() > 0 ? 1 : 0);
        if (m_grid->isCellHighlighted(r, c)) {
            o.backgroundBrush = m_grid->backColorSel();
            o.palette.setColor(QPalette::Text, o.palette.color(QPalette::HighlightedText));
        } else if (o.backgroundBrush.style() == Qt::NoBrush) {
            o.backgroundBrush = m_grid->backColor();
        }
        // A centred text padded with blanks on both sides keeps its centre: the
        // text layout would leave the trailing blanks out and shift it right.
        if (o.displayAlignment & Qt::AlignHCenter)
            o.text = o.text.trimmed();
        const QWidget *w = o.widget;
        // Painting goes through the widget's own style when the option names a widget, otherwise
        // through the application style.
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }

private:
    FlexGrid *m_grid;
};

// Unknown codes, including flexAlignGeneral, give left alignment with vertical centring.
Qt::Alignment qtAlignment(int code) {
    switch (code) {
    case FlexGrid::flexAlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::flexAlignLeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::flexAlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::flexAlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::flexAlignCenterCenter:
        return Qt::AlignCenter;
    case FlexGrid::flexAlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::flexAlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::flexAlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::flexAlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Rounds to the nearest pixel at 15 twips per pixel and never goes below 0: 4275 twips gives 285
// px, 7 gives 0, 8 gives 1, and -100 gives 0.
int toPixels(int twips) {
    return std::max(0, static_cast<int>(std::lround(twips / static_cast<double>(FlexGrid::twipsPerPixel))));
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent) {
    setItemDelegate(new FlexDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid keeps its own current cell and selection, so the view's selection is turned off and
    // clicks select no items.
    QTableWidget::setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling per item makes the vertical scroll bar's value a model row index, which topRow and
    // setTopRow rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFont(PictureBox::defaultFont());
    // Like the grids the windows were designed with, a text wider than its cell
    // is cut at the cell's edge, never shortened with an ellipsis.
    setTextElideMode(Qt::ElideNone);
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    verticalHeader()->setTextElideMode(Qt::ElideNone);
    // The headers stay hidden until setFixedRows or setFixedCols makes them visible, and they do
    // not take clicks, so a title click selects nothing.
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 0 lets widths and heights down to 0 pixels take effect instead of being raised
    // to a style minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // The row height is the font height plus 4 pixels; keyPressEvent sizes a page by this same
    // default.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultSectionSize(64);
    // The colours are read from the palette once, here; later palette changes do not reach them.
    m_backColor = palette().color(QPalette::Base);
    m_backColorSel = palette().color(QPalette::Highlight);
    m_backColorFixed = palette().color(QPalette::Button);
    // The cell where the first fixed row and column meet shows its title, as
    // the other titles do; the view's own corner shows none.
    m_cornerButton = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_cornerButton)
        m_cornerButton->installEventFilter(this);
    // The grids start as 2 x 2 with one fixed row and column.
    setRows(2);
    setCols(2);
    setFixedRows(1);
    setFixedCols(1);
}

// --- Structure ------------------------------------------------------------------

int FlexGrid::rows() const {
    // The model holds only the rows below the frozen header, so that header is added back.
    return rowCount() + hdrR();
}

int FlexGrid::cols() const {
    return columnCount() + hdrC();
}

void FlexGrid::setRows(int n) {
    if (n < 0)
        badIndex();
    // The frozen header row is not removed: with one fixed row, setRows(0) still leaves rows() at
    // 1.
    setRowCount(std::max(0, n - hdrR()));
    // Each new model row gets an empty vertical header item, so its first-column cell has an item
    // and the header shows a blank instead of the table's default row number.
    if (hdrC())
        for (int r = 0; r < rowCount(); ++r)
            if (!verticalHeaderItem(r))
                setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    styleFixedCells();
    clampCurrent();
}

void FlexGrid::setCols(int n) {
    if (n < 0)
        badIndex();
    setColumnCount(std::max(0, n - hdrC()));
    // Alignments are kept per grid column, including the header column; new columns get
    // flexAlignGeneral, and shrinking drops the codes of the removed columns.
    m_colAlign.resize(static_cast<size_t>(std::max(n, 0)), flexAlignGeneral);
    if (hdrR())
        for (int c = 0; c < columnCount(); ++c)
            if (!horizontalHeaderItem(c))
                setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    styleFixedCells();
    clampCurrent();
}

void FlexGrid::setFixedRows(int n) {
    if (n < 0)
        badIndex();
    // Only whether a frozen header exists changes the layout; counts above 1 change only
    // m_fixedRows, the styling and the clamping.
    const int before = hdrR();
    const int after = n > 0 ? 1 : 0;
    // When the header appears, model row 0's items move into the horizontal header and the corner
    // takes the text of row 0's vertical header item, so every text keeps its grid coordinates.
    if (before == 0 && after == 1) {
        // Row 0 becomes the frozen header.
        if (rowCount() > 0) {
            for (int c = 0; c < columnCount(); ++c) {
                QTableWidgetItem *it = takeItem(0, c);
                setHorizontalHeaderItem(c, it ? it : new QTableWidgetItem(QString()));
            }
            if (hdrC() && verticalHeaderItem(0))
                m_corner = verticalHeaderItem(0)->text();
            // The row is removed only after its items have been taken out, so the items survive in
            // the header.
            removeRow(0);
        } else {
            for (int c = 0; c < columnCount(); ++c)
                setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        }
    } else if (before == 1 && after == 0) {
        insertRow(0);
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *it = takeHorizontalHeaderItem(c);
            if (it)
                setItem(0, c, it);
        }
        if (hdrC())
            setVerticalHeaderItem(0, new QTableWidgetItem(m_corner));
        m_corner.clear();
    }
    // The count is stored only after the items have moved, because styleFixedCells and
    // clampCurrent below must read the new value.
    m_fixedRows = n;
    horizontalHeader()->setVisible(after == 1);
    styleFixedCells();
    clampCurrent();
}

// Mirrors setFixedRows with columns and the vertical header; m_colAlign needs no shift because it
// is indexed by grid column.
void FlexGrid::setFixedCols(int n) {
    if (n < 0)
        badIndex();
    const int before = hdrC();
    const int after = n > 0 ? 1 : 0;
    if (before == 0 && after == 1) {
        if (columnCount() > 0) {
            for (int r = 0; r < rowCount(); ++r) {
                QTableWidgetItem *it = takeItem(r, 0);
                setVerticalHeaderItem(r, it ? it : new QTableWidgetItem(QString()));
            }
            if (hdrR() && horizontalHeaderItem(0))
                m_corner = horizontalHeaderItem(0)->text();
            removeColumn(0);
        } else {
            for (int r = 0; r < rowCount(); ++r)
                setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
        }
    } else if (before == 1 && after == 0) {
        insertColumn(0);
        for (int r = 0; r < rowCount(); ++r) {
            QTableWidgetItem *it = takeVerticalHeaderItem(r);
            if (it)
                setItem(r, 0, it);
        }
        if (hdrR())
            setHorizontalHeaderItem(0, new QTableWidgetItem(m_corner));
        m_corner.clear();
    }
    m_fixedCols = n;
    verticalHeader()->setVisible(after == 1);
    styleFixedCells();
    clampCurrent();
}

// The frozen headers paint themselves, so only the fixed rows and columns after them get
// m_backColorFixed, and their items are created where missing.
void FlexGrid::styleFixedCells() {
    // Fixed rows and columns beyond the frozen headers look like titles.
    for (int r = hdrR(); r < std::min(m_fixedRows, rows()); ++r)
        for (int c = 0; c < cols(); ++c)
            if (QTableWidgetItem *it = cellItem(r, c, true))
                it->setBackground(m_backColorFixed);
    for (int c = hdrC(); c < std::min(m_fixedCols, cols()); ++c)
        for (int r = 0; r < rows(); ++r)
            if (QTableWidgetItem *it = cellItem(r, c, true))
                it->setBackground(m_backColorFixed);
}

// Keeps the current cell inside the grid and, where the grid allows, outside the fixed area, while
// the selection corner may lie anywhere. Example: with 2 rows and 1 fixed row, maxR is 1 and m_row
// is clamped to 1; an empty grid clamps everything to 0.
void FlexGrid::clampCurrent() {
    const int maxR = std::max(0, rows() - 1), maxC = std::max(0, cols() - 1);
    m_row = std::clamp(m_row, std::min(m_fixedRows, maxR), maxR);
    m_rowSel = std::clamp(m_rowSel, 0, maxR);
    m_col = std::clamp(m_col, std::min(m_fixedCols, maxC), maxC);
    m_colSel = std::clamp(m_colSel, 0, maxC);
}

// --- Cells ----------------------------------------------------------------------

Qt::Alignment FlexGrid::alignmentOf(int c) const {
    return qtAlignment(c >= 0 && static_cast<size_t>(c) < m_colAlign.size()
                           ? m_colAlign[static_cast<size_t>(c)]
                           : flexAlignGeneral);
}

// With one fixed row and one fixed column, grid cell (2, 3) maps to model item (1, 2), grid row 0
// to a horizontal header item, and grid column 0 to a vertical header item. Null is returned
// outside the grid, for the corner, and for a missing item when create is false.
QTableWidgetItem *FlexGrid::cellItem(int r, int c, bool create) {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        return nullptr;
    const int vr = r - hdrR(), vc = c - hdrC();
    if (r < hdrR() && c < hdrC())
        return nullptr; // the corner holds a plain text
    QTableWidgetItem *it = nullptr;
    if (r < hdrR()) {
        it = horizontalHeaderItem(vc);
        if (!it && create) {
            it = new QTableWidgetItem(QString());
            setHorizontalHeaderItem(vc, it);
        }
    } else if (c < hdrC()) {
        it = verticalHeaderItem(vr);
        if (!it && create) {
            it = new QTableWidgetItem(QString());
            setVerticalHeaderItem(vr, it);
        }
    } else {
        it = item(vr, vc);
        if (!it && create) {
            it = new QTableWidgetItem(QString());
            // A new data item takes its column's alignment, and in the fixed area the fixed
            // colour, so it looks the same as items that were styled earlier.
            it->setTextAlignment(alignmentOf(c));
            if (r < m_fixedRows || c < m_fixedCols)
                it->setBackground(m_backColorFixed);
            setItem(vr, vc, it);
        }
    }
    return it;
}

const QTableWidgetItem *FlexGrid::cellItem(int r, int c) const {
    // With create false, the non-const overload only reads items.
    return const_cast<FlexGrid *>(this)->cellItem(r, c, false);
}

QString FlexGrid::textMatrix(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        badIndex();
    // The corner has no item; its text is kept in m_corner.
    if (r < hdrR() && c < hdrC())
        return m_corner;
    const QTableWidgetItem *it = cellItem(r, c);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int r, int c, const QString &text) {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        badIndex();
    if (r < hdrR() && c < hdrC()) {
        m_corner = text;
        // The corner button paints m_corner only through paintCorner, so it must be repainted
        // here.
        if (m_cornerButton)
            m_cornerButton->update();
        return;
    }
    cellItem(r, c, true)->setText(text);
}

QString FlexGrid::cellToolTip(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        badIndex();
    const QTableWidgetItem *it = cellItem(r, c);
    return it ? it->toolTip() : QString();
}

void FlexGrid::setCellToolTip(int r, int c, const QString &text) {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        badIndex();
    // The corner has no item to hold a tooltip, so its tooltip reads as empty and setting one does
    // nothing.
    if (r < hdrR() && c < hdrC())
        return;
    cellItem(r, c, true)->setToolTip(text);
}

QColor FlexGrid::cellBackColorAt(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        badIndex();
    const QTableWidgetItem *it = cellItem(r, c);
    // An explicit item background wins; otherwise the colour follows whether the cell lies in the
    // fixed area.
    if (it && it->background().style() != Qt::NoBrush)
        return it->background().color();
    return (r < m_fixedRows || c < m_fixedCols) ? m_backColorFixed : m_backColor;
}

void FlexGrid::setCellBackColorAt(int r, int c, const QColor &color) {
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        badIndex();
    if (QTableWidgetItem *it = cellItem(r, c, true))
        it->setBackground(color);
}

int FlexGrid::colAlignment(int c) const {
    if (c < 0 || c >= cols())
        badIndex();
    // m_colAlign holds exactly cols() entries, because setCols resizes it whenever the column
    // count changes.
    return m_colAlign[static_cast<size_t>(c)];
}

void FlexGrid::setColAlignment(int c, int code) {
    if (c < 0 || c >= cols())
        badIndex();
    m_colAlign[static_cast<size_t>(c)] = code;
    // Only existing items are realigned; items created later take the code through alignmentOf in
    // cellItem.
    for (int r = 0; r < rows(); ++r)
        if (QTableWidgetItem *it = cellItem(r, c, false))
            it->setTextAlignment(qtAlignment(code));
}

int FlexGrid::colWidth(int c) const {
    if (c < 0 || c >= cols())
        badIndex();
    if (c < hdrC())
        return verticalHeader()->width() * twipsPerPixel;
    return columnWidth(c - hdrC()) * twipsPerPixel;
}

void FlexGrid::setColWidth(int c, int twips) {
    if (c < 0 || c >= cols())
        badIndex();
    if (c < hdrC())
        verticalHeader()->setFixedWidth(toPixels(twips));
    else
        setColumnWidth(c - hdrC(), toPixels(twips));
}

int FlexGrid::rowHeightTwips(int r) const {
    if (r < 0 || r >= rows())
        badIndex();
    if (r < hdrR())
        return std::max(horizontalHeader()->height(), horizontalHeader()->sizeHint().height()) *
               twipsPerPixel;
    return rowHeight(r - hdrR()) * twipsPerPixel;
}

bool FlexGrid::rowIsVisible(int r) const {
    if (r < 0 || r >= rows())
        badIndex();
    if (r < hdrR())
        return true;
    const int vr = r - hdrR();
    if (isRowHidden(vr))
        return false;
    const int y = rowViewportPosition(vr);
    // Only rows lying wholly inside the viewport count; a partly shown row reads as not visible.
    return y >= 0 && y + rowHeight(vr) <= viewport()->height();
}

int FlexGrid::topRow() const {
    // With per-item scrolling, the scroll value is the first visible model row; the frozen header
    // is added back, and the result is never below fixedRows. Example: 2 fixed rows and scroll
    // value 0 give max(2, 1) = 2.
    return std::max(m_fixedRows, verticalScrollBar()->value() + hdrR());
}

void FlexGrid::setTopRow(int r) {
    // Row 0 is accepted even on an empty grid, and rows inside the frozen header scroll to the
    // top.
    if (r < 0 || r >= std::max(1, rows()))
        badIndex();
    verticalScrollBar()->setValue(std::max(0, r - hdrR()));
}

void FlexGrid::setRow(int r) {
    if (r < 0 || r >= rows())
        badIndex();
    // Any row in range is accepted, fixed rows included, and no enterCell is emitted; only
    // moveCurrent keeps the current cell out of the fixed area.
    m_row = r;
    m_rowSel = r;
    viewport()->update();
}

void FlexGrid::setCol(int c) {
    if (c < 0 || c >= cols())
        badIndex();
    m_col = c;
    m_colSel = c;
    viewport()->update();
}

void FlexGrid::setRowSel(int r) {
    if (r < 0 || r >= rows())
        badIndex();
    // Moves only the selection corner, so the highlighted range grows or shrinks around the
    // current cell.
    m_rowSel = r;
    viewport()->update();
}

void FlexGrid::setColSel(int c) {
    if (c < 0 || c >= cols())
        badIndex();
    m_colSel = c;
    viewport()->update();
}

void FlexGrid::setHighLight(int v) {
    m_highLight = v;
    viewport()->update();
}

void FlexGrid::setScrollBars(int v) {
    m_scrollBars = v;
    // Bit 1 controls the horizontal bar and bit 2 the vertical bar, so 3 allows both as needed.
    setHorizontalScrollBarPolicy((v & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((v & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::setRedraw(bool on) {
    m_redraw = on;
    // While updates are off, no changes are painted; turning them back on repaints everything
    // once.
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void FlexGrid::setBackColor(const QColor &c) {
    m_backColor = c;
    viewport()->update();
}

void FlexGrid::setBackColorSel(const QColor &c) {
    m_backColorSel = c;
    viewport()->update();
}

void FlexGrid::addItem(const QString &itemText, int index) {
    if (index < 0 || index > rows())
        badIndex();
    // An index inside the frozen header, for example 0 with one fixed row, inserts at model row 0,
    // and the texts then go to grid row hdrR().
    const int vr = std::max(0, index - hdrR());
    insertRow(vr);
    if (hdrC())
        setVerticalHeaderItem(vr, new QTableWidgetItem(QString()));
    const QStringList parts = itemText.split(QLatin1Char('\t'));
    // Parts beyond the last column are dropped, so "a\tb\tc" fills only a and b in a 2-column
    // grid; each part goes through setTextMatrix, so column 0 goes to the row's header item.
    for (int c = 0; c < std::min(static_cast<int>(parts.size()), cols()); ++c)
        setTextMatrix(index < hdrR() ? hdrR() : index, c, parts[c]);
}

void FlexGrid::refresh() {
    // The count rises on every call, even when the grid is hidden or redrawing is off; the repaint
    // itself runs at once, not later.
    ++m_refreshCount;
    if (isVisible() && m_redraw)
        viewport()->repaint();
}

void FlexGrid::setWidthTwips(int twips) {
    resize(toPixels(twips), height());
}

void FlexGrid::setHeightTwips(int twips) {
    resize(width(), toPixels(twips));
}

bool FlexGrid::isCellHighlighted(int r, int c) const {
    // Mode 2 highlights only while the grid has the focus, and cells in fixed rows or columns are
    // never highlighted.
    if (m_highLight == 0 || (m_highLight == 2 && !hasFocus()))
        return false;
    if (r < m_fixedRows || c < m_fixedCols)
        return false;
    // The range runs between the current cell and the corner in either order: m_row 3 with
    // m_rowSel 1 covers rows 1 to 3. Every mode other than 1 uses the full rectangle.
    const bool inRows = r >= std::min(m_row, m_rowSel) && r <= std::max(m_row, m_rowSel);
    // Selection by row shows whole rows; the current column stays the one clicked.
    if (m_selectionMode == 1)
        return inRows;
    return inRows && c >= std::min(m_col, m_colSel) && c <= std::max(m_col, m_colSel);
}

int FlexGrid::cellTextMargin() const {
    // A cell's text keeps the focus-frame margin and one pixel on each side, and
    // the cell gives one pixel to its grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

int FlexGrid::titleTextMargin() const {
    // A header margin of 4 pixels gives 9 pixels: the margin on both sides plus one pixel for the
    // line.
    return 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 1;
}

int FlexGrid::columnWidthForTexts(const QString &title, const QStringList &cellTexts) const {
    const QFontMetrics fm(font());
    // An empty title needs no room. Example: a 50 px cell text plus a 7 px margin gives 57 px,
    // which is 855 twips.
    int widest = title.isEmpty() ? 0 : fm.horizontalAdvance(title) + titleTextMargin();
    for (const QString &t : cellTexts)
        widest = std::max(widest, fm.horizontalAdvance(t) + cellTextMargin());
    return widest * twipsPerPixel;
}

int FlexGrid::widthForEveryColumn() const {
    // Counted in pixels: the frame on both sides, the row header, and each model column.
    int width = 2 * frameWidth() + (hdrC() ? verticalHeader()->width() : 0);
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    // Room for the vertical bar is added only when its bit is set in scrollBars, plus the style's
    // spacing when the frame is drawn around the contents only.
    if (m_scrollBars == 2 || m_scrollBars == 3) {
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
            width += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
    }
    return width;
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_cornerButton && event->type() == QEvent::Paint) {
        paintCorner(m_cornerButton);
        // Returning true stops the button's own painting, so only paintCorner draws it.
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void FlexGrid::paintCorner(QWidget *corner) const {
    // As the view paints its corner, with the title in the first column's
    // alignment, cut at the edge like every other title.
    QStyleOptionHeader option;
    option.initFrom(corner);
    // The state is rebuilt from enabled and active alone, so hover or pressed looks from initFrom
    // never show.
    option.state = QStyle::State_None;
    if (corner->isEnabled())
        option.state |= QStyle::State_Enabled;
    if (corner->isActiveWindow())
        option.state |= QStyle::State_Active;
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = m_corner;
    option.textAlignment = alignmentOf(0);
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
}

// --- User input -----------------------------------------------------------------

void FlexGrid::moveCurrent(int r, int c, bool extend) {
    // Both coordinates are kept out of the fixed area where possible. On an empty grid, rows() - 1
    // is -1, clamping gives -1, and the move is dropped.
    r = std::clamp(r, std::min(m_fixedRows, rows() - 1), rows() - 1);
    c = std::clamp(c, std::min(m_fixedCols, cols() - 1), cols() - 1);
    if (r < 0 || c < 0)
        return;
    // Extending moves only the corner and emits nothing; in row mode the corner's column always
    // goes to the last column.
    if (extend) {
        m_rowSel = r;
        m_colSel = m_selectionMode == 1 ? cols() - 1 : c;
    } else {
        const bool changed = r != m_row || c != m_col;
        m_row = r;
        m_col = c;
        m_rowSel = r;
        m_colSel = m_selectionMode == 1 ? cols() - 1 : c;
        if (changed)
            emit enterCell();
    }
    // The view scrolls to the cell that moved: the corner when extending, otherwise the current
    // cell.
    const int vr = (extend ? m_rowSel : m_row) - hdrR(), vc = (extend ? m_colSel : m_col) - hdrC();
    if (vr >= 0 && vc >= 0 && vr < rowCount() && vc < columnCount())
        scrollTo(model()->index(vr, vc));
    viewport()->update();
}

void FlexGrid::mousePressEvent(QMouseEvent *event) {
    // The focus is set first, so that highlight mode 2 shows the new selection at once. The base
    // press handling never runs, and click is emitted for every press, even outside the cells or
    // on fixed cells.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid() && event->button() == Qt::LeftButton) {
        const int r = idx.row() + hdrR(), c = idx.column() + hdrC();
        if (r >= m_fixedRows && c >= m_fixedCols) {
            moveCurrent(r, c, (event->modifiers() & Qt::ShiftModifier) != 0);
            m_dragging = true;
        }
    }
    emit click();
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event) {
    // Dragging with the button held stretches the selection to the cell under
    // the mouse; the current cell stays where the press put it.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (!idx.isValid())
        return;
    const int r = idx.row() + hdrR(), c = idx.column() + hdrC();
    // In row mode, moving only across columns does not trigger a move.
    if (r != m_rowSel || (m_selectionMode != 1 && c != m_colSel))
        moveCurrent(r, c, true);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event) {
    // Only the left button ends a drag, since only it starts one.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *) {
    // The second press of a double click arrives here instead of in mousePressEvent, so it emits
    // dblClick and no second click.
    emit dblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent *event) {
    // keyDown is emitted for every key before any move is made, so its handler sees the old
    // current cell.
    emit keyDown(PictureBox::vbKeyCode(event->key()), PictureBox::vbShift(event->modifiers()));
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const int baseR = extend ? m_rowSel : m_row, baseC = extend ? m_colSel : m_col;
    // A page is the number of default-height rows that fit in the viewport: 200 px with 20 px rows
    // gives 10.
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(baseR - 1, baseC, extend);
        break;
    case Qt::Key_Down:
        moveCurrent(baseR + 1, baseC, extend);
        break;
    case Qt::Key_Left:
        moveCurrent(baseR, baseC - 1, extend);
        break;
    case Qt::Key_Right:
        moveCurrent(baseR, baseC + 1, extend);
        break;
    case Qt::Key_PageUp:
        moveCurrent(baseR - page, baseC, extend);
        break;
    case Qt::Key_PageDown:
        moveCurrent(baseR + page, baseC, extend);
        break;
    case Qt::Key_Home:
        // Home aims at the first non-fixed row, and moveCurrent clamps it if that row does not
        // exist.
        moveCurrent(m_fixedRows, baseC, extend);
        break;
    case Qt::Key_End:
        moveCurrent(rows() - 1, baseC, extend);
        break;
    default:
        // Other keys skip the item view's own key handling and go straight to QWidget.
        QWidget::keyPressEvent(event);
    }
}
