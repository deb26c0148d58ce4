/*
 * Holds the "File name required" setting for the whole program; it starts at 1.
 */
#include "RecordingSettings.h"

namespace RecordingSettings {

namespace {
int16_t g_fileNameRequired = 1;
}

int16_t fileNameRequired() {
    return g_fileNameRequired;
}
void setFileNameRequired(int16_t value) {
    g_fileNameRequired = value;
}

} // namespace RecordingSettings
