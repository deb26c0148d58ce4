#pragma once
// One read of the instrument's health: the head unit ("SH"), its version ("MV")
// only when that fails, then every recognised booster ("BS"). The answers reach
// the windows through the link's health events, raised inside the calls.

#include <QString>

class ClassCommunication;
class ClassSystem;

namespace HealthRead {

enum class Outcome {
    Skipped,      // another exchange waits for its answer on the link: nothing sent
    NotConnected, // the instrument was not connected: nothing sent
    Read,         // the queries ran; the instrument may have been marked disconnected
};

// `lastInternalVoltage` receives the head unit's supply-voltage text.
Outcome readOnce(ClassSystem &system, ClassCommunication &communication, bool headUnitArmBuzzer,
                 QString &lastInternalVoltage);

} // namespace HealthRead
