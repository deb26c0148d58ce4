#pragma once
// The windows and checks that the main window opens, reached through one table
// so that start-up wires the real windows and tests put in their own answers.

#include <QString>
#include <functional>
#include <vector>

class ClassCommunication;
class QSerialPort;
class QTcpSocket;
class ClassConfiguration;
class ClassSystem;
class QWidget;

namespace ModuleOrva {

struct State;

struct Windows {
    std::function<void(int language)> showRecordingsLog;
    // The channel-positions dialog: values in, evenly spaced values out, or empty on Cancel.
    std::function<QString(const QString &positions, int language)> editPositions;
    std::function<void(ClassConfiguration &configuration, int language)> editGains;
    std::function<void(ClassConfiguration &configuration, int language, ClassSystem *system,
                       ClassCommunication *communication)>
        showSystemStatus;
    std::function<void(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                       const QString &configurationName)>
        showFileSetup;
    std::function<void(State &state, int language)> showGraphicSetup;
    // The instrument setup; `serialControl` is the main window's serial port.
    std::function<void(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                       const QString &configurationName, QSerialPort *serialControl)>
        showInstrumentSetup;
    // The diagnostic bench on the enabled channels' IDs; `communicationPort` is
    // "TCP/IP" or "Com<n>".
    std::function<void(int language, const std::vector<int> &channelIds, QTcpSocket *socketControl,
                       QSerialPort *serialControl, ClassCommunication *communication, ClassSystem *system,
                       const QString &communicationPort)>
        showDiagnostic;
    std::function<void(ClassConfiguration &configuration, int language)> showRecordingSetup;
    // The file-management window: the chosen recordings (full paths joined by
    // CR LF), or empty text. ModuleOrva::openFrmFileManagement (the application
    // module's utilities) leads here once installDefaultWindows has run.
    std::function<QString(State &state, bool areEnabledElaborations, const QString &folder, int language)>
        openFileManagement;
    // "F2 - Stacking": the stacking window, modal, with no recordings loaded and
    // the live objects, so that it can record.
    std::function<void(QWidget *owner, const QString &folder, ClassConfiguration &configuration,
                       ClassSystem *system, ClassCommunication *communication, bool areBoostersEnabled,
                       int language)>
        showStacking;
    // Tools > Downhole > Open on a survey of the downhole wizard (unset: the
    // main window says that it cannot be opened here).
    std::function<void(const QString &surveyFile, int language, bool channelsOnXAxis, bool rangeByChannel,
                       bool cutMode)>
        openDownholeWizard;
};

// The table in use; installDefaultWindows() fills it with the program's windows
// (the language dialog, the recognition window, the header editor's positions
// dialog and the SEG-2/SEG-Y converters of the automatic conversion included).
Windows &windows();
void installDefaultWindows(State &state);
// The survey's "Open" and the viewer's processing command open the processing
// window on seismogram panels (true) or the processing window itself (false);
// installDefaultWindows gives the build's switch.
void installAnalysisWindows(bool onControl);
// Points the acquisition at the program-wide state: the link and the system
// (once start-up has created them), the gain table and the settings it reads.
void bindAcquisitionSettings(State &state);

void showRecordingsLog(int language);
QString editPositions(const QString &positions, int language);
void editGains(ClassConfiguration &configuration, int language);
void showSystemStatus(ClassConfiguration &configuration, int language, ClassSystem *system,
                      ClassCommunication *communication);
void showFileSetup(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                   const QString &configurationName);
void showGraphicSetup(State &state, int language);
void showInstrumentSetup(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                         const QString &configurationName, QSerialPort *serialControl);
void showDiagnostic(int language, const std::vector<int> &channelIds, QTcpSocket *socketControl,
                    QSerialPort *serialControl, ClassCommunication *communication, ClassSystem *system,
                    const QString &communicationPort);
void showRecordingSetup(ClassConfiguration &configuration, int language);

} // namespace ModuleOrva
