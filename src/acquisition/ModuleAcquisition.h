#pragma once
// Checks of the acquisition against the recognised instrument.

#include "ClassConfiguration.h"
#include "ClassSystem.h"

#include <cstdint>

class ClassCommunication;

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

} // namespace ModuleAcquisition
