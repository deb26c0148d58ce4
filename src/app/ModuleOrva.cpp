/*
 * Holds the program's single settings State and moves it between memory and "orvano.ini" and
 * "work.ini" in the program folder, and between the stored port text and a ClassCommunication
 * link. readIni fills the state from the file, using whatever the state already holds as the
 * fallback for numeric keys. chooseTransport turns the port text into the link's type and number,
 * and applyLinkSettings pushes those to a link. Before a save, readLinkSettings pulls the link's
 * current values back, because SaveIni writes the port from those link fields and not from the
 * text read at start.
 */
#include "ModuleOrva.h"

#include "ClassCommunication.h"
#include "ClassControl.h"
#include "ClassControls.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassString.h"
#include "ModuleError.h"
#include "ProgramFolder.h"
#include "TextFile.h"
#include "Vb.h"
#include "classForm.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ModuleOrva {

namespace {

const QString kObject = QStringLiteral("Module - ModuleOrva");

LanguageChooser g_languageChooser;

QString iniPath() {
    return programFolder() + QStringLiteral("/orvano.ini");
}

// A settings file read whole; a missing key reads as empty text.
struct SettingsFile {
    ClassFile file;
    bool exists = false;

    // The whole file is read at construction; a missing file leaves exists false, so every lookup
    // fails.
    explicit SettingsFile(const QString &path) {
        file.setNome(path);
        exists = file.esiste();
        if (exists)
            file.legge();
    }
    bool lookup(const QString &key, QString &value) {
        // A zero from voce counts as an absent key.
        if (!exists || file.voce(key) == 0)
            return false;
        value = file.valore(key);
        return true;
    }
    QString text(const QString &key) {
        QString v;
        lookup(key, v);
        return v;
    }
    // An absent key reaches settingNumber as empty text, so the fallback applies only when Vb::val
    // of that text is out of range; otherwise Vb::val's value is used.
    int number(const QString &key, int fallback) { return settingNumber(text(key), fallback); }
};

// Basic's conversion of a text to a boolean: "True"/"False" or a number.
bool textToBoolean(const QString &t, bool &ok) {
    // The text is trimmed and then compared without regard to case: "TRUE" and " Vero " give true,
    // "-1" and "0.5" give true, "0" gives false, and "yes" sets ok to false.
    const QString s = t.trimmed();
    ok = true;
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double d = s.toDouble(&isNumber);
    if (isNumber)
        return d != 0.0;
    ok = false;
    return false;
}

} // namespace

QString defaultRemoteHost() {
    return ClassCommunication::defaultRemoteHost();
}
QString defaultRemotePort() {
    return ClassCommunication::defaultRemotePort();
}

State &state() {
    // A function-local static, built on the first call and shared by every caller.
    static State s;
    return s;
}

void initializeDefault(State &s) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeDefault"));
    // Language, preview, booster and the link's port type and number are not touched here and keep
    // what they had.
    s.settingAudioFile.clear();
    s.settingSeg2AutomaticConversion = 0;
    s.settingSegyAutomaticConversion = 0;
    s.settingBlackArea = 1;
    s.settingHeadUnitArmBuzzer = 1;
    s.settingChannelsOnXAxis = true;
    s.settingCutMode = 1;
    s.settingDraw = 1;
    s.settingSeg2Extension = QStringLiteral("dat");
    s.settingSegyExtension = QStringLiteral("sgy");
    s.settingFileNameRequired = 1;
    s.settingGpsSerialPort = 0;
    s.link.winsockRemoteHost = defaultRemoteHost();
    s.link.winsockRemotePort = defaultRemotePort();
    s.settingNoiseMonitorScale = 5;
    s.settingCommunicationPort = QStringLiteral("Com1");
    s.settingAutomaticComSearch = 1;
    s.settingSoundOfThePc = 0;
    s.settingShowLabel = 1;
    s.settingShowPick = 1;
    s.settingWindow = 1;
}

void setLanguageChooser(LanguageChooser chooser) {
    g_languageChooser = std::move(chooser);
}

void selectLanguage(State &s, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("selectLanguage"));
    // With no chooser installed, nothing happens.
    if (g_languageChooser)
        g_languageChooser(s, language);
}

