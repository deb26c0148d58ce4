#pragma once
// Stacking of recording files: per channel and per sample, the sum or the
// average of several recordings of the same shape, written as a new recording.

#include <QString>

namespace ModuleOrva {

// `fileNames`: the full names of the recordings, joined by CR LF. The result goes
// to `resultFileName`, or to an automatic name in `folder` when that is empty
// (no save dialog). Returns the result's name without its folder, or the empty
// text when nothing was written: an empty list, recordings that differ in
// sampling rate, length, channel count or enabled channels, a recording that
// cannot be read, a sum beyond the range of 32-bit samples, or a failed save.
// Each of those but the empty list is explained to the user in a box.
QString Stacking(const QString &fileNames, const QString &folder, bool isAverage,
                 const QString &resultFileName, int language);

} // namespace ModuleOrva
