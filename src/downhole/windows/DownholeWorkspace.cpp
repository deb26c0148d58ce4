/*
 * Opens the seismogram workspace for a survey's results. It takes the workspace frame, sets it up
 * in the language and records the opener as its sender. It then shows the frame, opens the
 * recordings, joined by CRLF, and arranges the child windows.
 */
#include "DownholeWorkspace.h"

#include "MDIFrmGraphic.h"
#include "ModuleGrafica.h"

namespace DownholeWorkspace {

QPointer<MDIFrmGraphic> showResults(const QStringList &names, const QString &workFolder, int language,
                                    const QString &opener) {
    QPointer<MDIFrmGraphic> frame = MDIFrmGraphic::instance(true);
    if (!frame)
        return nullptr;
    frame->initialize(language);
    MDIFrmGraphic::model().sender2 = opener;
    frame->show();
    ModuleGrafica::openWaveformInChildForm(names.join(QStringLiteral("\r\n")), workFolder, language);
    frame->arrangeChildForms(2, false);
    return frame;
}

} // namespace DownholeWorkspace