int settingNumber(const QString &text, int fallback) {
    const double v = Vb::val(text);
    // CInt's range, rounded half to even at the ends.
    return v > -32768.5 && v < 32767.5 ? Vb::cint(v) : fallback;
}

void readIni(State &s) {
    ModuleError::Trace trace(kObject, QStringLiteral("readIni"));
    SettingsFile ini(iniPath());
    bool languageFound = false;
    if (ini.exists) {
        QString v;
        const bool hasVersion = ini.lookup(QStringLiteral("Version"), v);
        // A file without a Version key counts as version 0.
        const int version = hasVersion ? settingNumber(v, 0) : 0;
        const QString xAxis = ini.text(QStringLiteral("Canali su asse X"));
        // Version 1 files, as SaveIni writes them, hold the flag as a number; older files hold
        // Basic boolean text, and text that is neither leaves the flag as it was.
        if (version >= 1) {
            s.settingChannelsOnXAxis = settingNumber(xAxis, s.settingChannelsOnXAxis ? 1 : 0) != 0;
        } else {
            bool ok = false;
            const bool b = textToBoolean(xAxis, ok);
            if (ok)
                s.settingChannelsOnXAxis = b;
        }
        if (ini.lookup(QStringLiteral("File name required"), v))
            s.settingFileNameRequired = settingNumber(v, s.settingFileNameRequired);
        if (ini.lookup(QStringLiteral("Language"), v)) {
            int lang = settingNumber(v, 0);
            // An out-of-range language such as 2 falls back to English but still counts as found,
            // so the chooser is not run.
            if (lang < 0 || lang > 1)
                lang = 0;
            s.settingLanguage = lang;
            languageFound = true;
        }
        // Text keys are read with text(), so a missing one leaves the field empty rather than at
        // its default.
        s.link.winsockRemoteHost = ini.text(QStringLiteral("Remote Host"));
        s.link.winsockRemotePort = ini.text(QStringLiteral("Remote Port"));
        // An older file names the port by a 0-based "Serial" index; files of this
        // program always hold "Communication port", which wins when present.
        if (ini.lookup(QStringLiteral("Communication port"), v))
            s.settingCommunicationPort = v;
        else
            s.settingCommunicationPort =
                QStringLiteral("Com") + QString::number(ini.number(QStringLiteral("Serial"), 0) + 1);
        // The flag is reset first, so a file without the key turns the booster off; only a value
        // of exactly 1 turns it on.
        s.settingBoosterEnabled = false;
        if (ini.lookup(QStringLiteral("Booster enabled"), v))
            s.settingBoosterEnabled = settingNumber(v, 0) == 1;
        s.settingAudioFile = ini.text(QStringLiteral("Audio file"));
        s.settingSeg2Extension = ini.text(QStringLiteral("SEG2 Extension File"));
        s.settingSegyExtension = ini.text(QStringLiteral("SEGY Extension File"));
        // Numeric keys pass the current value as the fallback, which is used when the stored
        // number is outside the integer range.
        s.settingSeg2AutomaticConversion =
            ini.number(QStringLiteral("SEG2 Automatic Conversion"), s.settingSeg2AutomaticConversion);
        s.settingSegyAutomaticConversion =
            ini.number(QStringLiteral("SEGY Automatic Conversion"), s.settingSegyAutomaticConversion);
        s.settingBlackArea = ini.number(QStringLiteral("Black area"), s.settingBlackArea);
        s.settingHeadUnitArmBuzzer =
            ini.number(QStringLiteral("Head Unit Arm Buzzer"), s.settingHeadUnitArmBuzzer);
        s.settingCutMode = ini.number(QStringLiteral("Cut mode"), s.settingCutMode);
        s.settingDraw = ini.number(QStringLiteral("Draw"), s.settingDraw);
        s.settingGpsSerialPort = ini.number(QStringLiteral("GPS Serial Port"), s.settingGpsSerialPort);
        s.settingNoiseMonitorScale =
            ini.number(QStringLiteral("Noise monitor scale"), s.settingNoiseMonitorScale);
        s.settingAutomaticComSearch =
            ini.number(QStringLiteral("Ricerca automatica porta com"), s.settingAutomaticComSearch);
        s.settingSoundOfThePc = ini.number(QStringLiteral("Sound of the PC"), s.settingSoundOfThePc);
        s.settingShowLabel = ini.number(QStringLiteral("Show label"), s.settingShowLabel);
        s.settingShowPick = ini.number(QStringLiteral("Show pick"), s.settingShowPick);
        s.settingShowPreview = ini.number(QStringLiteral("Show preview"), s.settingShowPreview);
        s.settingWindow = ini.number(QStringLiteral("Window"), s.settingWindow);
    }
    // With no file or no Language key, English is set and the installed chooser is called with 0.
    if (!languageFound) {
        s.settingLanguage = 0;
        selectLanguage(s, 0);
    }
    // This is taken after the chooser has run, so any language the chooser stored is the one
    // recorded.
    s.startupLanguage = s.settingLanguage;
}

