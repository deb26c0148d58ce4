/*
 * Fills the module's window table and the hooks of other libraries with the program's real
 * dialogs, then forwards each show or edit call through that table. installDefaultWindows does the
 * wiring: the recognition and acquisition windows, the SEG-2/SEG-Y converters, the language
 * chooser, the viewer, workspace, stacking, file-manager, reflection-survey and downhole-wizard
 * hooks, and every Windows entry. Most lambdas capture the State by reference and read its
 * settings when they are called, not when they are installed, so the State must outlive every
 * installed hook. The free functions at the end call a table entry only when it is set, so tests
 * may replace or clear entries.
 */
#include "AppWindows.h"

#include "AcquisitionSettings.h"
#include "AcquisitionWindowsRegistration.h"

#include "ClassApplication.h"
#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassFileOrvano.h"
#include "ConversionCommands.h"
#include "DownholeWizard.h"
#include "DownholeWizardWindows.h"
#include "FileManagementSettings.h"
#include "FormCoordinate.h"
#include "FormDiagnostic.h"
#include "FormFileManagement.h"
#include "FormGain.h"
#include "FormHealth.h"
#include "FormLog.h"
#include "FormSetupFile.h"
#include "FormSetupHeader.h"
#include "FormSetupInstrument.h"
#include "FormSystem.h"
#include "FrmGraphicSetup.h"
#include "FrmLingua.h"
#include "FrmRecordingSetup.h"
#include "FrmStacking.h"
#include "MDIFrmGraphic.h"
#include "ModuleAcquisition.h"
#include "ModuleConversion.h"
#include "ModuleGrafica.h"
#include "ModuleGraphicDoubleOrvano.h"
#include "ModuleGraphicDoubleOrvano2.h"
#include "ModuleOrva.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleSeriale.h"
#include "ModuleZUL.h"
#include "RecordingSettings.h"
#include "ReflectionSurvey.h"
#include "SeismogramPrint.h"
#include "StartUp.h"
#include "ViewerFileCommands.h"
#include "WindowOwner.h"

