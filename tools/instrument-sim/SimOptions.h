#pragma once
// The simulator's settings, read from its command line.

#include "FaultRule.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct SimUnit {
    int id = 1;
    QString version; // five characters, "03.10"
};

enum class Waveform { Shot, Ramp, Zero };

struct SimOptions {
    // Transports
    bool tcp = true;
    int port = 10001; // 0 = any free port
    bool pty = false;
    QString ptyLink;
    bool pace = false;         // send at the serial baud rate
    int latencyMs = 0;         // added before every answer
    bool readStdin = true;     // control lines on stdin
    bool checkBaud = false;    // over the terminal, ignore frames sent at another speed than the head unit's
    bool fillOpen = false;     // answer bytes the protocol leaves open take varying values
    bool strictTiming = false; // an answer that would leave late is dropped, never sent late
    int overdueMs = 15;        // how late counts as held up

    // Instrument
    QString headVersion = "02.20";
    std::vector<SimUnit> boosters;
    std::vector<SimUnit> modules;
    double battery = 12.6;        // head-unit battery, volts
    double temperature = 25.0;    // head-unit and booster temperature, degrees
    double boosterBattery = 12.4; // volts
    double moduleVoltage = 12.0;  // volts

    // Shot
    Waveform waveform = Waveform::Shot;
    double velocity = 400.0;    // m/s of the first arrivals
    double spacing = 2.0;       // m between modules along the chain
    double shotPosition = -1.0; // m, on the line of the modules (the first module is at 0)
    double noisePercent = 0.2;  // noise, percent of full scale
    quint32 seed = 1;
    int sampleTimeMs = -1;  // time to sample after the shot; -1 = the recording length
    int shotAfterPolls = 0; // "SP" polls answered "waiting" before the shot
    int autoShotMs = -1;    // external shot this long after arming; -1 = none
    int calibrationMs = 0;  // modules busy this long after "AO"

    // Faults and outputs
    std::vector<FaultRule> faults;
    QString logPath;
    QString samplesDir;

    // Reads the command line (without the program name). On failure returns nullopt and sets error.
    static std::optional<SimOptions> parse(const QStringList &arguments, QString &error);
    static QString usage();
};

namespace SimVersion {
// "03.10" from "03.10" or "310"; empty when the text is neither.
QString normalize(const QString &text);
// 310 for "03.10".
int value(const QString &version);
} // namespace SimVersion
