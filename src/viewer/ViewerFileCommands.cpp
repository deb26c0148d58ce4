/*
 * Runs save, export and the vanished-file sweep for viewer windows, reaching the windows only
 * through callbacks. The export converter is taken from the static services() instance. Each entry
 * point opens a ModuleError::Trace under the module name for error reporting.
 */
#include "ViewerFileCommands.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ViewerFileCommands {

namespace {
const QString kObject = QStringLiteral("Module - ViewerFileCommands");
}

bool saveRecording(ClassFileOrvano &recording, bool headerOnly, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("saveRecording"));
    const QString name = recording.Nome();
    // When the file is gone, the recording is written whole even if only the header was asked for,
    // because its samples exist only in memory.
    if (!QFileInfo::exists(name)) {
        Dialogs::msgBox(
            ModuleStrings::getString3(
                QStringLiteral("The file %1 no longer exists.\r\nChoose where to save the waveform.")
                    .arg(QDir::toNativeSeparators(name)),
                QStringLiteral("Il file %1 non esiste più.\r\nScegli dove salvare il sismogramma.")
                    .arg(QDir::toNativeSeparators(name)),
                language),
            Dialogs::vbOKOnly | Dialogs::vbExclamation,
            ModuleStrings::getString3(QStringLiteral("Save"), QStringLiteral("Salva"), language));
        const QString chosen =
            ModuleFormSave::selectFileNameToSave(name, QStringLiteral("*.orv"), QStringLiteral(".orv"), false,
                                                 static_cast<int16_t>(language), true);
        if (chosen.isEmpty())
            return false;
        if (!ModuleFileOrvano::writeRecording(recording, chosen, language)) {
            // A failed write to the chosen file puts the old name back on the recording.
            recording.setNome(name);
            return false;
        }
        recording.keepSamplesAsUnshifted();
        return true;
    }
    // A header-only write leaves the samples as they are, so keepSamplesAsUnshifted follows only a
    // whole write.
    const bool written = headerOnly ? recording.ScriviHeader() : recording.Scrivi();
    if (!written) {
        ModuleFileOrvano::showWriteFailure(recording, language);
        return false;
    }
    if (!headerOnly)
        recording.keepSamplesAsUnshifted();
    return true;
}

Services &services() {
    // A function-local static: it is created on the first call and shared by every caller
    // afterwards.
    static Services s;
    return s;
}

int exportRecording(ExportFormat format, const QString &recordingPath, int language,
                    const std::function<int()> &askToSave, const std::function<void(bool)> &setModale) {
    ModuleError::Trace t(kObject, QStringLiteral("exportRecording"));
    // Any non-zero answer counts as cancelled, and the converter is not reached.
    if (askToSave && askToSave() != 0)
        return -1;
    if (!services().exportRecording)
        return -1;
    // The keep-focus flag is switched off before the converter runs and on again after it returns.
    // An exception from the converter would skip the switch back.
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
    // The window list is fetched afresh after each close, since closing can change it; the sweep
    // ends after a full walk finds no candidate. Example: A and B have vanished; the first walk
    // closes A, the second closes B, the third finds nothing, and the result is 2.
    for (bool again = true; again;) {
        again = false;
        for (const SweptWindow &w : openWindows()) {
            if (!w.isWorkspaceChild || ModuleOrva::doesExist(w.fileName) ||
                std::find(refused.begin(), refused.end(), w.id) != refused.end())
                continue;
            // A window with no close callback is counted as refused. Its id is remembered so it is
            // not offered again in this sweep.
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
