#pragma once
// What the acquisition needs of the windows that show it. Each modal window is
// initialised, shown modally (it runs its step itself when it is first shown,
// following the link's events to show the progress), and hands back the step's
// result once it has closed. The acquisition monitor is shown without waiting
// and follows the link while the sequence runs its steps directly.
//
// The windows library registers the real windows; without them (a tool, a test
// of the logic alone) the sequence runs its steps directly and shows nothing.

#include "ClassCommunicationError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClassCommunication;
class ClassConfiguration;
class ClassEvents;
class ClassFileOrvano;
class ClassSystem;

// The sampling and download window: one step per window.
class CommunicationWindow {
public:
    virtual ~CommunicationWindow() = default;
    virtual void initializeForSampling(ClassSystem *system, ClassConfiguration *configuration,
                                       ClassCommunication *communication, const QString &folder, int language,
                                       ClassFileOrvano *fileOrvanoResulting, ClassEvents *events,
                                       int16_t recordingsToDo, int16_t recordingsDone,
                                       bool areBoostersEnabled) = 0;
    virtual void initializeForDownload(ClassSystem *system, ClassConfiguration *configuration,
                                       ClassCommunication *communication, const QString &folder, int language,
                                       ClassFileOrvano *fileOrvanoResulting, ClassEvents *events,
                                       int16_t recordingsToDo, int16_t recordingsDone) = 0;
    virtual void showModal() = 0;
    virtual int32_t resultAcquisition() const = 0;
    // After a download: the channels whose download failed.
    virtual CommunicationErrorList communicationErrors() const = 0;
};

// The shot-wait window: arming, the shot and the end of sampling.
class TimeLeftWindow {
public:
    virtual ~TimeLeftWindow() = default;
    virtual void initializeForTriggering(ClassSystem *system, ClassConfiguration *configuration,
                                         ClassCommunication *communication, int language,
                                         ClassEvents *events) = 0;
    virtual void showModal() = 0;
    virtual int32_t resultAcquisition() const = 0;
};

// The noise monitor: 0 when the user went on to the shot, 6 when the monitor ended otherwise.
class NoiseMonitorWindow {
public:
    virtual ~NoiseMonitorWindow() = default;
    virtual void initializeForPolling(ClassCommunication *communication, ClassConfiguration *configuration,
                                      ClassEvents *events, int language, bool isPreShotMode) = 0;
    virtual void showModal() = 0;
    virtual int32_t resultAcquisition() const = 0;
};

// The non-modal acquisition monitor. After autoClose the window belongs to
// itself: it closes and deletes itself a moment later, so the caller lets go of
// it (std::unique_ptr::release) right after calling autoClose.
class AcquisitionMonitor {
public:
    virtual ~AcquisitionMonitor() = default;
    // recordingTimes: the lengths of the recordings of a series, or null outside one.
    virtual void initialize(int language, ClassCommunication *communication, ClassEvents *events,
                            double samplingLen, const std::vector<double> *recordingTimes,
                            int16_t indexOfAcquisition) = 0;
    virtual void showNonModal() = 0;
    virtual void showMessage(const QString &message, bool doSelfHide) = 0;
    // Stops following the link and forgets the events object.
    virtual void dealloc() = 0;
    virtual void autoClose() = 0;
};

struct AcquisitionWindowFactory {
    std::function<std::unique_ptr<CommunicationWindow>()> communication;
    std::function<std::unique_ptr<TimeLeftWindow>()> timeLeft;
    std::function<std::unique_ptr<NoiseMonitorWindow>()> noiseMonitor;
    std::function<std::unique_ptr<AcquisitionMonitor>()> monitor;
};

namespace ModuleAcquisition {

// The windows the acquisition uses (set once by the application).
void setWindowFactory(AcquisitionWindowFactory factory);
const AcquisitionWindowFactory &windowFactory();

} // namespace ModuleAcquisition
