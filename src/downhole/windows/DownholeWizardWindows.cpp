#include "DownholeWizardWindows.h"

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "DialogService.h"
#include "DownholeWizard.h"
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

namespace {

const QString kSender = QStringLiteral("frmDownholeWizard");

QWidget *ownerOf(const DownholeWizardEnvironment &environment) {
    return environment.owner ? environment.owner() : nullptr;
}

DownholeShotStep::Services shotServices(const DownholeWizardEnvironment &environment) {
    DownholeShotStep::Services s;
    s.acquire = [environment](ClassConfiguration &configuration, const QString &folder,
                              int language) -> QString {
        ClassSystem *system = environment.system ? environment.system() : nullptr;
        ClassCommunication *communication = environment.communication ? environment.communication() : nullptr;
        if (!system || !communication) {
            Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("The instrument is not connected."),
                                                      QStringLiteral("Lo strumento non è collegato."),
                                                      language),
                            Dialogs::vbExclamation, QStringLiteral("Downhole"));
            return {};
        }
        std::unique_ptr<ClassFileOrvano> recording;
        const bool boosters = environment.areBoostersEnabled && environment.areBoostersEnabled();
        const int32_t code = ModuleAcquisition::callAcquisition(
            *system, configuration, *communication, folder, language, true, -1, -1, true, boosters, QString(),
            recording, false, nullptr, true);
        if (code != 0 || !recording)
            return {};
        return recording->Nome();
    };
    s.showRecording = [](const QString &fullName, const QString &folder, int language) {
        ModuleGrafica::openWaveformInNormalForm(fullName, true, 0, false, false, true, false, false, false,
                                                false, false, folder, std::nullopt, language, false);
    };
    s.askDuplicate = [environment] {
        frmDownholeWizardDoubleFile question(ownerOf(environment));
        question.exec();
        return static_cast<int>(question.escValue());
    };
    s.stack = [](const QString &fileNames, const QString &folder, int language) {
        return ModuleOrva::Stacking(fileNames, folder, true, QString(), language);
    };
    return s;
}

} // namespace

void installDownholeWizardWindows(DownholeWizardEnvironment environment) {
    DownholeWizardSteps &steps = downholeWizardSteps();
    steps.configuration = [environment](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardConfiguration window(ownerOf(environment));
        window.setConfiguration(survey.configuration);
        window.setLanguage(language);
        window.exec();
        return window.escValue();
    };
    steps.file = [environment](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardFile window(ownerOf(environment));
        window.setFileName(survey.fileName);
        window.setWorkFolder(survey.workFolder);
        window.setLanguage(language);
        window.exec();
        survey.fileName = window.fileName();
        survey.workFolder = window.workFolder();
        if (!survey.workFolder.isEmpty() && !survey.workFolder.endsWith(QLatin1Char('/')))
            survey.workFolder += QLatin1Char('/');
        return window.escValue();
    };
    steps.parameters = [environment](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardParameters window(ownerOf(environment));
        window.setDepth(survey.maximumDepth);
        window.setOrderDownTop(survey.orderDownTop);
        window.setStep(survey.step);
        window.setLanguage(language);
        window.exec();
        survey.maximumDepth = window.depth();
        survey.orderDownTop = window.orderDownTop();
        survey.step = window.step();
        return window.escValue();
    };
    steps.shot = [environment](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardShot window(ownerOf(environment));
        window.setSurvey(&survey);
        window.setLanguage(language);
        window.setFromOpen(false);
        window.setServices(shotServices(environment));
        window.exec();
        return window.escValue();
    };
    steps.selection = [environment](DownholeSurvey &survey, int language,
                                    const DownholeViewSettings &view) -> int16_t {
        // A new window for every visit: its view starts from the display settings.
        frmDownholeWizardSelection window(ownerOf(environment));
        window.setSurvey(&survey);
        window.setLanguage(language);
        window.setViewSettings(view);
        window.exec();
        return window.escValue();
    };
    steps.processing = [environment](DownholeSurvey &survey, int language) -> int16_t {
        frmDownholeWizardElaboration window(ownerOf(environment));
        window.setSurvey(&survey);
        window.setLanguage(language);
        window.exec();
        return window.escValue();
    };
    steps.showResults = [](const QStringList &files, const QString &folder, int language) {
        QPointer<MDIFrmGraphic> frame = MDIFrmGraphic::instance(true);
        if (!frame)
            return;
        frame->initialize(language);
        // The wizard is the opener: closing the last result closes the frame
        // instead of offering the file chooser.
        MDIFrmGraphic::model().sender2 = kSender;
        frame->show();
        ModuleGrafica::openWaveformInChildForm(files.join(QStringLiteral("\r\n")), folder, language);
        frame->arrangeChildForms(2, false);
        // The wizard ends once its results are closed.
        QEventLoop loop;
        QObject::connect(frame, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (frame)
            loop.exec();
    };
}
