#include "ModuleOrva.h"

#include "ClassCommunication.h"
#include "ModuleError.h"
#include "ProgramFolder.h"
#include "TextFile.h"
#include "Vb.h"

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

// The lines of a settings file split at CR LF.
QStringList readLines(const QString &path, bool &exists) {
    QString text;
    exists = TextFile::readText(path, text);
    if (!exists)
        return {};
    return text.split(QStringLiteral("\r\n"));
}

// The value of the first line whose key (text before the first "=") matches.
bool lookup(const QStringList &lines, const QString &key, QString &value) {
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq) == key) {
            value = line.mid(eq + 1);
            return true;
        }
    }
    return false;
}

int number(const QStringList &lines, const QString &key) {
    QString v;
    lookup(lines, key, v);
    return Vb::cint(Vb::val(v));
}

QString text(const QStringList &lines, const QString &key) {
    QString v;
    lookup(lines, key, v);
    return v;
}

// Basic's conversion of a text to a boolean: "True"/"False" or a number.
bool textToBoolean(const QString &t, bool &ok) {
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
    static State s;
    return s;
}

void initializeDefault(State &s) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeDefault"));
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
    if (g_languageChooser)
        g_languageChooser(s, language);
}

void readIni(State &s) {
    ModuleError::Trace trace(kObject, QStringLiteral("readIni"));
    bool exists = false;
    const QStringList lines = readLines(iniPath(), exists);
    bool languageFound = false;
    if (exists) {
        QString v;
        const bool hasVersion = lookup(lines, QStringLiteral("Version"), v);
        const int version = hasVersion ? Vb::cint(Vb::val(v)) : 0;
        const QString xAxis = text(lines, QStringLiteral("Canali su asse X"));
        if (version >= 1) {
            s.settingChannelsOnXAxis = Vb::cint(Vb::val(xAxis)) != 0;
        } else {
            bool ok = false;
            const bool b = textToBoolean(xAxis, ok);
            if (ok)
                s.settingChannelsOnXAxis = b;
        }
        if (lookup(lines, QStringLiteral("File name required"), v))
            s.settingFileNameRequired = Vb::cint(Vb::val(v));
        if (lookup(lines, QStringLiteral("Language"), v)) {
            int lang = Vb::cint(Vb::val(v));
            if (lang < 0 || lang > 1)
                lang = 0;
            s.settingLanguage = lang;
            languageFound = true;
        }
        s.link.winsockRemoteHost = text(lines, QStringLiteral("Remote Host"));
        s.link.winsockRemotePort = text(lines, QStringLiteral("Remote Port"));
        // An older file names the port by a 0-based "Serial" index; files of this
        // program always hold "Communication port", which wins when present.
        if (lookup(lines, QStringLiteral("Communication port"), v))
            s.settingCommunicationPort = v;
        else
            s.settingCommunicationPort =
                QStringLiteral("Com") + QString::number(number(lines, QStringLiteral("Serial")) + 1);
        s.settingBoosterEnabled = false;
        if (lookup(lines, QStringLiteral("Booster enabled"), v))
            s.settingBoosterEnabled = Vb::cint(Vb::val(v)) == 1;
        s.settingAudioFile = text(lines, QStringLiteral("Audio file"));
        s.settingSeg2Extension = text(lines, QStringLiteral("SEG2 Extension File"));
        s.settingSegyExtension = text(lines, QStringLiteral("SEGY Extension File"));
        s.settingSeg2AutomaticConversion = number(lines, QStringLiteral("SEG2 Automatic Conversion"));
        s.settingSegyAutomaticConversion = number(lines, QStringLiteral("SEGY Automatic Conversion"));
        s.settingBlackArea = number(lines, QStringLiteral("Black area"));
        s.settingHeadUnitArmBuzzer = number(lines, QStringLiteral("Head Unit Arm Buzzer"));
        s.settingCutMode = number(lines, QStringLiteral("Cut mode"));
        s.settingDraw = number(lines, QStringLiteral("Draw"));
        s.settingGpsSerialPort = number(lines, QStringLiteral("GPS Serial Port"));
        s.settingNoiseMonitorScale = number(lines, QStringLiteral("Noise monitor scale"));
        s.settingAutomaticComSearch = number(lines, QStringLiteral("Ricerca automatica porta com"));
        s.settingSoundOfThePc = number(lines, QStringLiteral("Sound of the PC"));
        s.settingShowLabel = number(lines, QStringLiteral("Show label"));
        s.settingShowPick = number(lines, QStringLiteral("Show pick"));
        s.settingShowPreview = number(lines, QStringLiteral("Show preview"));
        s.settingWindow = number(lines, QStringLiteral("Window"));
    }
    if (!languageFound) {
        s.settingLanguage = 0;
        selectLanguage(s, 0);
    }
    s.startupLanguage = s.settingLanguage;
}

bool SaveIni(const State &s, const QString &workFolder, int hideDisabledChannels,
             const QString &configurationName, bool saveWorkFile) {
    ModuleError::Trace trace(kObject, QStringLiteral("SaveIni"));
    const QString crlf = QStringLiteral("\r\n");
    auto line = [&](const QString &key, const QString &value) {
        return key + QLatin1Char('=') + value + crlf;
    };
    auto num = [](int v) { return QString::number(v); };
    QString workFolderText = workFolder;
    workFolderText.replace(QLatin1Char(','), QLatin1Char('^'));
    const QString port = s.link.communicationPortType == 1
                             ? QStringLiteral("TCP/IP")
                             : QStringLiteral("Com") + QString::number(s.link.serialPortNumber);
    QString t;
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
    t += line(QStringLiteral("Hide disabled channels"), num(hideDisabledChannels));
    t += line(QStringLiteral("Noise monitor scale"), num(s.settingNoiseMonitorScale));
    t += line(QStringLiteral("Show preview"), num(s.settingShowPreview));
    t += line(QStringLiteral("Booster enabled"), num(s.settingBoosterEnabled ? 1 : 0));
    bool ok = TextFile::writeText(iniPath(), t);
    if (saveWorkFile) {
        QString name = configurationName;
        name.replace(QLatin1Char(','), QLatin1Char('^'));
        ok = TextFile::writeText(programFolder() + QStringLiteral("/work.ini"),
                                 QStringLiteral("Version=1.0") + crlf + QStringLiteral("Configuration=") +
                                     name + crlf) &&
             ok;
    }
    return ok;
}

QString getWorkFolderFromFile() {
    ModuleError::Trace trace(kObject, QStringLiteral("getWorkFolderFromFile"));
    QString result = programFolder();
    bool exists = false;
    const QStringList lines = readLines(iniPath(), exists);
    QString v;
    if (exists && lookup(lines, QStringLiteral("WorkFolder"), v)) {
        v.replace(QLatin1Char('^'), QLatin1Char(','));
        if (!v.isEmpty() && QFileInfo(v).isDir())
            result = v;
    }
    return result;
}

void chooseTransport(State &s) {
    if (s.settingCommunicationPort == QLatin1String("TCP/IP")) {
        s.link.communicationPortType = 1;
    } else {
        s.link.communicationPortType = 2;
        s.link.serialPortNumber = Vb::cint(Vb::val(s.settingCommunicationPort.mid(3)));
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
    s.link.serialPortNumber = link.serialPortNumber();
    s.link.winsockRemoteHost = link.winsockRemoteHost();
    s.link.winsockRemotePort = link.winsockRemotePort();
}

QString versionInfoText() {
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
    if (width <= 0)
        return t;
    return t.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace ModuleOrva