namespace ModuleOrva {

// A function-local static: built on first use and shared by the whole program. Its std::function
// members stay empty until installDefaultWindows fills them.
Windows &windows() {
    static Windows w;
    return w;
}

// The system and communication values are copied as they stand at this call, so binding must
// follow their creation. The other fields take addresses of State members, so later setting
// changes reach the acquisition, and the State must outlive the binding.
void bindAcquisitionSettings(State &state) {
    AcquisitionSettings::Bindings b;
    b.globalSystem = state.globalSystem;
    b.globalCommunication = state.globalCommunication;
    b.gainTable = &state.gainTable;
    b.boosterEnabled = &state.settingBoosterEnabled;
    b.soundOfThePc = &state.settingSoundOfThePc;
    b.audioFile = &state.settingAudioFile;
    b.noiseMonitorScale = &state.settingNoiseMonitorScale;
    b.seg2AutomaticConversion = &state.settingSeg2AutomaticConversion;
    b.segyAutomaticConversion = &state.settingSegyAutomaticConversion;
    b.seg2Extension = &state.settingSeg2Extension;
    b.segyExtension = &state.settingSegyExtension;
    b.lastInternalVoltage = &state.lastInternalVoltage;
    // The alternative shell pauses its status window's poll while an acquisition runs.
    if (state.application) {
        // A weak_ptr, so the hooks do not keep the application alive. If it is gone by the time an
        // acquisition starts or ends, lock() yields null and the hook does nothing. With no
        // application at all, both hooks stay unset.
        const std::weak_ptr<ClassApplication> application = state.application;
        b.onAcquisitionStart = [application] {
            if (const auto a = application.lock())
                a->startAcquisition();
        };
        b.onAcquisitionEnd = [application] {
            if (const auto a = application.lock())
                a->endAcquisition();
        };
    }
    AcquisitionSettings::bind(b);
}

// Replaces both the survey's openAnalysis and the viewer's openElaboration on each call, so
// calling again switches the form. The panel form takes ownership of the survey's gather and
// ignores the viewer's measure argument. The processing window gets the gather by reference and
// opens measure 0 from the survey.
void installAnalysisWindows(bool onControl) {
    ReflectionSurveyHooks::Hooks &reflection = ReflectionSurveyHooks::hooks();
    ModuleGrafica::Environment &viewer = ModuleGrafica::environment();
    if (onControl) {
        // The panels' form: modeless over the disabled survey window, which
        // hands the gather over to it; modal over the viewer.
        reflection.openAnalysis = [](QWidget *owner, std::unique_ptr<ClassFileOrvano> gather,
                                     ClassOrvanoGraphic &view, int language) {
            ModuleGraphicDoubleOrvano2::openFromSurvey(owner, std::move(gather), view, language);
        };
        viewer.openElaboration = [](QWidget *parent, ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                                    int, int language) {
            ModuleGraphicDoubleOrvano2::openFromViewer(parent, recording, view, language);
        };
        // Returns here so the processing-window hooks below never overwrite the panel ones.
        return;
    }
    reflection.openAnalysis = [](QWidget *owner, std::unique_ptr<ClassFileOrvano> gather,
                                 ClassOrvanoGraphic &view, int language) {
        ModuleGraphicDoubleOrvano::openAnalysisWindow(owner, *gather, view, 0, language);
    };
    viewer.openElaboration = [](QWidget *parent, ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                                int measureToShow, int language) {
        ModuleGraphicDoubleOrvano::openAnalysisWindow(parent, recording, view, measureToShow, language);
    };
}

void installDefaultWindows(State &state) {
    registerRecognitionWindow();
    registerAcquisitionWindows();
    // Adapts ModuleConversion's signatures to the serial module's converters: the language is
    // narrowed to int16_t and each result is cast to int.
    ModuleSeriale::setConverters({[](const QString &file, const QString &extension, bool ask, int language) {
                                      return static_cast<int>(ModuleConversion::convertToSeg2(
                                          file, extension, ask, static_cast<int16_t>(language)));
                                  },
                                  [](const QString &file, const QString &extension, bool ask, int language) {
                                      return static_cast<int>(ModuleConversion::convertToSegy(
                                          file, extension, ask, static_cast<int16_t>(language)));
                                  }});
    // A negative chosen language means the dialog ended without a choice, so settingLanguage keeps
    // its value. For example, -1 leaves it unchanged, while 2 sets it to 2.
    setLanguageChooser([](State &st, int language) {
        FrmLingua dialog(WindowOwner::current());
        dialog.initialize(language);
        dialog.exec();
        if (dialog.chosenLanguage() >= 0)
            st.settingLanguage = dialog.chosenLanguage();
    });
    // The seismogram windows read the display defaults as they stand when a
    // window opens, and edit them through the display-setup dialog.
    ModuleGrafica::Environment &viewer = ModuleGrafica::environment();
    // Builds a fresh DisplayDefaults from the State at every call, so each window that opens sees
    // the current settings.
    viewer.displayDefaults = [&state] {
        ModuleGrafica::DisplayDefaults d;
        d.window = state.settingWindow;
        d.draw = state.settingDraw;
        d.blackArea = state.settingBlackArea;
        d.showLabel = state.settingShowLabel;
        d.channelsOnXAxis = state.settingChannelsOnXAxis;
        d.cutMode = state.settingCutMode;
        d.showPick = state.settingShowPick;
        return d;
    };
    // Ignores the parent widget and goes through the table's showGraphicSetup, so a test that
    // replaces that table entry also changes what the viewer opens.
    viewer.showGraphicSetup = [&state](QWidget *, int language) { showGraphicSetup(state, language); };
    // The viewer's exports are the file manager's Convert commands on its one file.
    ViewerFileCommands::services().exportRecording = [&state](ViewerFileCommands::ExportFormat format,
                                                              const QString &path, int16_t language) {
        // Writes the program's current extensions into the file manager's shared values before
        // exporting, and they stay set afterwards. Any format other than Csv, Saf or Seg2 maps to
        // Segy. The single path is wrapped in a one-element list.
        FileManagementSettings::Values &v = FileManagementSettings::values();
        v.seg2Extension = state.settingSeg2Extension;
        v.segyExtension = state.settingSegyExtension;
        using F = ConversionCommands::Format;
        const F f = format == ViewerFileCommands::ExportFormat::Csv    ? F::Csv
                    : format == ViewerFileCommands::ExportFormat::Saf  ? F::Saf
                    : format == ViewerFileCommands::ExportFormat::Seg2 ? F::Seg2
                                                                       : F::Segy;
        return ConversionCommands::exportRecordings(f, QStringList{path}, language);
    };
    // Hands the load flag straight to MDIFrmGraphic::instance and returns whatever it gives back.
    viewer.workspace = [](bool load) -> ViewerWorkspace * { return MDIFrmGraphic::instance(load); };
    // The viewer's Print runs the print dialogs and page of the reports.
    viewer.printSeismogram = SeismogramPrint::printSeismogram;
    // The seismogram workspace: its children are seismogram windows.
    MDIFrmGraphic::Environment &workspace = MDIFrmGraphic::environment();
    workspace.openChildren = [](const QString &names, const QString &folder, int language) {
        ModuleGrafica::openWaveformInChildForm(names, folder, language);
    };
    workspace.windowSetting = [&state] { return state.settingWindow; };
    // Stores the address of the State's counter, so the workspace and the State share one counter.
    MDIFrmGraphic::model().acquisitionCounter = &state.acquisitionCounter;
    // The stacking window's "Add" chooses in the file-management window.
    FrmStacking::hooks().fileChooser = [](const QString &folder, int16_t language) {
        // Returns the text the file-management window leaves in chosen.
        QString chosen;
        openFrmFileManagement(false, folder, chosen, language);
        return chosen;
    };
    // The file manager's "... stacking" opens the stacking window.
    FormFileManagement::hooks().openStacking = [](QWidget *owner, const QString &folder, const QString &files,
                                                  const FileManagementSettings::Values &settings,
                                                  int16_t language) {
        return FrmStacking::openFromFileManager(owner, folder, files, settings, language);
    };
    // The reflection survey shows its gathers with the program's display settings
    // and reaches the reflection analysis window through openAnalysis, installed
    // below with the form the build's switch names.
    ReflectionSurveyHooks::Hooks &reflection = ReflectionSurveyHooks::hooks();
    // Nonzero integer settings become true, and the black-area value is narrowed to int16_t.
    reflection.displaySettings = [&state] {
        ReflectionSurveyHooks::DisplaySettings d;
        d.rangeByChannel = state.settingDraw != 0;
        d.cutMode = state.settingCutMode != 0;
        d.blackArea = static_cast<int16_t>(state.settingBlackArea);
        return d;
    };
    // Read at each call, so a change made in the file setup is seen by the next survey.
    reflection.fileNameRequired = [&state] { return state.settingFileNameRequired != 0; };
    // The reflection processing window, from the survey's "Open" and the viewer:
    // the build's switch chooses its form.
    installAnalysisWindows(configuredAnalysisOnControl());
    // The single-recording velocity analysis, from the viewer's Utility menu.
    viewer.openZulElaboration = [](QWidget *parent, ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                                   int language) {
        ModuleZUL::openZulWindow(parent, recording, view, language);
    };
    Windows &w = windows();
    // Ignores the language argument.
    w.showRecordingsLog = [](int) {
        FormLog log(WindowOwner::current());
        log.exec();
    };
    w.editPositions = [](const QString &positions, int language) {
        // The positions are set before initialize runs, and the returned text is whatever the
        // dialog holds after exec.
        FormCoordinate dialog(WindowOwner::current());
        dialog.setPosizioni(positions);
        dialog.initialize(language);
        dialog.exec();
        return dialog.posizioni();
    };
    // The header editor edits a range of receiver coordinates in the same dialog.
    FormSetupHeader::setDefaultPositionsDialog(
        [](const QString &positions, int16_t language) { return editPositions(positions, language); });
    w.editGains = [&state](ClassConfiguration &configuration, int language) {
        // The gain dialog works on the State's gain table and on the configuration passed in.
        FormGain gains(state.gainTable, WindowOwner::current());
        gains.initialize(1, &configuration, language);
        gains.exec();
    };
    w.showSystemStatus = [&state](ClassConfiguration &configuration, int language, ClassSystem *system,
                                  ClassCommunication *communication) {
        // The events object lives only for this call, that is, while the modal status window is
        // open.
        ClassEvents events;
        FormHealth health(WindowOwner::current());
        health.initialize(&configuration, language, system, communication, &events,
                          state.settingHeadUnitArmBuzzer != 0);
        health.exec();
    };
    w.showFileSetup = [](State &st, int language, const QString &workFolder, int hideDisabledChannels,
                         const QString &configurationName) {
        FormSetupFile setup(WindowOwner::current());
        setup.initialize(language, st, workFolder, hideDisabledChannels, configurationName);
        setup.exec();
        // Runs whatever way the dialog closed, and pushes the possibly changed file-name-required
        // setting to RecordingSettings.
        RecordingSettings::setFileNameRequired(static_cast<int16_t>(st.settingFileNameRequired));
    };
    w.showGraphicSetup = [](State &st, int language) {
        FrmGraphicSetup setup(WindowOwner::current());
        setup.initialize(language, st);
        setup.exec();
    };
    w.showInstrumentSetup = [](State &st, int language, const QString &workFolder, int hideDisabledChannels,
                               const QString &configurationName, QSerialPort *serialControl) {
        // The dialog works on a copy of four settings. Only saveSettings writes them back into the
        // State.
        InstrumentSetupContext context;
        context.communication = st.globalCommunication;
        context.system = st.globalSystem;
        context.settings.headUnitArmBuzzer = st.settingHeadUnitArmBuzzer;
        context.settings.soundOfThePc = st.settingSoundOfThePc;
        context.settings.audioFile = st.settingAudioFile;
        context.settings.automaticComSearch = st.settingAutomaticComSearch;
        context.serialControl = serialControl;
        // workFolder, hideDisabledChannels and configurationName are captured by value so the
        // callback stays valid; the State is captured by reference. After copying the settings
        // back it rereads the link and rebuilds the port text: port type 1 gives "TCP/IP",
        // otherwise "Com" plus the number (serial port 3 gives "Com3"). It then saves the ini and
        // returns the names that could not be written.
        context.saveSettings = [&st, workFolder, hideDisabledChannels,
                                configurationName](const InstrumentSettings &s) {
            st.settingHeadUnitArmBuzzer = s.headUnitArmBuzzer;
            st.settingSoundOfThePc = s.soundOfThePc;
            st.settingAudioFile = s.audioFile;
            st.settingAutomaticComSearch = s.automaticComSearch;
            if (st.globalCommunication) {
                readLinkSettings(st, *st.globalCommunication);
                st.settingCommunicationPort =
                    st.link.communicationPortType == 1
                        ? QStringLiteral("TCP/IP")
                        : QStringLiteral("Com") + QString::number(st.link.serialPortNumber);
            }
            QStringList unwritten;
            SaveIni(st, workFolder, hideDisabledChannels, configurationName, true, &unwritten);
            return unwritten;
        };
        context.calibrateOffset = [&st]() -> int32_t {
            // Returns the fixed code 19 without calibrating when the link or the system is
            // missing.
            if (!st.globalCommunication || !st.globalSystem)
                return 19;
            return ModuleAcquisition::calibrateChannelsOffset(*st.globalCommunication, *st.globalSystem,
                                                              st.settingBoosterEnabled);
        };
        FormSetupInstrument setup(WindowOwner::current());
        setup.initialize(language, std::move(context));
        setup.exec();
    };
    w.showDiagnostic = [](int language, const std::vector<int> &channelIds, QTcpSocket *socketControl,
                          QSerialPort *serialControl, ClassCommunication *communication, ClassSystem *system,
                          const QString &communicationPort) {
        FormDiagnostic diagnostic(WindowOwner::current());
        // The dialog is set up with the channel count and the IDs, and it is never shown if that
        // setup fails.
        if (!diagnostic.initConfiguration(static_cast<int>(channelIds.size()), channelIds))
            return;
        diagnostic.initialize(language, socketControl, serialControl, communication, system,
                              communicationPort);
        diagnostic.exec();
    };
    w.showRecordingSetup = [](ClassConfiguration &configuration, int language) {
        FrmRecordingSetup setup(WindowOwner::current());
        setup.initialize(&configuration, language);
        setup.exec();
    };
    // The downhole wizard's steps are its windows; its shots record with the
    // program's instrument and link.
    DownholeWizardWindows::Hooks &wizard = DownholeWizardWindows::hooks();
    // Each wizard hook reads the State when it is called, so it sees a system or link created
    // after installation.
    wizard.system = [&state] { return state.globalSystem; };
    wizard.communication = [&state] { return state.globalCommunication; };
    wizard.areBoostersEnabled = [&state] { return state.settingBoosterEnabled; };
    wizard.owner = [] { return WindowOwner::current(); };
    // Runs after the hooks above are set.
    installDownholeWizardWindows();
    w.openDownholeWizard = [&state](const QString &file, int language, bool channelsOnXAxis,
                                    bool rangeByChannel, bool cutMode) {
        ModuleDownhole::downholeOpen(file, language, channelsOnXAxis, rangeByChannel, cutMode,
                                     static_cast<int16_t>(state.settingBlackArea));
    };
    w.showStacking = [&state](QWidget *owner, const QString &folder, ClassConfiguration &configuration,
                              ClassSystem *system, ClassCommunication *communication, bool boosters,
                              int language) {
        // Opens nothing when the system or the link is missing.
        if (!system || !communication)
            return;
        FrmStacking::DisplaySettings display;
        display.channelsOnXAxis = state.settingChannelsOnXAxis;
        display.rangeByChannel = state.settingDraw != 0;
        display.cutMode = state.settingCutMode != 0;
        display.blackArea = static_cast<int16_t>(state.settingBlackArea);
        FrmStacking::openFromMainWindow(owner, display, folder, configuration, *system, *communication,
                                        boosters, static_cast<int16_t>(language));
    };
    w.openFileManagement = [](State &st, bool areEnabledElaborations, const QString &folder, int language) {
        // Copies the State's settings into the file manager's shared values before opening. After
        // the window closes, only the preview flag and the last selected file are copied back.
        // gainText keeps a pointer to the State's gain table, so it must not outlive the State.
        FileManagementSettings::Values &v = FileManagementSettings::values();
        v.showPreview = static_cast<int16_t>(st.settingShowPreview);
        v.draw = static_cast<int16_t>(st.settingDraw);
        v.channelsOnXAxis = st.settingChannelsOnXAxis;
        v.cutMode = st.settingCutMode != 0;
        v.blackArea = static_cast<int16_t>(st.settingBlackArea);
        v.boostersEnabled = st.settingBoosterEnabled;
        v.seg2Extension = st.settingSeg2Extension;
        v.segyExtension = st.settingSegyExtension;
        v.lastSelectedFile = st.lastSelectedFileName;
        const GainTable *gains = &st.gainTable;
        v.gainText = [gains](int16_t row) { return gains->stringa_guadagno(row, false); };
        FormFileManagement window;
        window.initialize(folder, areEnabledElaborations, static_cast<int16_t>(language));
        window.exec();
        st.settingShowPreview = v.showPreview;
        st.lastSelectedFileName = v.lastSelectedFile;
        // The window's chosen file names are the result.
        return window.nomefile();
    };
    // Windows of every library reach it through the application module's entry;
    // tests may replace the table's window afterwards.
    installFileManagementOpener([&state](bool areEnabledElaborations, const QString &folder, int language) {
        // Looks the table up at every call, so an entry that a test replaces later takes effect.
        // When the entry is unset, the result is empty text.
        const Windows &table = windows();
        return table.openFileManagement
                   ? table.openFileManagement(state, areEnabledElaborations, folder, language)
                   : QString();
    });
}

void showRecordingsLog(int language) {
    // Like each forwarder below, this does nothing when the table entry is unset.
    if (windows().showRecordingsLog)
        windows().showRecordingsLog(language);
}

QString editPositions(const QString &positions, int language) {
    // Returns empty text when no positions dialog is installed.
    return windows().editPositions ? windows().editPositions(positions, language) : QString();
}

void editGains(ClassConfiguration &configuration, int language) {
    if (windows().editGains)
        windows().editGains(configuration, language);
}

void showSystemStatus(ClassConfiguration &configuration, int language, ClassSystem *system,
                      ClassCommunication *communication) {
    if (windows().showSystemStatus)
        windows().showSystemStatus(configuration, language, system, communication);
}

void showFileSetup(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                   const QString &configurationName) {
    if (windows().showFileSetup)
        windows().showFileSetup(state, language, workFolder, hideDisabledChannels, configurationName);
}

void showGraphicSetup(State &state, int language) {
    if (windows().showGraphicSetup)
        windows().showGraphicSetup(state, language);
}

void showInstrumentSetup(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                         const QString &configurationName, QSerialPort *serialControl) {
    if (windows().showInstrumentSetup)
        windows().showInstrumentSetup(state, language, workFolder, hideDisabledChannels, configurationName,
                                      serialControl);
}

void showDiagnostic(int language, const std::vector<int> &channelIds, QTcpSocket *socketControl,
                    QSerialPort *serialControl, ClassCommunication *communication, ClassSystem *system,
                    const QString &communicationPort) {
    if (windows().showDiagnostic)
        windows().showDiagnostic(language, channelIds, socketControl, serialControl, communication, system,
                                 communicationPort);
}

void showRecordingSetup(ClassConfiguration &configuration, int language) {
    if (windows().showRecordingSetup)
        windows().showRecordingSetup(configuration, language);
}

} // namespace ModuleOrva
