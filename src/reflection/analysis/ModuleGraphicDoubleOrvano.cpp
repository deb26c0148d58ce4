/*
 * Two entry points that each open a modal window on objects the caller owns and return only after
 * it closes; each call is traced under the module's name.
 */
#include "ModuleGraphicDoubleOrvano.h"

#include "CurrentReport.h"
#include "FrmGraphicDoubleOrvano.h"
#include "FrmVelocitySpectraSetup.h"
#include "ModuleError.h"
#include "ReflectionAnalysisModel.h"

namespace ModuleGraphicDoubleOrvano {

void openAnalysisWindow(QWidget *owner, ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                        int measureToShow, int language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleGraphicDoubleOrvano"),
                         QStringLiteral("openAnalysisWindow"));
    // An unusable recording shows the refusal message, opens nothing and leaves the current report
    // as it was.
    if (ReflectionAnalysisModel::refuseUnusable(recording, language))
        return;
    CurrentReport::renew();
    FrmGraphicDoubleOrvano window(owner);
    window.initialize(&recording, &view, measureToShow, language);
    window.showModal(owner);
}

bool openFrmVelocitySpectraSetup(ClassVelocitySpectraParameters &velocitySpectraSetup, int language,
                                 QWidget *owner) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleGraphicDoubleOrvano"),
                         QStringLiteral("openFrmVelocitySpectraSetup"));
    FrmVelocitySpectraSetup dialog(owner);
    dialog.initialize(velocitySpectraSetup, language);
    // The exec result is ignored; the answer comes from doApply, which only a valid Apply sets.
    dialog.exec();
    return dialog.doApply();
}

} // namespace ModuleGraphicDoubleOrvano
