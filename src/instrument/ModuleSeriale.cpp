/*
 * Connects to the instrument through a ClassCommunication link and fills a ClassSystem.
 * recognizeSystem reaches the head unit through connectMaster, which may fall back on
 * searchSerialPort, then changes the baud rate, powers on through poweronSystem and probes
 * boosters and channel modules. callRecognizeSystem runs that recognition either headless or
 * inside a window from a given or registered factory, and pollingHealth repeats the health and
 * power-on requests. openCommunicationPort turns a port test into a small code, aggiornaLog
 * rewrites the recordings log, and conversioneAutomatica calls the registered converters. The
 * window factory and the converters are function-local statics that the two setters replace.
 */
#include "ModuleSeriale.h"

#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassSystem.h"
#include "Clock.h"
#include "ModuleError.h"
#include "ProgramFolder.h"
#include "TextFile.h"
#include "Vb.h"
#include "WaitLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QSerialPort>
#include <QTcpSocket>

namespace ModuleSeriale {

namespace {

const QString kObject = QStringLiteral("Module - ModuleSeriale");

// Created on first use and shared by setRecognitionWindowFactory and callRecognizeSystem; it stays
// empty until a factory is set.
RecognitionWindowFactory &registeredFactory() {
    static RecognitionWindowFactory factory;
    return factory;
}

// Shared by setConverters and conversioneAutomatica; a member left empty is skipped at conversion
// time.
Converters &registeredConverters() {
    static Converters converters;
    return converters;
}

// Events run only when a QCoreApplication exists, so the scan loops also work without an
// application object.
void dispatchEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// A null events pointer never reports a break, so a loop given no events object runs to its end.
bool isBroken(const ClassEvents *events) {
    return events && events->isBreak();
}

} // namespace

int32_t recognizeSystem(ClassCommunication &link, ClassSystem &system, ClassEvents *events,
                        bool automaticSearch, bool recognizeBoosters,
                        const std::optional<ChannelIdList> &channelsToRecognize) {
    ModuleError::Trace trace(kObject, QStringLiteral("recognizeSystem"));
    // Both lists are emptied first, so a failed or interrupted recognition leaves only what this
    // run found.
    system.boosters() = BoosterList{};
    system.channels() = ChannelList{};

    // Choice 1 is tried first only when the system is already connected and its stored version
    // value is above 219: 220 gives 1, while 219 or no connection gives 0.
    int32_t choice = system.connected() && system.getMasterVersionValue() > 219 ? 1 : 0;
    QString answer;
    int32_t result = connectMaster(link, choice, automaticSearch, answer);
    if (result != ClassCommunication::resultOk) {
        // The retry uses the other choice. A second failure skips every step below except the
        // first-channel update.
        choice = choice == 1 ? 0 : 1;
        result = connectMaster(link, choice, automaticSearch, answer);
    }
    if (result == ClassCommunication::resultOk) {
        system.setMasterVersion(answer);
        // The decision uses the version just parsed from the answer. The link's own choice becomes
        // 1 only after the device has accepted the change; a refusal leaves result failed and
        // stops the recognition.
        if (system.getMasterVersionValue() > 219) {
            result = link.setBaudrate();
            if (result == ClassCommunication::resultOk)
                link.setSerialBaudrate(1);
        }
    }
    if (result == ClassCommunication::resultOk) {
        result = link.poweronMaster(system.getMasterVersionValue());
        if (result == ClassCommunication::resultOk) {
            // Boosters 1 to 8 are probed in order. One that does not answer is skipped without
            // touching result.
            if (recognizeBoosters) {
                for (int id = 1; id <= 8; ++id) {
                    QString version;
                    if (link.getBoosterVersion(id, version) == ClassCommunication::resultOk) {
                        auto booster = std::make_shared<ClassBooster>();
                        booster->setId(id);
                        booster->setBoosterVersion(version);
                        system.boosters().push_back(booster);
                    }
                }
            }
            // Powers the head unit again and then every booster just found; this result decides
            // whether the channel scan runs.
            result = poweronSystem(link, system, true);
        }
        if (result == ClassCommunication::resultOk) {
            ChannelIdList ids;
            // A given list is scanned in its own order, repeats included; otherwise every id from
            // 1 to 255 is tried.
            if (channelsToRecognize) {
                ids = *channelsToRecognize;
            } else {
                for (int id = 1; id <= 255; ++id)
                    ids.push_back(id);
            }
            bool series = true;
            for (const int16_t id : ids) {
                QString version;
                if (link.getChannelVersion(id, version, series) == ClassCommunication::resultOk) {
                    auto channel = std::make_shared<classChannelOrvano>();
                    channel->setChannelVersion(version);
                    channel->setId(id);
                    channel->setEnabling(true);
                    system.channels().push_back(channel);
                }
                // Events run after every id. A break stops the scan but leaves result unchanged,
                // so an interrupted scan still returns success with the modules found so far.
                dispatchEvents();
                if (isBroken(events))
                    break;
            }
        }
    }
    // Runs after success and failure alike: the first module in scan order gives the version, and
    // an empty list gives an empty string.
    system.setFirstChannelVersion(system.channels().empty() ? QString()
                                                            : system.channels().front()->channelVersion());
    return result;
}

int32_t connectMaster(ClassCommunication &link, int32_t baudrateChoice, bool automaticSearch,
                      QString &answer) {
    ModuleError::Trace trace(kObject, QStringLiteral("connectMaster"));
    // The choice is set before the first ask and stays in force for every port the search tries.
    link.setSerialBaudrate(baudrateChoice);
    int32_t result = link.getMasterVersion(answer);
    // The search runs only after a failed ask and only when allowed; when it finds nothing, the
    // first failure is returned.
    if (result != ClassCommunication::resultOk && automaticSearch) {
        const int16_t port = searchSerialPort(link);
        if (port >= 1) {
            // The found number is already set by the search. The port type is set to serial, and
            // the result of this second ask is returned.
            link.setCommunicationPortType(ClassCommunication::portSerial);
            link.setSerialPortNumber(port);
            result = link.getMasterVersion(answer);
        }
    }
    return result;
}

int16_t searchSerialPort(ClassCommunication &link) {
    ModuleError::Trace trace(kObject, QStringLiteral("searchSerialPort"));
    const int16_t before = link.serialPortNumber();
    // Ports are tried in order and the first that answers wins, staying set on the link.
    for (int n = 1; n <= 16; ++n) {
        link.setSerialPortNumber(n);
        QString answer;
        if (link.getMasterVersion(answer) == ClassCommunication::resultOk)
            return n;
    }
    // Nothing answered: the port the user chose stays chosen.
    link.setSerialPortNumber(before);
    return 0;
}

int32_t poweronSystem(ClassCommunication &link, ClassSystem &system, bool withBoosters) {
    ModuleError::Trace trace(kObject, QStringLiteral("poweronSystem"));
    int32_t result = link.poweronMaster(system.getMasterVersionValue());
    if (result == ClassCommunication::resultOk && withBoosters) {
        // A copy: a handler running inside a wait must not pull the list away.
        const BoosterList boosters = system.boosters();
        for (const BoosterPtr &booster : boosters) {
            // Stops at the first booster that fails and returns that failure, so the boosters
            // after it are not powered.
            result = link.poweronBooster(booster->id());
            if (result != ClassCommunication::resultOk)
                break;
        }
    }
    return result;
}

void setRecognitionWindowFactory(RecognitionWindowFactory factory) {
    registeredFactory() = std::move(factory);
}

int32_t callRecognizeSystem(ClassCommunication &link, ClassSystem &system, int language, bool automaticSearch,
                            const std::optional<ChannelIdList> &channelsToRecognize,
                            const RecognitionWindowFactory &factory) {
    ModuleError::Trace trace(kObject, QStringLiteral("callRecognizeSystem"));
    ClassEvents events;
    // A factory passed in wins over the registered one. With neither, recognition runs headless
    // with boosters on and a local events object.
    const RecognitionWindowFactory &make = factory ? factory : registeredFactory();
    if (!make)
        return recognizeSystem(link, system, &events, automaticSearch, true, channelsToRecognize);
    // The window receives pointers to the local events, system and link. Its result is read after
    // showModal returns, and the window is destroyed before events goes out of scope.
    std::unique_ptr<RecognitionWindow> window = make();
    window->initializeForRecognize(&system, &link, &events, language, automaticSearch, channelsToRecognize);
    window->showModal();
    const int32_t result = window->resultAcquisition();
    window.reset();
    return result;
}

void pollingHealth(ClassCommunication &link, ClassSystem &system, ClassEvents *events,
                   const ChannelList &configurationChannels, bool buzzer) {
    ModuleError::Trace trace(kObject, QStringLiteral("pollingHealth"));
    const int v = system.getMasterVersionValue();
    QString answer, voltage, temperature;
    // Fills answer, voltage and temperature, which later calls overwrite; nothing in this function
    // reads them.
    link.getMasterHealth(v, buzzer, answer, voltage, temperature);
    // The power-on result is kept, but booster health is polled whatever it is; the result only
    // gates the later steps.
    const int32_t result = link.poweronMaster(v);
    const BoosterList boosters = system.boosters();
    // Events are dispatched after each booster, and a break ends the whole pass.
    for (const BoosterPtr &booster : boosters) {
        link.getBoosterHealth(booster->id(), answer, temperature, voltage);
        dispatchEvents();
        if (isBroken(events))
            return;
    }
    if (result != ClassCommunication::resultOk)
        return;
    // The head unit and every booster are powered again before channel health; a failure ends the
    // pass.
    if (poweronSystem(link, system, true) != ClassCommunication::resultOk)
        return;
    const ChannelList channels = configurationChannels;
    // Only non-null, enabled 24-bit channels are asked, but events and the break check run after
    // every channel in the list.
    for (const ChannelPtr &channel : channels) {
        if (channel && channel->enabling() && channel->is24Bit()) {
            bool series = false;
            link.getChannelHealth(channel->id(), answer, voltage, series);
        }
        dispatchEvents();
        if (isBroken(events))
            return;
    }
}

int16_t openCommunicationPort(const QString &portName, QTcpSocket *socketControl,
                              QSerialPort *serialControl) {
    ModuleError::Trace trace(kObject, QStringLiteral("openCommunicationPort"));
    // 1 is the default: a missing control, a socket neither connected nor unconnected, and an open
    // error not mapped below all return 1.
    int16_t result = 1;
    if (portName == QLatin1String("TCP/IP")) {
        if (!socketControl)
            return result;
        dispatchEvents();
        const auto state = socketControl->state();
        if (state == QAbstractSocket::ConnectedState) {
            result = 0;
        } else if (state == QAbstractSocket::UnconnectedState) {
            // The host and port come from the socket's dynamic properties orvanoRemoteHost and
            // orvanoRemotePort.
            socketControl->connectToHost(
                socketControl->property("orvanoRemoteHost").toString(),
                static_cast<quint16>(socketControl->property("orvanoRemotePort").toInt()));
            // Polls for just over one second of monotonic time, dispatching events on each pass;
            // on timeout the attempt is aborted and 1 is returned.
            const double t0 = Clock::monotonic();
            for (;;) {
                WaitLoop::pass(true);
                if (socketControl->state() == QAbstractSocket::ConnectedState) {
                    result = 0;
                    break;
                }
                if (Clock::monotonic() - t0 > 1.0) {
                    socketControl->abort();
                    break;
                }
            }
        }
        return result;
    }
    if (!serialControl)
        return result;
    // The number is read with Vb::val from the text after the first three characters of the name.
    const int n = static_cast<int>(Vb::val(portName.mid(3)));
    // The port test: a port that can no longer be used is closed first.
    if (serialControl->isOpen() && (serialControl->error() == QSerialPort::ResourceError ||
                                    serialControl->error() == QSerialPort::ReadError ||
                                    serialControl->error() == QSerialPort::WriteError))
        serialControl->close();
    // A port that is still open is left as it is and reports 0 through the final check.
    if (serialControl->isOpen()) {
        serialControl->bytesAvailable();
    } else {
        // A number with no device name gives 3 without any open attempt.
        const QString device = ClassCommunication::serialDeviceForPort(n);
        if (device.isEmpty()) {
            result = 3;
        } else {
            serialControl->setPortName(device);
            // Failed opens map as follows: not found gives 3, permission or open error gives 4,
            // and resource, read or write errors give 5 with the port closed; any other error
            // keeps 1.
            if (!serialControl->open(QIODevice::ReadWrite)) {
                switch (serialControl->error()) {
                case QSerialPort::DeviceNotFoundError:
                    result = 3;
                    break;
                case QSerialPort::PermissionError:
                case QSerialPort::OpenError:
                    result = 4;
                    break;
                case QSerialPort::ResourceError:
                case QSerialPort::ReadError:
                case QSerialPort::WriteError:
                    result = 5;
                    serialControl->close();
                    break;
                default:
                    break;
                }
            }
            // A 0.2 s pause without event dispatch follows every open attempt, whether it
            // succeeded or not.
            WaitLoop::mydelay(0.2f, false);
        }
    }
    // Whatever code was set before, a port that is open at this point reports 0.
    if (serialControl->isOpen())
        result = 0;
    return result;
}

void aggiornaLog(int16_t numberOfChannels, int32_t sps, int32_t numberOfSamples, int16_t resultCode,
                 const QString &fileName, const CommunicationErrorList &errors,
                 const QString &masterVoltage) {
    ModuleError::Trace trace(kObject, QStringLiteral("aggiornaLog"));
    // The whole log is read, parsed and written again from scratch. Rule and heading lines have no
    // '=', so they are dropped on reading and regenerated on writing.
    const QString path = QDir(programFolder()).filePath(QStringLiteral("system.log"));
    const QString crlf = QStringLiteral("\r\n");

    QString text;
    TextFile::readText(path, text);
    const QStringList lines = text.split(crlf);
    double count = 0;
    bool countFound = false;
    QStringList records;
    int recordLines = 0;
    for (const QString &line : lines) {
        // The key is the text before the first '=', so a Rec value keeps any later '='.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        // Only the first counter line counts; without one, count stays 0 and becomes 1 below.
        if (!countFound && key == QLatin1String("Number of recordings")) {
            count = Vb::vbInt(Vb::val(line.mid(eq + 1)));
            countFound = true;
        } else if (key == QLatin1String("Rec")) {
            // Only the first 100 Rec lines are kept; any after that are counted and dropped.
            if (recordLines < 100)
                records.append(line.mid(eq + 1));
            ++recordLines;
        }
    }
    count += 1;
    // Removing the oldest before appending keeps at most 100 records. For example, 120 lines read
    // give 100 kept, 99 after the removal and 100 written.
    if (records.size() == 100)
        records.removeFirst();

    // Each field follows three spaces. Numbers are padded with Vb::format patterns, and every
    // communication error is appended as its text.
    QString record = QLatin1Char(' ') + Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    record += QStringLiteral("   ") + Vb::format(numberOfChannels, QStringLiteral("00"));
    record += QStringLiteral("   ") + Vb::format(sps, QStringLiteral("00000"));
    record += QStringLiteral("   ") + Vb::format(numberOfSamples, QStringLiteral(" 00000 "));
    record += QStringLiteral("   ") + masterVoltage;
    record += QStringLiteral("   ") + Vb::format(resultCode, QStringLiteral("  00"));
    record += QStringLiteral("   ") + fileName;
    for (const ClassCommunicationError &error : errors)
        record += QStringLiteral("   ") + error.toString();
    records.append(record);

    const QString rule(64, QLatin1Char('-'));
    QString out = rule + crlf;
    out += QStringLiteral("Number of recordings=") + QString::number(static_cast<qint64>(count)) + crlf;
    out += rule + crlf;
    out += QStringLiteral("        date      time     ch    sps    samples   vint   syscode") + crlf;
    out += rule + crlf;
    for (const QString &r : records)
        out += QStringLiteral("Rec=") + r + crlf;
    out += crlf;
    // The write runs as trace step 80, and a failed write throws RuntimeError 75.
    trace.step(80, [&] {
        if (!TextFile::writeText(path, out))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
    });
}

void setConverters(Converters converters) {
    registeredConverters() = std::move(converters);
}

void conversioneAutomatica(const QString &fileName, const AutomaticConversionSettings &settings) {
    ModuleError::Trace trace(kObject, QStringLiteral("conversioneAutomatica"));
    const Converters &converters = registeredConverters();
    // A converter runs only when its setting is exactly 1 and it has been registered. SEG-2 goes
    // first, both get askName false and language 0, and their results are ignored.
    if (settings.seg2AutomaticConversion == 1 && converters.toSeg2)
        converters.toSeg2(fileName, settings.seg2ExtensionFile, false, 0);
    if (settings.segyAutomaticConversion == 1 && converters.toSegy)
        converters.toSegy(fileName, settings.segyExtensionFile, false, 0);
}

} // namespace ModuleSeriale
