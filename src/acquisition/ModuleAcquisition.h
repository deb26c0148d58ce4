#pragma once
// One acquisition, from the checks against the recognised instrument to the
// saved recording: the checks and the new recording's header, the instrument
// steps (power-on, health and gains; arming, the shot and the end of sampling;
// the download with DC removal and filters), the closing commands, the noise
// monitor's polling, the sequence that runs them in its windows, the offset
// calibration and the standalone noise monitor.
//
// Result codes of an acquisition (a step returns the same codes):
//   0 success (a partial download counts as success)   1 every channel disabled
//   2 sampling rate or length 0, or the module memory too small
//   3 no instrument connected   4 no file name   5 communication error
//   6 broken by the user   7 the enabled channels are not the recognised modules
//   8 partial download (logged as such, then turned into 0)
//   9 a sampling rate above 20000 that an enabled module does not allow

#include "ClassCommunicationError.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClassCommunication;
class ClassEvents;
class ClassFileOrvano;
class classChannelOrvano;

namespace ModuleAcquisition {

enum Result : int32_t {
    resultOk = 0,
    resultAllChannelsDisabled = 1,
    resultOutOfMemory = 2,
    resultNotConnected = 3,
    resultFileNameMissing = 4,
    resultCommunicationError = 5,
    resultBroken = 6,
    resultChannelsMismatch = 7,
    resultPartialDownload = 8,
    resultSpsNotSupported = 9,
};

// ---- Checks and the new recording's header -------------------------------------

// Whether the enabled channels of the configuration are the recognised modules:
//  -1 more enabled channels than modules, or an enabled channel's ID that no module has;
//   0 every enabled ID is a module, with fewer enabled channels than modules;
//   1 every enabled ID is a module, as many enabled channels as modules.
int16_t areChannelsMatched(const ClassConfiguration &configuration, const ClassSystem &system);

// For each recognised module, in the system's order, the first configuration
// channel with the same ID takes the module's firmware version text.
void matchChannelsVersion(const ClassSystem &system, ClassConfiguration &configuration);

// The 16-bit words of module memory that a recording needs, or -1 above 30000.
// Bytes per sample come from the system's first module, else the default.
int32_t getEnoughMemory(int32_t sps, double samplingLen, const ClassSystem &system,
                        int16_t defaultMemoryBytesForSample);

// The tag of automatic recording names: "Acq v2" when the first module of the
// program's recognised system is of version 200 or newer, else "Acquis".
QString getTypeOfOrvanoRecording();

// Samples of an acquisition: sampling rate x length, rounded half to even.
int32_t numberOfSamples(const ClassConfiguration &configuration);

// The checks (codes 1, 2, 3, 7, 9), the file name (4 when none was given) and
// the header and channels of the new recording. Sends nothing. The start time is
// the clock's present moment.
int32_t prepareSampling(const ClassSystem &system, ClassConfiguration &configuration, const QString &folder,
                        int language, ClassFileOrvano &recording, bool askFileName,
                        int16_t indexOfAcquisition, int16_t recordingsToDo, bool isQvAcquisition,
                        const QString &fileName);

// ---- Instrument steps -------------------------------------------------------------

// Power-on, the health of the enabled 24-bit modules and, for modules older than
// version 200, the gains followed by 4 s. 0, 5 or 6.
int32_t sampling(ClassSystem &system, ClassConfiguration &configuration, ClassCommunication &communication,
                 ClassEvents &events, bool areBoostersEnabled);

// Arming, the shot from the PC or the wait for the external shot, and the end of
// sampling of the first enabled channel. 0, 5 or 6.
int32_t triggering(ClassSystem &system, ClassCommunication &communication, ClassConfiguration &configuration,
                   ClassEvents &events);

// Polls the module's end of sampling once a second: the link's code of the last
// poll, 12 on a break (interruptible only), 5 when secondsToWait (> 0) passed.
int32_t waitEndOfChannelsFunction(ClassCommunication &communication, ClassEvents &events,
                                  const classChannelOrvano &channel, bool interruptible,
                                  double secondsToWait);

// Downloads every enabled channel into the recording (DC removal and filters on
// the channels that came without fault) and lists the faulty ones. 0, 5, 6 or 8.
int32_t download(ClassSystem &system, ClassConfiguration &configuration, ClassCommunication &communication,
                 ClassFileOrvano &recording, ClassEvents &events, CommunicationErrorList &errors);

// The closing command sequence: shot from the PC, reset, boosters off, head unit
// off, one after the other; results ignored.
void endAcquisition(ClassCommunication &communication);

// The noise monitor's loop: asks every enabled module of version 121 or newer for
// its noise level, over and over, until the continue (0) or break (6) flag.
int32_t polling2(ClassCommunication &communication, ClassConfiguration &configuration, ClassEvents &events);

// ---- The sequence -------------------------------------------------------------------

// One complete acquisition; shows the message of its result and returns the code.
// The new recording is handed back through fileOrvanoResulting whatever the
// outcome. indexOfAcquisition and recordingsToDo are -1 outside a series;
// fileName "" asks for an automatic name; recordingTimes (H/V series) is null
// otherwise; useProgressWindows False runs the steps under the non-modal monitor.
int32_t callAcquisition(ClassSystem &system, ClassConfiguration &configuration,
                        ClassCommunication &communication, const QString &folder, int language,
                        bool askFileName, int16_t indexOfAcquisition, int16_t recordingsToDo,
                        bool saveRecording, bool areBoostersEnabled, const QString &fileName,
                        std::unique_ptr<ClassFileOrvano> &fileOrvanoResulting, bool isQvAcquisition,
                        const std::vector<double> *recordingTimes, bool useProgressWindows);
// An acquisition in callAcquisition's place, with its arguments: what the windows
// that start one hold, so that the program passes callAcquisition itself and a
// test its own stand-in.
using Acquisition = std::function<decltype(callAcquisition)>;

// The message of an acquisition result, empty for 0, 5 and 8.
QString resultMessage(int32_t code, int language);

// ---- Offset calibration and the noise monitor -------------------------------------

// The modules' automatic offset calibration: 19 when the first module is older
// than version 300 (nothing sent); otherwise power-on, "AO", the wait for the
// first module (7 s at most, 5 after that), the closing commands; 0 when done.
int32_t calibrateChannelsOffset(ClassCommunication &communication, ClassSystem &system,
                                bool areBoostersEnabled);
// The same on the program's link and system with the "Booster enabled" setting.
int32_t calibrateChannelsOffset();

// The noise monitor outside an acquisition: power-on, the monitor, the closing
// commands. The power-on code, or the window's result.
int32_t noiseMonitor(ClassSystem &system, ClassCommunication &communication,
                     ClassConfiguration &configuration, bool areBoostersEnabled, int language);

// Shows the noise monitor modally and returns its result (0 go on, 6 broken).
int32_t callNoiseMonitor(ClassCommunication &communication, ClassConfiguration &configuration,
                         ClassEvents &events, int language, bool isPreShotMode);

} // namespace ModuleAcquisition
