#pragma once
// The CMP side of a reflection survey: the CMP points of the shot recordings,
// their order and fold, the test that keeps a survey's recordings alike, and the
// writer of the CMP gather recordings.
//
// Midpoints are taken to the thousandth of a metre (the precision of a gather's
// file name), so that midpoints that differ only in the last bit of their
// binary value (1025.1 with 965.1 against 1022.6 with 967.6) are one CMP.

#include "ClassCmpPoint.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class ClassElaborationProgress;
class classReflection;

namespace ModuleReflection {

// The midpoint of a shot and a receiver as the points hold it.
double midpoint(double shotX, double receiverX);
// A coordinate taken to the grid the midpoints lie on (the thousandth of a metre).
double onMidpointGrid(double x);

// Adds the traces of one shot recording (its header only) to the points: every
// channel, enabled or not, joins the point of its (midpoint, shot X, receiver X)
// or starts a new one at the end. `position` counts the recording from 1. A
// recording whose header cannot be read adds nothing.
void findCmpPoints3(const QString &fileName, int position, CmpPoints &points);
// The points of every recording named, sorted (sortCmpPoints2).
CmpPoints getCmps2(const QStringList &names, ClassElaborationProgress *progress);
// By midpoint, then by receiver X, in the order the survey's exchange sort
// gives (points of equal midpoint and equal receiver X change places whenever
// they meet).
void sortCmpPoints2(CmpPoints &points);
// The exchange sort itself: the order sortCmpPoints2 must give.
void exchangeSortCmpPoints(CmpPoints &points);

// One row per distinct midpoint of the sorted points: its plain number text and
// the number of points at it (the fold, as plain number text).
struct FoldRow {
    double coordinate = 0;
    QString coordinateText;
    QString foldText;
    int fold = 0;
};
std::vector<FoldRow> getCmpsFold(const CmpPoints &points);

// True when the survey has no shot yet, or its first shot's header reads and
// has this sampling rate and number of samples.
bool areCompatibleToReflectSettings(int32_t sps, int32_t numberOfSamples, const classReflection &survey);
// The check of a survey's shots before gathering: every shot is read whole
// (header and samples); those that cannot be (missing, damaged, cut short)
// are unreadable, and those that differ from the first readable one in
// sampling rate or number of samples are unlike. A name given several times
// is listed once.
struct ShotCheck {
    QStringList unreadable;
    QStringList unlike;
};
ShotCheck checkShots(const QStringList &names);

// "CMPStacking_" + the midpoint as "000.000" + ".orv".
QString gatherFileName(double coordinate);

// What the gather writer did.
struct GatherResult {
    QStringList names;      // the gathers made (written, when asked), in midpoint order
    QStringList duplicates; // gathers whose name an earlier gather of the run had: not written
    QStringList failed;     // gathers that could not be written (reported by the write itself)
    QStringList tooLarge;   // gathers of more traces than one recording can describe: not made
};
// Writes one gather per midpoint of the (sorted) points into the folder of its
// first point's recording. Channel ch of a gather is the ch-th point of its
// midpoint: the channel fields of the point's first trace, its receiver's
// shot as the channel's shot, and the mean of its traces (64-bit sum, halves to
// even, kept within 32 bits), each trace negated when the receiver lies at or
// before the midpoint (the channel's inverted flag then toggles). Only the
// channels the points use are read. With write false nothing reaches the disk
// and the names are still given.
GatherResult createCMPWaveform3(const QStringList &recordings, const CmpPoints &points, bool write,
                                ClassElaborationProgress *progress);

} // namespace ModuleReflection
