// The acquisition sequence, the offset calibration and the noise monitor.
#include "ModuleAcquisition.h"

#include "AcquisitionSettings.h"
#include "AcquisitionWindows.h"
#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleSeriale.h"
#include "ModuleStrings.h"
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace ModuleAcquisition {

namespace {

// The object name given to every Trace in this file.
const QString kObject = QStringLiteral("Module - ModuleAcquisition");
const QString kCrLf = QStringLiteral("\r\n");
// The code both calibrateChannelsOffset overloads return when calibration cannot run: the first
// channel is not 24-bit, there are no channels, or there is no global link or system.
constexpr int32_t kNotSupported = 19;

// A function-local static is built on first use, whichever caller comes first. setWindowFactory
// assigns into this same object, so a reference taken earlier from windowFactory sees the new
// members.
AcquisitionWindowFactory &registeredFactory() {
    static AcquisitionWindowFactory factory;
    return factory;
}

// "The files will save with name <pattern>": the recording's name without folder
// and extension, less its last 5 characters, then "_xxyy.orv".
QString seriesNotice(const ClassFileOrvano &recording, int language) {
    ClassFile names;
    // For a recording named "line_0001.orv" the stem is "line_0001", the chop leaves "line", and
    // the pattern is "line_xxyy.orv". A stem of five characters or fewer chops to empty.
    QString pattern = names.getFileNameWithoutExtension(ModuleOrva::EstraiNomefile(recording.Nome()));
    pattern.chop(5);
    pattern += QStringLiteral("_xxyy.orv");
    if (language == 1)
        return QStringLiteral("I files saranno salvati con nome ") + pattern + kCrLf +
               QStringLiteral("Dove:") + kCrLf + QStringLiteral("    xx è l'indice dell'acquisizione") +
               kCrLf + QStringLiteral("    yy è il numero di acquisizioni");
    return QStringLiteral("The files will save with name ") + pattern + kCrLf + QStringLiteral("Where:") +
           kCrLf + QStringLiteral("    xx is index of acquisition") + kCrLf +
           QStringLiteral("    yy is number of acquisitions");
}

} // namespace

void setWindowFactory(AcquisitionWindowFactory factory) {
    registeredFactory() = std::move(factory);
}

const AcquisitionWindowFactory &windowFactory() {
    return registeredFactory();
}

// Returns empty for resultOk and for every code without a case here. callAcquisition shows a
// message only when this text is not empty.
QString resultMessage(int32_t code, int language) {
    switch (code) {
    case resultAllChannelsDisabled:
        return ModuleStrings::getString3("All channels are disabled.", "Tutti i canali sono disabilitati.",
                                         language);
    case resultOutOfMemory:
        return ModuleStrings::getString3(
            "Out of memory \r\nPlease reduce sampling rate or recording time.",
            "Memoria insufficiente \r\nRidurre la frequenza o la durata del campionamento", language);
    case resultNotConnected:
        return ModuleStrings::getString3("Connession failed.", "Errore di connessione.", language);
    case resultFileNameMissing:
        return ModuleStrings::getString3("File name missing.", "E' necessario impostare un nome per il file.",
                                         language);
    case resultBroken:
        return ModuleStrings::getString3("Acquisition broken by user",
                                         "Acquisizione interrotta dall'operatore", language);
    case resultChannelsMismatch:
        return ModuleStrings::getString3(
            "The channels configuration does not match the system.",
            "La configurazione dei canali non corrisponde a quella riconosciuta.", language);
    case resultSpsNotSupported:
        return ModuleStrings::getString3("The SPS is not compatible with the channels version.",
                                         "SPS non compatibile con la versione dei canali.", language);
    default:
        return QString();
    }
}

// The steps run in order: preparation, power-on, noise monitor, shot, download, then save. Each
// later step runs only while `code` is resultOk, so the first failure is carried to the end,
// except where the user or the monitor mode chooses to go on. Each step goes through a window when
// `useProgressWindows` is set and the factory provides one; otherwise it calls the module function
// directly.
int32_t callAcquisition(ClassSystem &system, ClassConfiguration &configuration,
                        ClassCommunication &communication, const QString &folder, int language,
                        bool askFileName, int16_t indexOfAcquisition, int16_t recordingsToDo,
                        bool saveRecording, bool areBoostersEnabled, const QString &fileName,
                        std::unique_ptr<ClassFileOrvano> &fileOrvanoResulting, bool isQvAcquisition,
                        const std::vector<double> *recordingTimes, bool useProgressWindows) {
    // Before any check; its end runs after the last step, whichever return ends the call.
    const AcquisitionSettings::AcquisitionHooks hooks;
    ModuleError::Trace trace(kObject, QStringLiteral("callAcquisition"));
    const AcquisitionWindowFactory &windows = windowFactory();
    auto eventsHolder = std::make_unique<ClassEvents>();
    ClassEvents *events = eventsHolder.get();
    // The caller's pointer gets a new recording before any check, so it holds this call's
    // recording even when preparation fails.
    fileOrvanoResulting = std::make_unique<ClassFileOrvano>();
    ClassFileOrvano &recording = *fileOrvanoResulting;
    // `indexOfAcquisition` is 1-based: the third recording of a series has 2 done.
    const int16_t recordingsDone = static_cast<int16_t>(indexOfAcquisition - 1);
    bool shotStepDone = false;

    // Preparation gets the recording to fill, the file name and the position in the series; its
    // result gates every later step.
    int32_t code = prepareSampling(system, configuration, folder, language, recording, askFileName,
                                   indexOfAcquisition, recordingsToDo, isQvAcquisition, fileName);

    // The monitor exists only without progress windows, and only if the factory can build one.
    // Without it, showOnMonitor drops its messages, so that mode reports nothing.
    std::unique_ptr<AcquisitionMonitor> monitor;
    if (!useProgressWindows && windows.monitor) {
        monitor = windows.monitor();
        monitor->initialize(language, &communication, events, configuration.samplingLen(), recordingTimes,
                            indexOfAcquisition);
        monitor->showNonModal();
    }
    const auto showOnMonitor = [&](const QString &message) {
        if (monitor)
            monitor->showMessage(message, true);
    };

    // Shown once per series, before its first recording, only for a series of more than one and
    // only if preparation succeeded.
    if (code == resultOk && recordingsToDo > 1 && indexOfAcquisition == 1)
        Dialogs::msgBox(seriesNotice(recording, language), Dialogs::vbOKOnly | Dialogs::vbInformation,
                        ModuleStrings::getString3("File name", "Nome del file", language));

    // Power-on, health and gains.
    if (code == resultOk) {
        // With progress windows asked for but no communication window registered, sampling is
        // called directly instead.
        if (useProgressWindows && windows.communication) {
            std::unique_ptr<CommunicationWindow> w = windows.communication();
            w->initializeForSampling(&system, &configuration, &communication, folder, language, &recording,
                                     events, recordingsToDo, recordingsDone, areBoostersEnabled);
            w->showModal();
            code = w->resultAcquisition();
        } else {
            code = sampling(system, configuration, communication, *events, areBoostersEnabled);
        }
    }

    // The pre-shot noise monitor (mode true) runs only when the configuration asks for it.
    if (code == resultOk && configuration.noiseMonitor())
        code = callNoiseMonitor(communication, configuration, *events, language, true);

    // Arming, the shot and the end of sampling.
    if (code == resultOk) {
        if (useProgressWindows && windows.timeLeft) {
            std::unique_ptr<TimeLeftWindow> w = windows.timeLeft();
            w->initializeForTriggering(&system, &configuration, &communication, language, events);
            w->showModal();
            code = w->resultAcquisition();
        } else {
            code = triggering(system, communication, configuration, *events);
        }
        // Any result but a user break counts as reaching the shot, even a failure, so that the
        // data already sampled can still be offered for download.
        if (code != resultBroken)
            shotStepDone = true;
    }

    // Reached only after a failure past arming. With windows the user chooses; without them the
    // download goes ahead unasked.
    if (code != resultOk && shotStepDone) {
        if (useProgressWindows) {
            const int answer = Dialogs::msgBox(
                ModuleStrings::getString3("A error occurs.\r\nDo you want download the data anyway?",
                                          "Si è verificato un errore.\r\nVuoi scaricare comunque i dati?",
                                          language),
                Dialogs::vbYesNo | Dialogs::vbQuestion,
                ModuleStrings::getString3("Acquisition", "Acquisizione", language));
            if (answer == Dialogs::vbYes) {
                code = resultOk;
                // The shot-wait window was closed with its Exit button, which also
                // sets the break flag: the download gets fresh flags, or it would
                // stop after its first channel.
                eventsHolder = std::make_unique<ClassEvents>();
                events = eventsHolder.get();
            }
        } else {
            showOnMonitor(ModuleStrings::getString3(
                "A error occurs.\r\nI will download the data anyway.",
                "Si è verificato un errore.\r\nI dati saranno comunque scaricati.", language));
            code = resultOk;
        }
    }

    bool downloadDone = false;
    if (code == resultOk) {
        CommunicationErrorList errors;
        if (useProgressWindows && windows.communication) {
            std::unique_ptr<CommunicationWindow> w = windows.communication();
            w->initializeForDownload(&system, &configuration, &communication, folder, language, &recording,
                                     events, recordingsToDo, recordingsDone);
            w->showModal();
            code = w->resultAcquisition();
            errors = w->communicationErrors();
        } else {
            code = download(system, configuration, communication, recording, *events, errors);
        }
        // Set whatever the download returned, so that the save offer below can follow a failed
        // download.
        downloadDone = true;
        // The log is written with the download's own code, before a partial download is turned
        // into success.
        ModuleSeriale::aggiornaLog(configuration.getNumberOfEnabledChannels(), configuration.sps(),
                                   numberOfSamples(configuration), static_cast<int16_t>(code),
                                   recording.Nome(), errors, AcquisitionSettings::lastInternalVoltage());
        if (code == resultPartialDownload)
            code = resultOk;
    }

    // Offered only after a download ran. Without windows a user break stays a failure and nothing
    // is saved; any other failure is saved anyway.
    if (downloadDone && saveRecording && code != resultOk) {
        if (useProgressWindows) {
            const int answer =
                Dialogs::msgBox(ModuleStrings::getString3(
                                    "A error occurs.\r\nDo you want save the data anyway?",
                                    "Si è verificato un errore.\r\nVuoi salvare comunque i dati?", language),
                                Dialogs::vbYesNo | Dialogs::vbQuestion, QStringLiteral("Download"));
            if (answer == Dialogs::vbYes)
                code = resultOk;
        } else if (code != resultBroken) {
            showOnMonitor(ModuleStrings::getString3(
                "A error occurs.\r\nI will save the data anyway.",
                "Si è verificato un errore.\r\nI dati saranno comunque salvati.", language));
            code = resultOk;
        }
    }

    if (saveRecording && code == resultOk) {
        // A recording that could not be written is no success: the user is told
        // which path failed, and the caller must not take a missing file for a new one.
        // The recording exists nowhere else: it reaches the disk before the next shot.
        recording.setFlushOnWrite(true);
        // Short-circuit: Scrivi runs only after crea succeeds, and either failure is shown with
        // the recording's path.
        if (!recording.crea() || !recording.Scrivi()) {
            ModuleFileOrvano::showWriteFailure(recording, language);
            code = resultCommunicationError;
        } else {
            // Conversion is attempted only for a recording that reached the disk.
            ModuleSeriale::conversioneAutomatica(recording.Nome(),
                                                 AcquisitionSettings::automaticConversion());
        }
    }

    // Shown once, whichever step set the final code: in a box with windows, on the monitor without
    // them.
    const QString message = resultMessage(code, language);
    if (!message.isEmpty()) {
        if (useProgressWindows)
            Dialogs::msgBox(message, Dialogs::vbOKOnly | Dialogs::vbExclamation);
        else
            showOnMonitor(message);
    }
    if (monitor) {
        // release() gives up the unique_ptr's ownership before autoClose, so the monitor is not
        // deleted when this function returns; what happens to it afterwards is left to autoClose.
        monitor->dealloc();
        monitor.release()->autoClose();
    }
    return code;
}

int32_t calibrateChannelsOffset(ClassCommunication &communication, ClassSystem &system,
                                bool areBoostersEnabled) {
    ModuleError::Trace trace(kObject, QStringLiteral("calibrateChannelsOffset"));
    // Calibration needs a 24-bit first channel and at least one channel; otherwise the call
    // returns kNotSupported before powering anything on.
    if (!classChannelOrvano().is24BitByVersionValue(system.getFirstChannelVersionValue()) ||
        system.channels().empty())
        return kNotSupported;
    WaitCursor hourglass;
    // The first channel is the one whose end of function is awaited after the calibration command.
    const ChannelPtr first = system.channels().empty() ? nullptr : system.channels().front();
    ClassEvents events;
    int32_t r = ModuleSeriale::poweronSystem(communication, system, areBoostersEnabled);
    if (r == ClassCommunication::resultOk)
        r = communication.calibrateChannelsOffset();
    if (r == ClassCommunication::resultOk && first)
        r = waitEndOfChannelsFunction(communication, events, *first, false, 7);
    // Runs whichever step failed, once power-on was attempted, so the system is never left in
    // acquisition.
    endAcquisition(communication);
    return r;
}

// The same calibration run on the global link, system and booster setting; if there is no link or
// system it returns kNotSupported without touching the hardware.
int32_t calibrateChannelsOffset() {
    ClassCommunication *link = AcquisitionSettings::globalCommunication();
    ClassSystem *system = AcquisitionSettings::globalSystem();
    if (!link || !system)
        return kNotSupported;
    return calibrateChannelsOffset(*link, *system, AcquisitionSettings::boosterEnabled());
}

// The standalone monitor: it powers the system on itself, polls in the mode that is not pre-shot,
// and always ends the acquisition afterwards.
int32_t noiseMonitor(ClassSystem &system, ClassCommunication &communication,
                     ClassConfiguration &configuration, bool areBoostersEnabled, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("noiseMonitor"));
    ClassEvents events;
    int32_t r = ModuleSeriale::poweronSystem(communication, system, areBoostersEnabled);
    if (r == ClassCommunication::resultOk)
        r = callNoiseMonitor(communication, configuration, events, language, false);
    endAcquisition(communication);
    return r;
}

int32_t callNoiseMonitor(ClassCommunication &communication, ClassConfiguration &configuration,
                         ClassEvents &events, int language, bool isPreShotMode) {
    ModuleError::Trace trace(kObject, QStringLiteral("callNoiseMonitor"));
    // Without a registered noise-monitor window nothing could end the polling, so the monitor is
    // skipped and resultOk returned; the acquisition sequence then goes on as if the monitor had
    // passed.
    const AcquisitionWindowFactory &windows = windowFactory();
    // Without a window nobody could end the polling: the monitor is skipped.
    if (!windows.noiseMonitor)
        return resultOk;
    std::unique_ptr<NoiseMonitorWindow> w = windows.noiseMonitor();
    w->initializeForPolling(&communication, &configuration, &events, language, isPreShotMode);
    w->showModal();
    // The window's result becomes the sequence's code, so ending the monitor with a failure stops
    // the acquisition before the shot.
    return w->resultAcquisition();
}

} // namespace ModuleAcquisition
