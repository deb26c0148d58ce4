#pragma once
// The application module: start-up and the program-wide state (settings of
// "orvano.ini", the work file "work.ini") shared by the windows.

#include "GainTable.h"
#include "ModuleConfiguration.h"
#include "SamplingTables.h"

#include <QString>
#include <functional>
#include <memory>

class ClassApplication;
class ClassCommunication;
class ClassSystem;

namespace ModuleOrva {

// Where the instrument link is reached; copied to and from the link object.
struct LinkSettings {
    int communicationPortType = 2; // 1 TCP/IP, 2 serial
    int serialPortNumber = 1;
    QString winsockRemoteHost;
    QString winsockRemotePort;
};

// The factory network address of the instrument and its port.
QString defaultRemoteHost();
QString defaultRemotePort();

struct State {
    // Settings of "orvano.ini".
    int settingLanguage = 0;
    QString settingCommunicationPort;
    int settingWindow = 0;
    int settingDraw = 0;
    int settingBlackArea = 0;
    bool settingChannelsOnXAxis = false;
    int settingCutMode = 0;
    int settingShowPick = 0;
    int settingShowLabel = 0;
    int settingHeadUnitArmBuzzer = 0;
    int settingSoundOfThePc = 0;
    QString settingAudioFile;
    int settingAutomaticComSearch = 0;
    QString settingSeg2Extension;
    QString settingSegyExtension;
    int settingSeg2AutomaticConversion = 0;
    int settingSegyAutomaticConversion = 0;
    int settingFileNameRequired = 0;
    int settingGpsSerialPort = 0;
    int settingNoiseMonitorScale = 0;
    int settingShowPreview = 0;
    bool settingBoosterEnabled = false;

    // Run-time values.
    int startupLanguage = 0;
    int acquisitionCounter = 0;
    QString lastInternalVoltage;
    QString lastSelectedFileName;

    LinkSettings link;

    // Program-wide objects: the link and the recognised instrument (created by
    // start-up, never replaced), the tables and the configurations folder.
    ClassCommunication *globalCommunication = nullptr;
    ClassSystem *globalSystem = nullptr;
    GainTable gainTable;
    SamplingTables samplingTables;
    ModuleConfiguration configurations;
    // The application object of the alternative shell, when start-up chose it.
    std::shared_ptr<ClassApplication> application;
};

// The one state of the running program.
State &state();

// Gives every setting its default (language, preview and boosters stay).
void initializeDefault(State &s);

// Shows the language dialog with a preselected language and stores the choice in
// settingLanguage. Tests replace it.
using LanguageChooser = std::function<void(State &, int language)>;
void setLanguageChooser(LanguageChooser chooser);
void selectLanguage(State &s, int language);

// Reads "orvano.ini" of the program folder over the settings; decides
// startupLanguage, asking for the language when the file has none.
void readIni(State &s);
// A whole-number setting as read from a settings file (CInt of its leading
// number); a value no setting can hold (beyond 16 bits, or not a number) reads as
// the fallback, the setting's default: one damaged line must not stop the start-up.
int settingNumber(const QString &text, int fallback);

// Writes "orvano.ini" (27 lines) and, when asked, "work.ini". False when a file
// could not be written (the old file is then left as it was); its path is then
// added to `unwritten` when given (ModuleOrva::showMessageErrorOfUnwritableSettings
// names them to the user).
bool SaveIni(const State &s, const QString &workFolder, int hideDisabledChannels,
             const QString &configurationName, bool saveWorkFile, QStringList *unwritten = nullptr);

// The work folder stored in "orvano.ini" when it still exists, else the program folder.
QString getWorkFolderFromFile();

// The transport chosen at start from settingCommunicationPort.
void chooseTransport(State &s);

// Copies the link settings into the link object and back.
void applyLinkSettings(const State &s, ClassCommunication &link);
void readLinkSettings(State &s, const ClassCommunication &link);

// The text of the "?" version box.
QString versionInfoText();

// Text of a number with "." as decimal separator, trimmed; with a width above 0
// padded with blanks and cut to that width.
QString Stringa(double value, int width);

} // namespace ModuleOrva
