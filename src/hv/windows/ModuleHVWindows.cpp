/*
 * Finds, creates and closes the program's top-level windows by class, and tests the mouse position
 * against a grid and a widget. initializeFormHv reuses the H/V window that openFormHv finds and
 * passes over one that is closing. Repeated recordings therefore feed the same window.
 */
#include "ModuleHVWindows.h"

#include "FlexGrid.h"
#include "FrmHV.h"
#include "ModuleError.h"
#include "ModuleHV.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QWidget>

namespace ModuleHV {

namespace {
const QString kObject = QStringLiteral("Module - ModuleHV");
} // namespace

FrmHV *openFormHv() {
    // A window whose close has begun is passed over, so a new one is created instead of handing
    // work to one being torn down.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *hv = qobject_cast<FrmHV *>(w); hv && !hv->isClosing())
            return hv;
    return nullptr;
}

FrmHV *initializeFormHv(const QString &workFolder, int32_t sps, bool isModal) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeFormHv"));
    FrmHV *window = openFormHv();
    if (!window)
        window = new FrmHV();
    window->initialize(workFolder, sps, isModal);
    window->InitializeSettings(defaultSettings());
    return window;
}

bool GridMouseOnBackground(const FlexGrid *grid, double x, double y) {
    ModuleError::Trace trace(kObject, QStringLiteral("GridMouseOnBackground"));
    const int rows = grid->rowCount(), columns = grid->columnCount();
    if (rows == 0 || columns == 0)
        return true;
    // A point below the last row's bottom edge is background before the column test; an empty grid
    // counts as background everywhere.
    const int lastRowBottom = grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1);
    if (y > lastRowBottom)
        return true;
    const int lastColumnRight = grid->columnViewportPosition(columns - 1) + grid->columnWidth(columns - 1);
    return x > lastColumnRight;
}

bool IsMouseOnControl(const QWidget *control) {
    ModuleError::Trace trace(kObject, QStringLiteral("IsMouseOnControl"));
    // widgetAt gives the topmost widget under the pointer, so a child or another window over the
    // control makes this false.
    return control && QApplication::widgetAt(QCursor::pos()) == control;
}

void closeForm(const QString &name) {
    // A close event reaches hidden windows too; each one may still refuse.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (QLatin1String(w->metaObject()->className()) == name)
            w->close();
}

} // namespace ModuleHV
