/*
 * Connects the downhole wizard's steps to their windows and to the acquisition, waveform, stacking
 * and results services. installDownholeWizardWindows fills the step table from downholeWizardSteps
 * with functions that each open a modal step window on the survey and return the window's
 * escValue. The file and parameters steps copy the user's values back into the survey. The owner
 * window, instrument and booster test come from the hooks, which are read on each call, so they
 * may be set after installation.
 */
#include "DownholeWizardWindows.h"

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "DialogService.h"
#include "DownholeWizard.h"
#include "DownholeWorkspace.h"
#include "MDIFrmGraphic.h"
#include "ModuleAcquisition.h"
#include "ModuleGrafica.h"
#include "ModuleOrvaStacking.h"
#include "ModuleStrings.h"
#include "frmDownholeWizardConfiguration.h"
#include "frmDownholeWizardDoubleFile.h"
#include "frmDownholeWizardElaboration.h"
#include "frmDownholeWizardFile.h"
#include "frmDownholeWizardParameters.h"
#include "frmDownholeWizardSelection.h"
#include "frmDownholeWizardShot.h"

#include <QEventLoop>
#include <QPointer>

namespace DownholeWizardWindows {

// A single Hooks object, built on first use and shared by every caller. Its functions stay empty
// until set, and each use here checks one before calling it.
Hooks &hooks() {
    static Hooks h;
    return h;
}

} // namespace DownholeWizardWindows

namespace {

using DownholeWizardWindows::hooks;

const QString kSender = QStringLiteral("frmDownholeWizard");

// With the hook unset there is no owner, and the step windows open without a parent.
QWidget *owner() {
    return hooks().owner ? hooks().owner() : nullptr;
}

// Each service reads the hooks only when it runs, so this set can be built before an instrument is
// connected.
DownholeShotStep::Services shotServices() {
    DownholeShotStep::Services s;
    s.acquire = [](ClassConfiguration &configuration, const QString &folder, int language) -> QString {
        ClassSystem *system = hooks().system ? hooks().system() : nullptr;
        ClassCommunication *communication = hooks().communication ? hooks().communication() : nullptr;
        // No acquisition can start without both a system and a communication link. The user is
        // told, and empty text stands for no recording.
        if (!system || !communication) {
            Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("The instrument is not connected."),
                                                      QStringLiteral("Lo strumento non è collegato."),
                                                      language),
                            Dialogs::vbExclamation, QStringLiteral("Downhole"));
            return {};
        }
        std::unique_ptr<ClassFileOrvano> recording;
        // An unset booster hook counts as boosters off.
        const bool boosters = hooks().areBoostersEnabled && hooks().areBoostersEnabled();
        const int32_t code = ModuleAcquisition::callAcquisition(
            *system, configuration, *communication, folder, language, true, -1, -1, true, boosters, QString(),
            recording, false, nullptr, true);
        // A nonzero code and a missing recording both give back empty text, as the missing
        // instrument case does.
        if (code != 0 || !recording)
            return {};
        return recording->Nome();
    };
    s.showRecording = [](const QString &fullName, const QString &folder, int language) {
        ModuleGrafica::openWaveformInNormalForm(fullName, true, 0, false, false, true, false, false, false,
                                                false, false, folder, std::nullopt, language, false);
    };
    // The duplicate question's answer is its window's escValue, widened to int.
    s.askDuplicate = [] {
        frmDownholeWizardDoubleFile question(owner());
        question.exec();
        return static_cast<int>(question.escValue());
    };
    s.stack = [](const QString &fileNames, const QString &folder, int language) {
        return ModuleOrva::Stacking(fileNames, folder, true, QString(), language);
    };
    return s;
}

} // namespace

void installDownholeWizardWindows() {
    DownholeWizardSteps &steps = downholeWizardSteps();
    // The window is given the survey's configuration. Unlike the file and parameters steps, this
    // step copies nothing back after exec.
    steps.configuration = [](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardConfiguration window(owner());
        window.setConfiguration(survey.configuration);
        window.setLanguage(language);
        window.exec();
        return window.escValue();
    };
    steps.file = [](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardFile window(owner());
        window.setFileName(survey.fileName);
        window.setWorkFolder(survey.workFolder);
        window.setLanguage(language);
        window.exec();
        survey.fileName = window.fileName();
        survey.workFolder = window.workFolder();
        // A chosen folder is kept ending in "/". An empty folder stays empty.
        if (!survey.workFolder.isEmpty() && !survey.workFolder.endsWith(QLatin1Char('/')))
            survey.workFolder += QLatin1Char('/');
        return window.escValue();
    };
    steps.parameters = [](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardParameters window(owner());
        window.setDepth(survey.maximumDepth);
        window.setOrderDownTop(survey.orderDownTop);
        window.setStep(survey.step);
        window.setLanguage(language);
        window.exec();
        // The values are read back whatever the answer, so Backward and Cancel also keep what the
        // user typed.
        survey.maximumDepth = window.depth();
        survey.orderDownTop = window.orderDownTop();
        survey.step = window.step();
        return window.escValue();
    };
    steps.shot = [](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardShot window(owner());
        window.setSurvey(&survey);
        window.setLanguage(language);
        window.setFromOpen(false);
        window.setServices(shotServices());
        window.exec();
        return window.escValue();
    };
    steps.selection = [](DownholeSurvey &survey, int language, const DownholeViewSettings &view) -> int16_t {
        // A new window for every visit: its view starts from the display settings.
        frmDownholeWizardSelection window(owner());
        window.setSurvey(&survey);
        window.setLanguage(language);
        window.setViewSettings(view);
        window.exec();
        return window.escValue();
    };
    steps.processing = [](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardElaboration window(owner());
        window.setSurvey(&survey);
        window.setLanguage(language);
        window.exec();
        return window.escValue();
    };
    steps.showResults = [](const QStringList &files, const QString &folder, int language) {
        // The wizard is the opener: closing the last result closes the frame
        // instead of offering the file chooser.
        const QPointer<MDIFrmGraphic> frame =
            DownholeWorkspace::showResults(files, folder, language, kSender);
        // The wizard ends once its results are closed.
        QEventLoop loop;
        // The QPointer is null when no frame was made or it is already gone; then nothing is
        // waited for.
        if (!frame)
            return;
        // A local event loop keeps events flowing while this call waits. It returns only when the
        // frame is destroyed.
        QObject::connect(frame, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    };
}
