#pragma once
// A recording just acquired exists nowhere else: before the next shot it is
// pushed to the disk, the file and then the folder that names it.

#include <QString>

namespace RecordingFlush {

// False when the file could not be opened or synchronised; the folder's entry is
// synchronised as well as the system allows.
bool flushToDisk(const QString &fileName);

} // namespace RecordingFlush
