/*
 * Opens the reflection processing window in one of two ways. openFromSurvey builds an ownerless
 * window that deletes itself when closed, initialises it on the gather and then hands the gather
 * over before showing it. openFromViewer runs a window on the stack, modally, over a recording the
 * caller keeps. Both return early, with no window, when the model refuses the recording, and renew
 * the report only after that check.
 */
#include "ModuleGraphicDoubleOrvano2.h"

#include "ClassFileOrvano.h"
#include "CurrentReport.h"
#include "FormGraphicDoubleOrvano2.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ReflectionAnalysisModel.h"

namespace ModuleGraphicDoubleOrvano2 {

namespace {
const QString kObject = QStringLiteral("Module - ModuleGraphicDoubleOrvano2");
}

FormGraphicDoubleOrvano2 *openFromSurvey(QWidget *sender, std::unique_ptr<ClassFileOrvano> gather,
                                         ClassOrvanoGraphic &view, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("openFromSurvey"));
    // A null gather is refused in the same way as an unusable one: nullptr comes back and no
    // report or window is made.
    if (!gather || ReflectionAnalysisModel::refuseUnusable(*gather, language))
        return nullptr;
    CurrentReport::renew();
    // No owner: the sender is disabled, and a disabled owner would disable
    // the window with it.
    auto *window = new FormGraphicDoubleOrvano2;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // initialize reads the gather through get() before keepRecording moves it; in the other order
    // the window would receive a null recording.
    window->initialize(gather.get(), &view, language, sender);
    window->keepRecording(std::move(gather));
    window->show();
    ModuleControls::centreOnOwner(window, sender);
    return window;
}

void openFromViewer(QWidget *sender, ClassFileOrvano &recording, ClassOrvanoGraphic &view, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("openFromViewer"));
    if (ReflectionAnalysisModel::refuseUnusable(recording, language))
        return;
    CurrentReport::renew();
    // The window lives on the stack because showModal returns only after it has closed, so the
    // borrowed recording and view outlive it.
    FormGraphicDoubleOrvano2 window;
    window.setWindowModality(Qt::ApplicationModal);
    window.initialize(&recording, &view, language, sender);
    window.showModal(sender);
}

} // namespace ModuleGraphicDoubleOrvano2
