#pragma once
// The 8-byte command frames of the head unit, boosters and channel modules:
// "$", two letters, four parameter bytes, CR. Each builder gives the frame with
// the length of its answer (0 for the commands that get none) and the inactivity
// time-out of that answer.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace CommandFrames {

struct Command {
    QByteArray frame;
    int32_t answerLength = 0; // 0: the command has no answer
    float timeout = 0.0f;     // seconds of silence before the answer counts as lost
};

// The operation codes that the link announces with its sendCommand event.
enum Operation : int32_t {
    opPoweronBooster = 1,
    opPoweroffBoosters = 2,
    opGetBoosterHealth = 3,
    opGetBoosterVersion = 4,
    opGetChannelHealth = 5,
    opSetRecordingDelay = 6,
    opGetChannelSamples = 7,
    opSetChannelGain = 8,
    opGetMasterVersion = 9,
    opPoweroffMaster = 10,
    opPoweronMaster = 11,
    opPretrigger = 12,
    opReset = 13,
    opGetMasterHealth = 14,
    opShotFromPC = 15,
    opDoesShot = 16,
    opGetChannelVersion = 17,
    opIsEndedSampling = 18,
    opCalibrateChannelsOffset = 19,
    opGetNoiseLevel = 20,
    opSetBoosterId = 21,
    opSetChannelId = 22,
    opChangeChannelId = 23,
    opSetBaudrate = 24,
};

// Every parameter value must fit one byte; a value outside 0..255 is a run-time
// error (5, invalid argument) rather than a wrong byte on the wire.
Command masterVersion();                                  // "MV"
Command boosterVersion(int boosterId);                    // "BV"
Command channelGain(int channelId, int gain1, int gain2); // "GA"
Command channelVersion(int channelId);                    // "VE"
Command poweronMaster();                                  // "ON"
Command baudrate();                                       // "BR"
Command powerOnBooster(int boosterId);                    // "BI"
Command masterHealth(bool buzzer);                        // "SH"
Command boosterHealth(int boosterId);                     // "BS"
// "DL": the answer length is the caller's (4 + samples x bytes per sample).
Command download(int channelId, int baudFlag, int32_t answerLength);
Command channelHealth(int channelId);                               // "CH"
Command recordingDelay(int32_t samplingRate, const QString &delay); // "DE"
Command pretrigger(int32_t samplingRate, int32_t numberOfSamples);  // "PT"
Command shotFromPC();                                               // "SM"
Command isWaitingShot();                                            // "SP"
Command reset();                                                    // "RS"
Command poweroffBoosters();                                         // "BO"
Command poweroffMaster();                                           // "OF"
Command calibrateChannelsOffset();                                  // "AO"
Command noiseLevel(int channelId, int32_t answerLength);            // "NM"
Command setBoosterId(int newId);                                    // "BD"
Command setChannelId(int newId);                                    // "ID"
Command changeChannelId(int idToChange, int newId);                 // "MD"

// The time-out of the sample block of a download.
constexpr float kDownloadTimeout = 3.0f;

} // namespace CommandFrames
