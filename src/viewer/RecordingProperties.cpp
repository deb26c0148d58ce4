/*
 * Applies the edits of the header set-up dialog to a recording. editProperties gives the editor a
 * copy holding the recording's header. The editor returns a reassignment table indexed by old
 * channel number (entry 0 unused), holding each channel's new number or 0 to drop it. An identity
 * table updates the shown recording in place. Any other table builds a new recording with the
 * channels renumbered and writes it under a new "Reass " name, leaving the shown recording
 * untouched.
 */
#include "RecordingProperties.h"

#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "FormSetupHeader.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"

namespace RecordingProperties {

namespace {
const QString kObject = QStringLiteral("Module - RecordingProperties");
}

HeaderEditor setupHeaderEditor(QWidget *parent) {
    return [parent](ClassFileOrvano &editCopy, int language) {
        FormSetupHeader editor(parent);
        editor.setFileOrvano(&editCopy);
        editor.initialize(static_cast<int16_t>(language));
        // The table is read below however the dialog was closed.
        editor.exec();
        // Entry 0 stays 0; entries 1..n hold the new number the dialog gives each channel.
        Reassignment table(static_cast<size_t>(editCopy.numerocanali()) + 1, 0);
        for (int c = 1; c <= editCopy.numerocanali(); ++c)
            table[static_cast<size_t>(c)] = editor.Riassegnamento(c);
        return table;
    };
}

bool isReassignment(const Reassignment &table) {
    // Entry 0 is skipped. Any other entry that differs from its index, including a 0, makes the
    // table a reassignment; a table with one entry or none is not one.
    for (size_t c = 1; c < table.size(); ++c)
        if (table[c] != static_cast<int>(c))
            return true;
    return false;
}

void applyHeaderEdits(const ClassFileOrvano &editCopy, ClassFileOrvano &recording) {
    ModuleError::Trace t(kObject, QStringLiteral("applyHeaderEdits"));
    recording.setData(editCopy.Data());
    recording.setOra(editCopy.ora());
    recording.setLabel(editCopy.Label());
    recording.setShotX(editCopy.shotX());
    recording.setShotY(editCopy.shotY());
    recording.setShotZ(editCopy.shotZ());
    recording.setNote(editCopy.note());
    // Only coordinates are taken per channel, for as many channels as the recording has.
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        recording.setCoordinataX(c, editCopy.CoordinataX(c));
        recording.setCoordinataY(c, editCopy.CoordinataY(c));
        recording.setCoordinataZ(c, editCopy.CoordinataZ(c));
    }
}

void buildReassignedRecording(const ClassFileOrvano &shown, const ClassFileOrvano &editCopy,
                              const Reassignment &table, ClassFileOrvano &target) {
    ModuleError::Trace t(kObject, QStringLiteral("buildReassignedRecording"));
    target.setHeader(shown.header());
    target.setData(editCopy.Data());
    target.setOra(editCopy.ora());
    target.setLabel(editCopy.Label());
    target.setShotX(editCopy.shotX());
    target.setShotY(editCopy.shotY());
    target.setShotZ(editCopy.shotZ());
    target.setNote(editCopy.note());
    const int16_t n = shown.numerocanali();
    int16_t kept = 0;
    // kept counts the channels with a new number and becomes the new channel count.
    for (int c = 1; c <= n; ++c)
        if (table.at(static_cast<size_t>(c)) != 0)
            ++kept;
    // Setting the count empties every per-channel value.
    target.setNumerocanali(kept);
    target.setTypeAsReassigned();
    // Per-channel settings come from the shown recording and coordinates from the edited copy;
    // both are read at old number c and written at new number k.
    for (int c = 1; c <= n; ++c) {
        const int16_t k = table[static_cast<size_t>(c)];
        if (k == 0)
            continue;
        target.setAbilitato(k, shown.abilitato(c));
        target.setDescrizione(k, shown.Descrizione(c));
        target.setGuadagno(k, shown.Guadagno(c));
        target.setIntervallo(k, shown.intervallo(c));
        target.setInvertito(k, shown.invertito(c));
        target.setPeak(k, shown.peak(c));
        target.setOffset(k, shown.offset(c));
        target.setCoordinataX(k, editCopy.CoordinataX(c));
        target.setCoordinataY(k, editCopy.CoordinataY(c));
        target.setCoordinataZ(k, editCopy.CoordinataZ(c));
    }
    target.inizializzaCampioni();
    // Each new channel k takes the samples of the lowest-numbered old channel mapped to it: with
    // table {0, 2, 1}, new 1 takes old 2 and new 2 takes old 1.
    for (int k = 1; k <= kept; ++k)
        for (int c = 1; c <= n; ++c)
            if (table[static_cast<size_t>(c)] == k) {
                const std::vector<int32_t> samples = shown.getChannelSamples(c);
                target.setChannelSamples(k, samples);
                break;
            }
}

Outcome editProperties(ClassFileOrvano &recording, int language, const HeaderEditor &editor,
                       const QDateTime &now) {
    ModuleError::Trace t(kObject, QStringLiteral("mnuSetupHeader_Click"));
    ClassFileOrvano editCopy;
    editCopy.setHeader(recording.header());
    const Reassignment table = editor(editCopy, language);
    if (!isReassignment(table)) {
        // Comparing the header text before and after tells whether the dialog changed anything.
        const QString before = recording.header();
        applyHeaderEdits(editCopy, recording);
        return {recording.header() == before ? Outcome::Unchanged : Outcome::Applied, {}};
    }

    ClassFileOrvano reassigned;
    buildReassignedRecording(recording, editCopy, table, reassigned);
    const QString name = ModuleFileOrvano::getFileNameToSave(
        reassigned.numerocanali(), QStringLiteral("Reass "), reassigned.sps(), reassigned.getTimeLen(),
        ClassFile().extractFolderFromFullFileName(recording.Nome()), true, static_cast<int16_t>(language),
        now);
    // A cancelled name gives the default outcome and no file.
    if (name.isEmpty())
        return {};
    reassigned.setNome(name);
    // The file is created and then written; a failure of either step is reported and gives the
    // default outcome.
    if (!reassigned.crea() || !reassigned.Scrivi()) {
        ModuleFileOrvano::showWriteFailure(reassigned, language);
        return {};
    }
    return {Outcome::Reassigned, name};
}

} // namespace RecordingProperties
