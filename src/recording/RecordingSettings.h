#pragma once
// The program-wide settings that the recording model reads. The application sets
// them from its main settings file; until then they hold their defaults.

#include <cstdint>

namespace RecordingSettings {

// "File name required": non-zero lets the save dialog show when a recording's
// automatic name is offered to the user. On (1) by default.
int16_t fileNameRequired();
void setFileNameRequired(int16_t value);

} // namespace RecordingSettings
