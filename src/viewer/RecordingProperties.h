#pragma once
// The viewer's "Properties": the header editor works on a header-only copy of
// the shown recording. When every channel keeps its number, the edited date,
// time, label, note, shot and coordinates go into the shown recording (in
// memory; it then counts as changed). When a channel is renumbered or removed,
// the shown recording stays as it is and a new "Reassigned" recording with the
// kept channels in their new order is written beside it, for the viewer to open
// in its place.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class ClassFileOrvano;
class QWidget;

namespace RecordingProperties {

// Entry c (1..N) is the new number of channel c, 0 for a removed one.
using Reassignment = std::vector<int16_t>;

// Shows the editor on the copy and gives back its table (the identity after Cancel).
using HeaderEditor = std::function<Reassignment(ClassFileOrvano &editCopy, int language)>;
// FormSetupHeader, modal over `parent`.
HeaderEditor setupHeaderEditor(QWidget *parent);

bool isReassignment(const Reassignment &table);
// Date, time, label, note, shot and every channel's coordinates of the copy.
void applyHeaderEdits(const ClassFileOrvano &editCopy, ClassFileOrvano &recording);
// The reassigned recording: the shown header with the copy's edits, the kept
// channels in their new order with their values as the window holds them and
// the coordinates as edited, and their samples. Delays and channel shot
// positions are left empty.
void buildReassignedRecording(const ClassFileOrvano &shown, const ClassFileOrvano &editCopy,
                              const Reassignment &table, ClassFileOrvano &target);

struct Outcome {
    enum Kind { Unchanged, Applied, Reassigned } kind = Unchanged;
    QString fileName; // the new recording of a reassignment
};
// The whole command on the shown recording (its file name gives the folder of
// a new recording). Reassigned only when the new file was written; a cancelled
// name or a failed write (reported) leaves everything as it was.
Outcome editProperties(ClassFileOrvano &recording, int language, const HeaderEditor &editor,
                       const QDateTime &now = QDateTime::currentDateTime());

} // namespace RecordingProperties
