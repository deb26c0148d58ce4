#pragma once
// Pick lists: ordered insertion of a pick, and the program-wide pick file
// "NMOs.ini" in the program folder that the Store and Recall commands share.
//
// A list is ordered by time0, then velocity; positions count from 1.

#include "ClassNormalMoveOut.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace ModuleNormalMoveOut {

// Inserts the pick after every pick of lower time0, or of equal time0 and a
// velocity not above it (so an equal pick lands after its twins). Returns its
// position from 1, or -1 with the list unchanged for a time0 outside 0..limit
// (both ends allowed). The velocity is not checked.
int addNmo(double time0, double velocity, std::vector<ClassNormalMoveOut> &list, double limit);

// "Version=1", then per pick "[NMO]" and its two lines, every line ended by CR LF.
QString nmosText(const std::vector<ClassNormalMoveOut> &list);
// The picks of a file text, in file order: one per line that is exactly "[NMO]",
// its values from the first "Time0=" and "Velocity=" lines before the next
// group (0 when missing or not a number).
std::vector<ClassNormalMoveOut> nmosFromText(const QString &text);

// The full path of "NMOs.ini".
QString nmosFileName();
// Replaces the file whole (written aside, then renamed); false when it could not
// be written, the earlier file left as it was.
bool saveNmos(const std::vector<ClassNormalMoveOut> &list);
// The stored picks; a missing or unreadable file gives none.
std::vector<ClassNormalMoveOut> loadNmos();

} // namespace ModuleNormalMoveOut
