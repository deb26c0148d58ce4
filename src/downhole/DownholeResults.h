#pragma once
// The result recordings of a classic downhole survey, all written under the
// user's base name and a six-character prefix (creaNomeNuovoFileDownhole):
//  - the trace recordings "DH P  ", "DH D  " and "DH S  ": one trace per shot,
//    the given channel of each shot recording, shallowest first, with that
//    channel's values (enabled flag, gain, description, pick, coordinates), the
//    header of the shallowest shot, no pretrigger and the downhole record type;
//  - "DH_El ": S-right minus S-left, sample by sample, never wrapped;
//  - "Overl ": the two traces of every channel interleaved (first on the even
//    positions), record type overlapped.
//
// gatherTraces is the one gathering routine of the downhole tools: it reads
// only the header and the needed channel of each source, so two hundred shots
// of many channels are gathered without holding any of them whole.
//
// Nothing is written from a source that cannot be read, is shorter than its
// header says, is itself overlapped or lacks the channel asked for: the
// builder says so and gives back empty text. A fault that a builder does not
// say in a box of its own (a file that cannot be written, a difference beyond
// 32 bits) becomes one line of the caller's list of faults, worded as the
// wizard's processing words them; the run then ends with showOutcome.

#include "ClassicSurvey.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class ClassFileOrvano;

namespace DownholeResults {

inline const QString kPrefixP = QStringLiteral("DH P  ");
inline const QString kPrefixRight = QStringLiteral("DH D  ");
inline const QString kPrefixLeft = QStringLiteral("DH S  ");
inline const QString kPrefixInvertAndSum = QStringLiteral("DH_El ");
inline const QString kPrefixOverlap = QStringLiteral("Overl ");

// The base name without its extension, "_", the prefix and ".orv".
QString creaNomeNuovoFileDownhole(const QString &baseName, const QString &prefix);

enum class GatherOutcome { gathered, nothingToGather, unreadableSource, channelMissing, tooManyTraces };
struct GatherFault {
    QString fileName;
    int channel = 0;
};

// Fills `result` (header, per-channel values and samples; not its name, type
// or label) with item i's channel as channel i + 1, items taken in the order
// given. `fault` names the source that stopped the gathering. More items than
// one recording can describe give tooManyTraces before any source is read.
GatherOutcome gatherTraces(const std::vector<ProcessingItem> &items, ClassFileOrvano &result,
                           GatherFault &fault);

// The trace recording of one shot type (type code 0 P, 1 S-right, -1 S-left):
// the items sorted by depth, gathered and written. Returns the full name
// written, or empty text after a message (nothing enabled, a faulty source) or
// with a line in `faults` (the file cannot be written). Without a list of
// faults, that line is said at once in the box of showOutcome.
QString elaborazione_DownHole(std::vector<ProcessingItem> items, const QDateTime &date, const QString &prefix,
                              int typeCode, const QString &baseName, int language,
                              QStringList *faults = nullptr);

// The combined shear recordings of two trace recordings of one shape (the
// S-right recording first). Empty text after the incompatibility message when
// they differ in sampling rate, length, channels or enabled channels, or after
// the read-error message. A difference beyond 32 bits (invert and sum) and a
// file that cannot be written are lines in `faults`, as for
// elaborazione_DownHole. Nothing is written after any of them.
QString ElaborazioneInverteSomma(const QString &first, const QString &second, const QString &baseName,
                                 const QDateTime &date, int language, QStringList *faults = nullptr);
QString ElaborazioneSovrappone(const QString &first, const QString &second, const QString &baseName,
                               const QDateTime &date, int language, QStringList *faults = nullptr);

// The fault lines of both downhole processings, each naming the result's file.
QString faultCannotBeWritten(const QString &path, int language);
QString faultDifferenceBeyond32Bits(const QString &path, int language);
QString faultLeftOrRightHasAFault(const QString &path, int language);

// How a processing run ends: "Done." when every result asked for was written;
// otherwise "Fault." with one fault a line, in one critical box titled
// "DownHole". Nothing when the run failed but every fault was said already.
void showOutcome(bool done, const QStringList &faults, int language);

// "Error on reading of a or more file/s." under "DownHole processing not possible.".
void showReadError(int language);

} // namespace DownholeResults
