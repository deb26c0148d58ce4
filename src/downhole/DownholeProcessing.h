#pragma once
// The wizard's processing: the survey's shot recordings become four result
// recordings in its folder, one trace per recording ordered by depth:
//  - the vertical result (fileNameV): channel 1 of every P recording;
//  - "DownholeLeft.orv" and "DownholeRight.orv": the chosen horizontal
//    channel of every left and right S recording;
//  - the horizontal result (fileNameH): left minus right, sample by sample,
//    or (overlap) the two traces of each channel interleaved, left first.
// Then the processing choice, the done flag and the two names are written
// into the survey file, read again first.
//
// A fault (a source that cannot be read, is shorter than its header says or
// is overlapped, a horizontal channel beyond its recording's channels, a rate
// or sample count unlike the list's first recording, a write refused) leaves
// that result unwritten and is named in the message; the horizontal result is
// built only from left and right files built in this same run with equal
// channel and sample counts.

#include "DownholeSurvey.h"

#include <QString>
#include <QStringList>

namespace DownholeProcessing {

inline const QString kLeftName = QStringLiteral("DownholeLeft.orv");
inline const QString kRightName = QStringLiteral("DownholeRight.orv");

struct Outcome {
    // Nothing was tried: a result name refused, nothing to process, the
    // survey file gone. Nothing was written.
    bool refused = false;
    bool done = false;
    // One line per fault, naming the file.
    QStringList faults;
};

// Builds the results of `survey` and saves it with elaborationDone set to the
// outcome. Says "Done." or "Fault." (with the faults) in a box; a refusal says
// why. On return `survey` holds the list and folder read back from its file.
Outcome createFiles(DownholeSurvey &survey, int language);

} // namespace DownholeProcessing
