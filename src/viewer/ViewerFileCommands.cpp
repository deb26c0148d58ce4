#include "ViewerFileCommands.h"

#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"

#include <algorithm>

namespace ViewerFileCommands {

namespace {
const QString kObject = QStringLiteral("Module - ViewerFileCommands");
}

Services &services() {
    static Services s;
    return s;
}

int exportRecording(ExportFormat format, const QString &recordingPath, int language,
                    const std::function<int()> &askToSave, const std::function<void(bool)> &setModale) {
    ModuleError::Trace t(kObject, QStringLiteral("exportRecording"));
    if (askToSave && askToSave() != 0)
        return -1;
    if (!services().exportRecording)
        return -1;
    if (setModale)
        setModale(false);
    const int16_t flags = services().exportRecording(format, recordingPath, static_cast<int16_t>(language));
    if (setModale)
        setModale(true);
    return flags;
}

int closeWindowsOfVanishedFiles(const std::function<std::vector<SweptWindow>()> &openWindows) {
    ModuleError::Trace t(kObject, QStringLiteral("closeWindowsOfVanishedFiles"));
    int closed = 0;
    std::vector<const void *> refused;
    for (bool again = true; again;) {
        again = false;
        for (const SweptWindow &w : openWindows()) {
            if (!w.isWorkspaceChild || ModuleOrva::doesExist(w.fileName) ||
                std::find(refused.begin(), refused.end(), w.id) != refused.end())
                continue;
            if (w.close && w.close())
                ++closed;
            else
                refused.push_back(w.id);
            again = true;
            break;
        }
    }
    return closed;
}

} // namespace ViewerFileCommands
