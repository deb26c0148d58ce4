/*
 * Opens the ZUL window modally on the viewer's recording, after a new report replaces the current
 * one; the window is destroyed when it closes.
 */
#include "ModuleZUL.h"

#include "CurrentReport.h"
#include "FormZUL.h"
#include "ModuleError.h"

namespace ModuleZUL {

void openZulWindow(QWidget *owner, ClassFileOrvano &recording, ClassOrvanoGraphic &view, int language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleZUL"), QStringLiteral("openZulWindow"));
    CurrentReport::renew();
    FormZUL window(owner);
    window.initialize(&recording, &view, language);
    window.showModal(owner);
}

} // namespace ModuleZUL
