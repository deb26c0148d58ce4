#pragma once
// The configuration against the recognised instrument: the check after a
// configuration is loaded or the instrument recognised, and the taking over of
// the recognised channel modules.

#include "ClassConfiguration.h"
#include "ClassSystem.h"

namespace ModuleConfigurationMatch {

// Matched: the configuration's channels take the modules' firmware versions.
// Otherwise asks "The channels configuration does not match the system." /
// "Do you want update it?": Yes replaces the channels by the recognised modules,
// No keeps them and copies the versions.
void checkToMatchChannels(const ClassSystem &system, ClassConfiguration &configuration, int language);

// Replaces the configuration's channels by the system's own channel records
// (shared, not copied), with disabled filler channels in the ID gaps.
void updateConfigurationFromSystem(const ClassSystem &system, ClassConfiguration &configuration);

} // namespace ModuleConfigurationMatch
