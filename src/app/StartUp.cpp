#include "StartUp.h"

#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "DialogService.h"
#include "FormMain.h"
#include "ModuleError.h"
#include "ModuleOrva.h"
#include "ProgramFolder.h"
#include "QtTranslations.h"
#include "RecordingSettings.h"

#include <QApplication>

namespace ModuleOrva {

FormMain *Main(State &s, const QStringList &arguments) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleOrva"), QStringLiteral("Main"));
    trace.step(10, [&] {
        if (!s.globalCommunication)
            s.globalCommunication = new ClassCommunication(qApp);
        if (!s.globalSystem)
            s.globalSystem = new ClassSystem(qApp);
        bindAcquisitionSettings(s);
    });
    trace.step(20, [&] {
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
        if (s.configurations.configurationsNumber() == 0)
            s.configurations.createNewConfiguration(QStringLiteral("Default"));
    });
    trace.step(60, [&] {
        initializeDefault(s);
        readIni(s);
        RecordingSettings::setFileNameRequired(static_cast<int16_t>(s.settingFileNameRequired));
        // Qt's own texts (the standard buttons of the boxes) follow the run's language.
        QtTranslations::install(s.startupLanguage);
    });
    trace.step(70, [&] {
        chooseTransport(s);
        applyLinkSettings(s, *s.globalCommunication);
    });
    FormMain *window = nullptr;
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
