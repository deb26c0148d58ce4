#pragma once
// One H/V measurement: a total time in minutes split into consecutive
// recordings that each fit the channel modules' memory, recorded one after the
// other. After each recording the run hands it to the real-time H/V window as
// one signal window (when at least three channels are enabled), rewrites the
// joined recording (all recordings so far end to end) and shows it; at the end
// it exports the joined recording to SAF and shows it once more.
//
// The instrument side (recognition, one acquisition, the memory of the modules)
// and the viewer side come through HvRunPort; the H/V window through
// HvWindowHost. Both are interfaces so that the run can be driven headless.

#include "HvTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClassConfiguration;
class ClassFileOrvano;

// What one acquisition of the run is asked to do.
struct HvRecordingRequest {
    ClassConfiguration *configuration = nullptr; // the run's copy: this recording's length, the count
    QString workFolder;
    int language = 0;
    bool firstRecording = false;
    int32_t index = 0; // from 1
    int32_t count = 0;
    QString previousFileName; // empty for the first recording
    std::vector<double> lengths;
};

class HvRunPort {
public:
    virtual ~HvRunPort() = default;
    // Recognises the instrument and matches the configuration's channels to it;
    // false ends the run before anything is recorded.
    virtual bool recognizeSystem(ClassConfiguration &configuration, int language) = 0;
    // The module memory one channel needs, in 16-bit words, for the rate and
    // length on the recognised system; -1 when it does not fit.
    virtual int32_t enoughMemory(int32_t sps, double length) = 0;
    // One acquisition through the acquisition sequence, saved in the work
    // folder under the sequence's series name. Returns its result code (0 done)
    // and, on success, the new recording.
    virtual int32_t recordOne(const HvRecordingRequest &request,
                              std::unique_ptr<ClassFileOrvano> &recording) = 0;
    // Closes every seismogram viewer and opens the joined recording in a new one.
    virtual void showJoined(const QString &path, const QString &workFolder, int language) = 0;
    // Writes the joined recording as SAF (every channel, no name dialog) and
    // shows the conversion result. The default does exactly that.
    virtual void exportJoined(const QString &path, int language);
};

class HvWindowHost {
public:
    virtual ~HvWindowHost() = default;
    // Closes every open real-time H/V window.
    virtual void closeHvWindows() = 0;
    // Opens the H/V window (a new one with the defaults when none is open) and
    // hands it one signal window.
    virtual void handOver(const QString &workFolder, int32_t sps, SignalWindow window) = 0;
};

class HvAcquisitionRun {
public:
    HvAcquisitionRun(HvRunPort &port, HvWindowHost &host);

    struct Result {
        bool recognized = false;
        std::vector<double> lengths;
        QStringList recordings; // the files recorded, in order
        QString joined;         // the joined recording, empty when nothing was recorded
        int32_t lastCode = 0;   // the result code that ended the loop (0: all recorded)
    };
    // Start, from the copy of the configuration to the last show; the window
    // configuration is the one the caller keeps (recognition may update it).
    Result run(ClassConfiguration &windowConfiguration, const QString &workFolder, int language);

    // The recording lengths for a total time: every one but the last the
    // longest table length that fits the memory, the last what remains.
    static std::vector<double> getRecordingTimes(double totalMinutes, int32_t sps,
                                                 const std::function<int32_t(int32_t, double)> &memory);
    // The series suffix the acquisition sequence appends to recording i of n:
    // "_", then i and n with at least two digits each.
    static QString seriesSuffix(int32_t index, int32_t count);
    // The joined recording's name from the first recording's: for a series its
    // suffix is taken off; a single recording is its own joined recording.
    static QString joinedName(const QString &firstFileName, int32_t count);
    // Channels 1, 2 and 3 of a recording as the vertical and the two horizontal
    // components, with its sample count, rate and start time.
    static SignalWindow signalWindowOf(const ClassFileOrvano &recording);

private:
    void writeJoined(const QStringList &recordings, const QString &joined, const QString &workFolder,
                     int language);

    HvRunPort &m_port;
    HvWindowHost &m_host;
};
