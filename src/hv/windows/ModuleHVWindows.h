#pragma once
// The H/V helpers that need the windows: opening the real-time H/V window, the
// mouse tests of its grid and plot, and closing every window of one kind.

#include <QString>
#include <cstdint>

class FlexGrid;
class FrmHV;
class QWidget;

namespace ModuleHV {

// The open H/V window, or a new one: initialised with the work folder, the rate
// and the modal flag, then given the default settings (which a window that
// already holds windows keeps its own settings against). The caller shows it.
FrmHV *initializeFormHv(const QString &workFolder, int32_t sps, bool isModal);
// The H/V window that is open, if any.
FrmHV *openFormHv();
// Whether a point of the grid's viewport lies on its empty area below the last
// row or right of the last column.
bool GridMouseOnBackground(const FlexGrid *grid, double x, double y);
// Whether the mouse pointer is over the widget itself (not a window above it).
bool IsMouseOnControl(const QWidget *control);
// Closes every top-level window of the named class ("FrmHV", "FormGraphic").
void closeForm(const QString &name);

} // namespace ModuleHV
