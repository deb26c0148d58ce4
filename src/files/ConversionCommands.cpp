/*
 * Runs the Convert menu commands. An export passes each path to its format's converter, ORs the
 * returned flags and shows that format's single result box for the batch. The SEG-2 import
 * proposes an .orv name, asks where to save and converts only when a target was chosen.
 */
#include "ConversionCommands.h"

#include "DialogService.h"
#include "FileManagementSettings.h"
#include "ModuleConversion.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleStrings.h"

namespace ConversionCommands {

namespace {
const QString kObject = QStringLiteral("Form - FormFileManagement");
}

int16_t exportRecordings(Format format, const QStringList &recordingPaths, int16_t language) {
    ModuleError::Trace trace(kObject, QStringLiteral("exportRecordings"));
    if (recordingPaths.isEmpty()) {
        Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("No file selected."),
                                                  QStringLiteral("Nessun file selezionato"), language),
                        Dialogs::vbExclamation);
        return -1;
    }
    // The settings are read once before the loop; only the SEG-2 and SEG-Y conversions use their
    // configured extensions.
    const FileManagementSettings::Values &settings = FileManagementSettings::values();
    // The flags of every recording are ORed, so a bit set by any one conversion reaches the result
    // box even if the others succeeded.
    int16_t flags = 0;
    for (const QString &path : recordingPaths) {
        switch (format) {
        case Format::Csv:
            flags |= ModuleConversion::ConversioneToCsv(path, language, true);
            break;
        case Format::Saf:
            flags |= ModuleConversion::convertToSaf(path, true, language, true);
            break;
        case Format::Seg2:
            flags |= ModuleConversion::convertToSeg2(path, settings.seg2Extension, true, language);
            break;
        case Format::Segy:
            flags |= ModuleConversion::convertToSegy(path, settings.segyExtension, true, language);
            break;
        }
    }
    // The result box is shown once, after every path has been converted, rather than per file.
    switch (format) {
    case Format::Csv:
        ModuleConversion::visualizzaRisultatoConversioneOrv2Csv(flags, language);
        break;
    case Format::Saf:
        ModuleConversion::visualizzaRisultatoConversioneOrv2Saf(flags, language);
        break;
    case Format::Seg2:
        ModuleConversion::visualizzaRisultatoConversioneOrv2Seg2(flags, language);
        break;
    case Format::Segy:
        ModuleConversion::visualizzaRisultatoConversioneOrv2Segy(flags, language);
        break;
    }
    // The caller gets the same ORed flags the result box was given.
    return flags;
}

QString importFromSeg2(const QString &seg2, int16_t language) {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuImportFromSeg2_Click"));
    // With no SEG-2 path there is no save dialog and the result is empty text.
    if (seg2.isEmpty())
        return QString();
    // The proposed name keeps the SEG-2 name with .orv in place of its extension.
    const QString proposed = ModuleConversion::getFileNameWithoutExtension(seg2) + QStringLiteral(".orv");
    const QString target = ModuleFormSave::selectFileNameToSave(
        proposed, QStringLiteral("*.orv"), QStringLiteral(".orv"), false, language, true);
    // An empty target means the save dialog was cancelled, so nothing is converted.
    if (target.isEmpty())
        return QString();
    // The target is returned only when convertFromSeg2 reports success; otherwise the result is
    // empty text.
    return ModuleConversion::convertFromSeg2(seg2, target, language) ? target : QString();
}

} // namespace ConversionCommands
