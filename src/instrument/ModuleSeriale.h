#pragma once
// Connection to the instrument and recognition of what is connected, the
// recordings log "system.log" and the automatic SEG-2/SEG-Y copies of a new
// recording.

#include "ClassCommunicationError.h"
#include "RecognitionWindow.h"
#include "classChannelOrvano.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QSerialPort;
class QTcpSocket;

namespace ModuleSeriale {

// Connects at the first baud rate that makes sense (230400 when a head unit of
// version 220 or more is already known), falls back to the other, switches to
// 230400 when the head unit allows, powers on, probes boosters 1..8 and the
// channel modules (the list in its order, or 1..255) into the system. Without an
// events object nothing can break the module scan. Raises the system's
// systemChanged at the end, also after a failure.
int32_t recognizeSystem(ClassCommunication &link, ClassSystem &system, ClassEvents *events,
                        bool automaticSearch, bool recognizeBoosters,
                        const std::optional<ChannelIdList> &channelsToRecognize);

// Asks the head unit's version at a baud-rate choice (0 115200, 1 230400),
// searching the serial ports 1..16 when it does not answer and the search is on.
int32_t connectMaster(ClassCommunication &link, int32_t baudrateChoice, bool automaticSearch,
                      QString &answer);

// The serial port 1..16 at which the head unit answers, or 0; then the link's
// port number is left as it was.
int16_t searchSerialPort(ClassCommunication &link);

// Powers on the head unit and, when asked, every recognised booster.
int32_t poweronSystem(ClassCommunication &link, ClassSystem &system, bool withBoosters);

// Runs the recognition inside the modal recognition window and returns its result.
// Without a window factory (none given and none registered) it runs headless.
int32_t callRecognizeSystem(ClassCommunication &link, ClassSystem &system, int language, bool automaticSearch,
                            const std::optional<ChannelIdList> &channelsToRecognize,
                            const RecognitionWindowFactory &factory = {});
// The recognition window the program uses (set once by the application).
void setRecognitionWindowFactory(RecognitionWindowFactory factory);

// One pass of the status poll: head-unit health, boosters' health, power-on, and
// the health of the enabled 24-bit channel modules among the configuration's
// channels. `buzzer` is the "Head Unit Arm Buzzer" setting.
void pollingHealth(ClassCommunication &link, ClassSystem &system, ClassEvents *events,
                   const ChannelList &configurationChannels, bool buzzer);

// The diagnostics' port test: opens the port named "TCP/IP" or "Com<n>" on the
// given controls and classifies the failure: 0 open, 1 not opened, 2 device not
// available, 3 no such port, 4 port in use, 5 device gone.
int16_t openCommunicationPort(const QString &portName, QTcpSocket *socketControl, QSerialPort *serialControl);

// Adds one acquisition to "system.log" in the program folder: the counter of
// recordings and a "Rec=" line (at most the last 100 kept). `masterVoltage` is the
// head unit's supply voltage text of the last health poll (empty when none).
void aggiornaLog(int16_t numberOfChannels, int32_t sps, int32_t numberOfSamples, int16_t resultCode,
                 const QString &fileName, const CommunicationErrorList &errors, const QString &masterVoltage);

// The automatic copies. A converter takes the recording's file name, the
// extension, the ask-name flag and the language and returns 0 done, 1 not
// compatible, 2 cancelled, 4 failed. The file-conversion subsystem registers them.
using Converter =
    std::function<int(const QString &fileName, const QString &extension, bool askName, int language)>;
struct Converters {
    Converter toSeg2;
    Converter toSegy;
};
void setConverters(Converters converters);

struct AutomaticConversionSettings {
    int16_t seg2AutomaticConversion = 0; // 1 = on
    int16_t segyAutomaticConversion = 0;
    QString seg2ExtensionFile = QStringLiteral("dat");
    QString segyExtensionFile = QStringLiteral("sgy");
};
// Writes the SEG-2 copy, then the SEG-Y copy, each when its setting is 1. The
// converters' results are not looked at.
void conversioneAutomatica(const QString &fileName, const AutomaticConversionSettings &settings);

} // namespace ModuleSeriale
