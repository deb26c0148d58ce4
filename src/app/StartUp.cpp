/*
 * Builds the running program on the shared state in traced, numbered steps. It creates the link
 * and instrument objects once, shows the version box for a lone "?" argument, fills the sampling
 * and gain tables, makes sure a configuration exists, loads the settings, sets up the transport,
 * and then opens the main window of the chosen shell. The alternative shell also creates and
 * starts its application object, whose status window reads the state's link, model and settings.
 */
#include "StartUp.h"

#include "AppWindows.h"
#include "ClassApplication.h"
#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "DialogService.h"
#include "FormMain.h"
#include "FormMain2.h"
#include "ModuleError.h"
#include "ModuleOrva.h"
#include "OrvanoSwitches.h"
#include "ProgramFolder.h"
#include "QtTranslations.h"
#include "RecordingSettings.h"

#include <QApplication>

namespace ModuleOrva {

Shell configuredShell() {
    return OrvanoSwitches::alternativeShell ? Shell::Alternative : Shell::Standard;
}

bool configuredAnalysisOnControl() {
    return OrvanoSwitches::analysisOnControl;
}

FormMain *Main(State &s, const QStringList &arguments) {
    return Main(s, arguments, configuredShell());
}

std::shared_ptr<ClassApplication> createApplication(State &s, int pollIntervalMs,
                                                    std::function<void(int exitCode)> quit) {
    ClassApplication::Environment e;
    e.pollIntervalMs = pollIntervalMs;
    e.quit = std::move(quit);
    e.system = s.globalSystem;
    e.communication = s.globalCommunication;
    // The getter reads the setting at each call, so a later change reaches the status window's
    // poll. Both it and the voltage pointer refer into the state, which must outlive the
    // application object.
    e.statusSettings.headUnitArmBuzzer = [&s] { return s.settingHeadUnitArmBuzzer != 0; };
    e.statusSettings.lastInternalVoltage = &s.lastInternalVoltage;
    return std::make_shared<ClassApplication>(std::move(e));
}

FormMain *Main(State &s, const QStringList &arguments, Shell shell) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleOrva"), QStringLiteral("Main"));
    trace.step(10, [&] {
        // The objects are created only when absent and are owned by the Qt application object, so
        // a second call keeps the same link and instrument.
        if (!s.globalCommunication)
            s.globalCommunication = new ClassCommunication(qApp);
        if (!s.globalSystem)
            s.globalSystem = new ClassSystem(qApp);
        bindAcquisitionSettings(s);
    });
    trace.step(20, [&] {
        // The box only informs: start-up goes on once it is dismissed.
        if (arguments.size() == 1 && arguments.front() == QLatin1String("?"))
            Dialogs::msgBox(versionInfoText(), Dialogs::vbOKOnly | Dialogs::vbInformation,
                            QStringLiteral("Info"));
    });
    ModuleError::setRunningInIde();
    trace.step(40, [&] {
        s.samplingTables.initializeSamplingLen();
        s.samplingTables.initializeSamplingRate();
        s.gainTable.initializeGainsTable(programFolder());
    });
    trace.step(50, [&] {
        s.configurations.initializeConfigurationsPath();
        // An empty configurations folder gets one configuration named "Default".
        if (s.configurations.configurationsNumber() == 0)
            s.configurations.createNewConfiguration(QStringLiteral("Default"));
    });
    trace.step(60, [&] {
        // Defaults come first so that a setting absent from "orvano.ini" keeps its default.
        initializeDefault(s);
        readIni(s);
        RecordingSettings::setFileNameRequired(static_cast<int16_t>(s.settingFileNameRequired));
        // Qt's own texts (the standard buttons of the boxes) follow the run's language.
        QtTranslations::install(s.startupLanguage);
    });
    trace.step(70, [&] {
        // The transport is decided before the settings are copied into the link object, so the
        // link receives the chosen values.
        chooseTransport(s);
        applyLinkSettings(s, *s.globalCommunication);
    });
    FormMain *window = nullptr;
    if (shell == Shell::Alternative) {
        trace.step(80, [&] {
            if (!s.application)
                s.application = createApplication(s);
            // The acquisition pauses the status window's poll from now on.
            bindAcquisitionSettings(s);
            // The language is handed over before startApp, which passes it on to the status
            // window.
            s.application->initialize(s.startupLanguage);
            s.application->startApp();
            window = new FormMain2(s);
            // Closing the window deletes it, so the returned pointer must not be used after the
            // window closes.
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->initialize(s.startupLanguage);
            window->Form_Load();
            window->show();
        });
        return window;
    }
    trace.step(80, [&] {
        window = new FormMain(s);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->initialize(s.startupLanguage);
        window->Form_Load();
        window->show();
    });
    return window;
}

} // namespace ModuleOrva