bool SaveIni(const State &s, const QString &workFolder, int hideDisabledChannels,
             const QString &configurationName, bool saveWorkFile, QStringList *unwritten) {
    ModuleError::Trace trace(kObject, QStringLiteral("SaveIni"));
    // Lines end in CR LF whatever the platform.
    const QString crlf = QStringLiteral("\r\n");
    auto line = [&](const QString &key, const QString &value) {
        return key + QLatin1Char('=') + value + crlf;
    };
    auto num = [](int v) { return QString::number(v); };
    QString workFolderText = workFolder;
    // Commas in the folder are stored as '^', and getWorkFolderFromFile turns them back.
    workFolderText.replace(QLatin1Char(','), QLatin1Char('^'));
    // The port comes from the link fields: type 1 writes "TCP/IP", and anything else writes "Com"
    // and the number, so 3 gives "Com3".
    const QString port = s.link.communicationPortType == 1
                             ? QStringLiteral("TCP/IP")
                             : QStringLiteral("Com") + QString::number(s.link.serialPortNumber);
    QString t;
    // Writing Version=1 makes the next readIni read "Canali su asse X" as a number.
    t += line(QStringLiteral("Version"), QStringLiteral("1"));
    t += line(QStringLiteral("WorkFolder"), workFolderText);
    t += line(QStringLiteral("Communication port"), port);
    t += line(QStringLiteral("Window"), num(s.settingWindow));
    t += line(QStringLiteral("Draw"), num(s.settingDraw));
    t += line(QStringLiteral("Black area"), num(s.settingBlackArea));
    t += line(QStringLiteral("Canali su asse X"), num(s.settingChannelsOnXAxis ? 1 : 0));
    t += line(QStringLiteral("Cut mode"), num(s.settingCutMode));
    t += line(QStringLiteral("Show pick"), num(s.settingShowPick));
    t += line(QStringLiteral("Show label"), num(s.settingShowLabel));
    t += line(QStringLiteral("Head Unit Arm Buzzer"), num(s.settingHeadUnitArmBuzzer));
    t += line(QStringLiteral("Sound of the PC"), num(s.settingSoundOfThePc));
    t += line(QStringLiteral("Audio file"), s.settingAudioFile);
    t += line(QStringLiteral("Ricerca automatica porta com"), num(s.settingAutomaticComSearch));
    t += line(QStringLiteral("SEG2 Extension File"), s.settingSeg2Extension);
    t += line(QStringLiteral("SEGY Extension File"), s.settingSegyExtension);
    t += line(QStringLiteral("SEG2 Automatic Conversion"), num(s.settingSeg2AutomaticConversion));
    t += line(QStringLiteral("SEGY Automatic Conversion"), num(s.settingSegyAutomaticConversion));
    t += line(QStringLiteral("File name required"), num(s.settingFileNameRequired));
    t += line(QStringLiteral("GPS Serial Port"), num(s.settingGpsSerialPort));
    t += line(QStringLiteral("Language"), num(s.settingLanguage));
    t += line(QStringLiteral("Remote Host"), s.link.winsockRemoteHost);
    t += line(QStringLiteral("Remote Port"), s.link.winsockRemotePort);
    // This value comes from the caller, not from the state.
    t += line(QStringLiteral("Hide disabled channels"), num(hideDisabledChannels));
    t += line(QStringLiteral("Noise monitor scale"), num(s.settingNoiseMonitorScale));
    t += line(QStringLiteral("Show preview"), num(s.settingShowPreview));
    t += line(QStringLiteral("Booster enabled"), num(s.settingBoosterEnabled ? 1 : 0));
    bool ok = true;
    // A failed write does not stop the other one; ok turns false, and the path is added to
    // unwritten when a list is given.
    const auto write = [&](const QString &path, const QString &text) {
        if (TextFile::writeText(path, text))
            return;
        ok = false;
        if (unwritten)
            unwritten->append(path);
    };
    write(iniPath(), t);
    if (saveWorkFile) {
        QString name = configurationName;
        name.replace(QLatin1Char(','), QLatin1Char('^'));
        // The configuration name gets the same comma-to-'^' replacement as the work folder.
        write(programFolder() + QStringLiteral("/work.ini"),
              QStringLiteral("Version=1.0") + crlf + QStringLiteral("Configuration=") + name + crlf);
    }
    return ok;
}

