#pragma once
// The layer notes of the velocity-depth windows, kept between openings in
// "LayerNote.ini" in the program folder. The file holds one list of layers at a
// time (the picks of the last window that closed with changed notes, then the
// layer below the last pick) and a note per layer:
//
//   Version=1
//   [NMO]            one section per layer
//   Time0= .125      plain number text, as ClassNormalMoveOut::toString
//   Velocity= 1600
//   Note=clay        written and read unchanged (no "^" for ",")
//
// A note never holds CR or LF: they are dropped when a note is typed or read,
// so that no note can add sections or keys of its own.

#include "ClassNormalMoveOut.h"

#include <QString>
#include <optional>
#include <vector>

namespace LayerNotes {

using Picks = std::vector<ClassNormalMoveOut>;

struct Stored {
    std::optional<Picks> nmos;  // absent when the file holds no "[NMO]" line
    std::vector<QString> notes; // index 0 unused; 0..n, or the single empty element
};

QString fileName();
// The note without its CR and LF characters.
QString cleanNote(const QString &note);

// The text of the file for the picks extended by the layer below the last one.
QString toText(const Picks &nmos, double samplingTimeLen, const std::vector<QString> &notes);
// Reads the text of the file: the first "Time0", "Velocity" and "Note" of each
// section (keys matched exactly, numbers by the leading-number reader).
Stored fromText(const QString &text);

// The stored list in the program folder; a missing file reads as empty.
Stored loadDepthsNote();
// The same picks followed by a pick at `time` with the last pick's velocity (0
// without picks).
Picks getNmosPlusOne(const Picks &nmos, double time);
// True when the picks plus the layer below them equal the stored list exactly.
bool areEqualNmos(const Picks &nmos, double samplingTimeLen, const std::optional<Picks> &stored);
// True when the upper bounds differ or any element from 1 on differs.
bool areNotesChanged(const std::vector<QString> &before, const std::vector<QString> &now);
// Replaces the file whole through the safe write. On failure the old file stays
// and the file-error box names the path; returns false.
bool saveNmos(const Picks &nmos, double samplingTimeLen, const std::vector<QString> &notes, int language);

} // namespace LayerNotes
