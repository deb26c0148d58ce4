#pragma once
// The file commands of a viewer window apart from its widgets: the exports,
// and the sweep that Open runs over the workspace windows whose files have
// gone. The converters live above the viewer: the application registers them
// in services() at start.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class ClassFileOrvano;

namespace ViewerFileCommands {

// Save of a viewer window: the recording over its own file, whole or its header
// alone. A file that has gone since the window read it is said so, and the save
// dialog offers to write the recording anew, whole (its samples are nowhere
// else); the recording then bears the chosen name. A file that cannot be written
// gets the message that names its path and stays as it was. After a whole write
// the written samples are the unshifted ones. True when written; false when the
// write failed or the user cancelled the save dialog.
bool saveRecording(ClassFileOrvano &recording, bool headerOnly, int language);

enum class ExportFormat { Csv, Saf, Seg2, Segy };

struct Services {
    // Converts one recording file with the name question on, and shows the
    // format's result box; returns the converter's result flags.
    std::function<int16_t(ExportFormat format, const QString &recordingPath, int16_t language)>
        exportRecording;
};
Services &services();

// An export command: the window's save check first (askToSave: 0 goes on),
// then the converter on the file as saved, with the workspace's keep-focus
// flag off around it. -1 when the save check was cancelled or no converter
// is registered, else the converter's flags.
int exportRecording(ExportFormat format, const QString &recordingPath, int language,
                    const std::function<int()> &askToSave, const std::function<void(bool)> &setModale);

// One open viewer window, as the sweep sees it.
struct SweptWindow {
    const void *id = nullptr;
    QString fileName;
    bool isWorkspaceChild = false;
    // The window's normal closing with its save question; false when refused.
    std::function<bool()> close;
};
// Closes, one per walk over the windows listed afresh, the workspace windows
// whose file no longer exists. A window whose closing the user refused is not
// asked again in the same sweep. Returns how many were closed.
int closeWindowsOfVanishedFiles(const std::function<std::vector<SweptWindow>()> &openWindows);

} // namespace ViewerFileCommands
