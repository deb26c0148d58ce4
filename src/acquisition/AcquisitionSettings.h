#pragma once
// The program-wide values the acquisition reads: the recognised instrument and
// the link of the application, the gain table, the PC sound, the automatic
// conversions and the last head-unit voltage; and the noise monitor's scale,
// which it also writes back. The application binds them to its own state once at
// start, so that a change made anywhere in the program is seen at the next
// acquisition; an entry that is not bound reads as its default.

#include "ModuleSeriale.h"

#include <QString>
#include <functional>

class ClassCommunication;
class ClassSystem;
class GainTable;

namespace AcquisitionSettings {

struct Bindings {
    ClassSystem *globalSystem = nullptr;
    ClassCommunication *globalCommunication = nullptr;
    const GainTable *gainTable = nullptr;
    const bool *boosterEnabled = nullptr;
    const int *soundOfThePc = nullptr; // 0 none, 1 beep, 2 wave file
    const QString *audioFile = nullptr;
    int *noiseMonitorScale = nullptr;
    const int *seg2AutomaticConversion = nullptr;
    const int *segyAutomaticConversion = nullptr;
    const QString *seg2Extension = nullptr;
    const QString *segyExtension = nullptr;
    const QString *lastInternalVoltage = nullptr;
    // Run as the first and the last step of every acquisition, whatever its
    // outcome (the alternative shell pauses its status poll in between).
    std::function<void()> onAcquisitionStart;
    std::function<void()> onAcquisitionEnd;
};

// Replaces every binding (an empty Bindings unbinds them all).
void bind(const Bindings &bindings);

ClassSystem *globalSystem();
ClassCommunication *globalCommunication();
// The default rows when no table is bound.
const GainTable &gainTable();
bool boosterEnabled();
int soundOfThePc();
QString audioFile();
// Default 5.
int noiseMonitorScale();
void setNoiseMonitorScale(int index);
ModuleSeriale::AutomaticConversionSettings automaticConversion();
QString lastInternalVoltage();

// Runs onAcquisitionStart now and onAcquisitionEnd when the object goes out of
// scope, on every return path of the acquisition.
class AcquisitionHooks {
public:
    AcquisitionHooks();
    ~AcquisitionHooks();
    AcquisitionHooks(const AcquisitionHooks &) = delete;
    AcquisitionHooks &operator=(const AcquisitionHooks &) = delete;
};

} // namespace AcquisitionSettings
