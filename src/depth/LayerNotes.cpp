/*
 * Converts the velocity-depth window's picks and layer notes to and from the text of the notes
 * file, and reads and writes that file in the program folder. toText and areEqualNmos both work on
 * the picks extended by one layer through getNmosPlusOne, so a list read back by fromText is
 * compared against that same extended shape. Notes are indexed from 1 in both directions: toText
 * pairs layer k with note k + 1, and fromText puts one empty note before the notes it reads.
 */
#include "LayerNotes.h"

#include "ClassFile.h"
#include "ModuleOrvaUtilities.h"
#include "ProgramFolder.h"
#include "Vb.h"

namespace LayerNotes {

namespace {
// Lines are written with this separator, and fromText splits only on this pair.
const QString kCrLf = QStringLiteral("\r\n");
const QString kSection = QStringLiteral("[NMO]");
} // namespace

QString fileName() {
    return QStringLiteral("LayerNote.ini");
}

QString cleanNote(const QString &note) {
    QString out = note;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

// Example: picks at 0.1 s with 1500 and 0.3 s with 1800, with time 1.0, give three entries, the
// last at 1.0 with velocity 1800.
Picks getNmosPlusOne(const Picks &nmos, double time) {
    Picks out = nmos;
    ClassNormalMoveOut extra;
    extra.initialize(time, nmos.empty() ? 0.0 : nmos.back().velocity());
    out.push_back(extra);
    return out;
}

QString toText(const Picks &nmos, double samplingTimeLen, const std::vector<QString> &notes) {
    QString text = QStringLiteral("Version=1") + kCrLf;
    const Picks layers = getNmosPlusOne(nmos, samplingTimeLen);
    for (size_t k = 0; k < layers.size(); ++k) {
        const size_t index = k + 1;
        // Notes past the end of the vector are written empty, so n picks always give n + 1
        // sections whatever the notes' length.
        const QString note = index < notes.size() ? cleanNote(notes[index]) : QString();
        text += kSection + kCrLf + layers[k].toString() + QStringLiteral("Note=") + note + kCrLf;
    }
    return text;
}

Stored fromText(const QString &text) {
    Stored stored;
    struct Section {
        std::optional<QString> time0, velocity, note;
    };
    std::vector<Section> sections;
    for (const QString &rawLine : text.split(kCrLf)) {
        // Lines written elsewhere may end in a bare LF.
        const QString line = cleanNote(rawLine);
        // Each header opens a new section; lines before the first one, such as Version, are
        // skipped.
        if (line == kSection) {
            sections.emplace_back();
            continue;
        }
        if (sections.empty())
            continue;
        QString key, value;
        if (!ClassFile::stringa2vocevalore(line, key, value))
            continue;
        Section &s = sections.back();
        // Only the first occurrence of a key within a section counts; later duplicates are
        // ignored.
        if (key == QLatin1String("Time0") && !s.time0)
            s.time0 = value;
        else if (key == QLatin1String("Velocity") && !s.velocity)
            s.velocity = value;
        else if (key == QLatin1String("Note") && !s.note)
            s.note = value;
    }
    // Without sections the picks stay absent, so areEqualNmos then returns false.
    if (sections.empty()) {
        stored.notes.assign(1, QString());
        return stored;
    }
    stored.nmos.emplace();
    stored.notes.assign(1, QString());
    for (const Section &s : sections) {
        ClassNormalMoveOut pick;
        pick.initialize(Vb::val(s.time0.value_or(QString())), Vb::val(s.velocity.value_or(QString())));
        stored.nmos->push_back(pick);
        stored.notes.push_back(s.note.value_or(QString()));
    }
    return stored;
}

Stored loadDepthsNote() {
    ClassFile file;
    const QString path = file.getFullFileName(programFolder(), fileName());
    return fromText(file.readFile(path));
}

bool areEqualNmos(const Picks &nmos, double samplingTimeLen, const std::optional<Picks> &stored) {
    if (!stored)
        return false;
    const Picks mine = getNmosPlusOne(nmos, samplingTimeLen);
    if (mine.size() != stored->size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i].time0() != (*stored)[i].time0() || mine[i].velocity() != (*stored)[i].velocity())
            return false;
    return true;
}

bool areNotesChanged(const std::vector<QString> &before, const std::vector<QString> &now) {
    if (before.size() != now.size())
        return true;
    // Index 0 is skipped, matching the unused slot that toText and fromText keep.
    for (size_t i = 1; i < before.size(); ++i)
        if (before[i] != now[i])
            return true;
    return false;
}

bool saveNmos(const Picks &nmos, double samplingTimeLen, const std::vector<QString> &notes, int language) {
    ClassFile file;
    const QString path = file.getFullFileName(programFolder(), fileName());
    if (file.writeFile(path, toText(nmos, samplingTimeLen, notes)))
        return true;
    ModuleOrva::showMessageErrorOfUnwritableFile(path, language);
    return false;
}

} // namespace LayerNotes
