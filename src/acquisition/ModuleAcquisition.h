#pragma once
// Checks of the acquisition against the recognised instrument.

#include "ClassConfiguration.h"
#include "ClassSystem.h"

#include <cstdint>

class ClassCommunication;
class ClassEvents;
class classChannelOrvano;

namespace ModuleAcquisition {

// Whether the enabled channels of the configuration are the recognised modules:
//  -1 more enabled channels than modules, or an enabled channel's ID that no module has;
//   0 every enabled ID is a module, with fewer enabled channels than modules;
//   1 every enabled ID is a module, as many enabled channels as modules.
int16_t areChannelsMatched(const ClassConfiguration &configuration, const ClassSystem &system);

// For each recognised module, in the system's order, the first configuration
// channel with the same ID takes the module's firmware version text.
void matchChannelsVersion(const ClassSystem &system, ClassConfiguration &configuration);

// The closing command sequence of an acquisition: shot from the PC, reset,
// boosters off, head unit off, one after the other; results ignored.
void endAcquisition(ClassCommunication &communication);

// Waits for a channel module to finish its work: once a second asks it ("VE",
// answered only when it has finished) until it answers (0) or gives code 10.
// Interruptible: the events are dispatched between polls and a break ends the
// wait with 12. With secondsToWait above 0, 5 once that time has passed.
int32_t waitEndOfChannelsFunction(ClassCommunication &communication, ClassEvents &events,
                                  const classChannelOrvano &channel, bool interruptible,
                                  double secondsToWait);

// The automatic offset calibration of the channel modules: 19 (nothing sent)
// unless the first recognised module is 24-bit; otherwise powers the system on
// (boosters too when `boostersEnabled`), sends "AO", waits up to 7 s for the
// first module to finish and always ends with the closing command sequence.
// The first failure's code, 5 when the module did not finish in time, or 0.
int32_t calibrateChannelsOffset(ClassCommunication &communication, ClassSystem &system, bool boostersEnabled);

} // namespace ModuleAcquisition
