#pragma once
// The simulated instrument: head unit, boosters and channel modules behind it.
// Frames in, answers out; no sockets and no clock of its own (the caller passes the time),
// so every answer can be checked byte by byte.

#include "FaultRule.h"
#include "FrameParser.h"
#include "SampleCoding.h"
#include "ShotGenerator.h"
#include "SimOptions.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class InstrumentCore {
public:
    static constexpr char ack = 0x06;

    enum class Phase {
        Idle,     // nothing armed; modules answer
        Armed,    // "PT" received, waiting for the shot; modules are busy
        Sampling, // shot seen, modules recording; they answer again when done
        Ready     // samples waiting to be downloaded
    };

    struct Module {
        int id = 1;
        QString version;
        SampleCoding::Kind kind = SampleCoding::Kind::Compressed24;
        int chainIndex = 0;
        int gain1 = 0;
        int gain2 = 0;
    };
    struct Booster {
        int id = 1;
        QString version;
    };

    explicit InstrumentCore(SimOptions options);

    // One frame from the program; nowMs is a monotonic time in milliseconds.
    Reply handle(const QByteArray &frame, qint64 nowMs);

    // Serial speed the head unit talks at: 115200, or 230400 after it acknowledged "BR".
    int baudRate() const { return m_baudRate; }
    Phase phase(qint64 nowMs);
    int samplingRate() const { return m_samplingRate; }
    int numberOfSamples() const { return m_numberOfSamples; }
    int delaySamples() const { return m_delaySamples; }
    const std::vector<Module> &modules() const { return m_modules; }
    const std::vector<Booster> &boosters() const { return m_boosters; }

    // Run-time changes (control lines).
    void addFault(const FaultRule &rule) { m_options.faults.push_back(rule); }
    void clearFaults() { m_options.faults.clear(); }
    void setBattery(double volts) { m_options.battery = volts; }
    const SimOptions &options() const { return m_options; }

    // Called with the samples of every block that goes out (module ID, values).
    std::function<void(int, const std::vector<int32_t> &)> samplesServed;

    // Answer texts, also used by the tests.
    QByteArray masterHealthAnswer() const;
    QByteArray boosterHealthAnswer() const;
    QByteArray channelHealthAnswer() const;
    static QByteArray noiseAnswer(int32_t level, int length);

private:
    Reply answer(const QByteArray &frame, qint64 nowMs);
    // Gives the answer bytes that the protocol leaves open new values (--fill-open).
    void fillOpenBytes(const QByteArray &letters, QByteArray &bytes);
    uint32_t nextRandom();
    Module *findModule(int id);
    Booster *findBooster(int id);
    bool modulesBusy(qint64 nowMs);
    void advance(qint64 nowMs);
    QByteArray sampleBlock(const Module &module);
    qint64 sampleTimeMs() const;

    SimOptions m_options;
    ShotGenerator m_generator;
    std::vector<Module> m_modules;
    std::vector<Booster> m_boosters;
    int m_headVersionValue = 0;
    int m_baudRate = 115200;

    // Acquisition state
    bool m_armed = false;
    qint64 m_armTimeMs = 0;
    int m_waitingPolls = 0;
    std::optional<qint64> m_shotTimeMs;
    int m_samplingRate = 0;
    int m_numberOfSamples = 0;
    int m_delaySamples = 0;
    int m_shotNumber = 0;
    std::map<int, std::vector<int32_t>> m_recorded; // by chain index
    int m_noiseReadings = 0;
    std::optional<qint64> m_calibrationEndMs; // modules busy calibrating their offsets until then
    uint64_t m_random = 0;                    // state of the generator of jitter and open bytes
};