QString getWorkFolderFromFile() {
    ModuleError::Trace trace(kObject, QStringLiteral("getWorkFolderFromFile"));
    // The program folder is the result unless the file names a non-empty folder that exists as a
    // directory.
    QString result = programFolder();
    SettingsFile ini(iniPath());
    QString v;
    if (ini.lookup(QStringLiteral("WorkFolder"), v)) {
        v.replace(QLatin1Char('^'), QLatin1Char(','));
        if (!v.isEmpty() && QFileInfo(v).isDir())
            result = v;
    }
    return result;
}

void chooseTransport(State &s) {
    // An exact, case-sensitive match; any other text is treated as a serial port.
    if (s.settingCommunicationPort == QLatin1String("TCP/IP")) {
        s.link.communicationPortType = 1;
    } else {
        s.link.communicationPortType = 2;
        // The number is read from after the first three characters: "Com12" gives 12, and
        // out-of-range text gives 1.
        s.link.serialPortNumber = settingNumber(s.settingCommunicationPort.mid(3), 1);
    }
}

void applyLinkSettings(const State &s, ClassCommunication &link) {
    link.setCommunicationPortType(s.link.communicationPortType);
    link.setSerialPortNumber(static_cast<int16_t>(s.link.serialPortNumber));
    link.setWinsockRemoteHost(s.link.winsockRemoteHost);
    link.setWinsockRemotePort(s.link.winsockRemotePort);
}

void readLinkSettings(State &s, const ClassCommunication &link) {
    s.link.communicationPortType = link.communicationPortType();
    // The inverse of applyLinkSettings.
    s.link.serialPortNumber = link.serialPortNumber();
    s.link.winsockRemoteHost = link.winsockRemoteHost();
    s.link.winsockRemotePort = link.winsockRemotePort();
}

QString versionInfoText() {
    // The lines are joined with CR LF.
    return QStringList{QStringLiteral("Debug mode= No"),
                       QStringLiteral("classFile v.01.05 (07-01-2013)"),
                       QStringLiteral("classFileOrvano v.01.09 (13-10-2014)"),
                       QStringLiteral("classGraficaOrvano v.01.11 (23-04-2014)"),
                       QStringLiteral("classstring v.01.00 (26-05-2011)"),
                       QStringLiteral("classControl v.01.02 (23-04-2014)"),
                       QStringLiteral("classControls v.01.02 (23-04-2014)"),
                       QStringLiteral("classForm v.01.00 (29-11-2013)")}
        .join(QStringLiteral("\r\n"));
}

QString Stringa(double value, int width) {
    const QString t = Vb::str(value).trimmed();
    // A width of 0 or less returns the trimmed text unpadded.
    if (width <= 0)
        return t;
    // With the truncate flag set, a trimmed text of 3 characters and a width of 6 gains 3 trailing
    // spaces, while one of 8 characters is cut to 6.
    return t.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace ModuleOrva
