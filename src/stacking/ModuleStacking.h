#pragma once
// The stacking of the recordings in a stacking list, and the rule that decides
// whether a recording may join the list.

#include "classFileToStacking.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ClassFileOrvano;

// The recordings to stack, in the order added.
using StackingFilesList = std::vector<std::unique_ptr<classFileToStacking>>;

namespace ModuleStacking {

// True for an empty list; otherwise true only when the header of the list's
// first recording can be read now and has this sampling rate, sample count (not
// doubled for an overlapped recording) and channel count.
bool areCompatibleToStackSettings(int32_t sps, int32_t numberOfSamples, int16_t numberOfChannels,
                                  const StackingFilesList &list);

// The stack's own test for one recording, as the stacking applies it to every
// file: its header reads, its file holds every sample the header states, and,
// when the list is not empty, it has the first listed recording's sampling rate,
// sample count, channel count and kind (overlapped or not). `readable` tells the
// first two apart from a mismatch of shape.
bool canBeStacked(const QString &fileName, const StackingFilesList &list, bool &readable);

// A new recording whose every sample is the sum (average: the floor of the mean)
// of that sample over the listed recordings that use the channel; 0 where none
// does. Its header is the first stacked recording's, with the channel offsets
// removed and the pretrigger kept only when every stacked recording has the same
// numeric pretrigger. The record type is not changed.
//
// Every file is read again. A file that cannot be read, is shorter than its
// header says, or no longer has the first one's shape is named in a box and
// left out. Null for an empty list, when no file could be read, and for a sum
// beyond the range of 32-bit samples (said in a box: nothing is wrapped).
std::unique_ptr<ClassFileOrvano> Stacking(const StackingFilesList &list, bool isAverage, int language);

// "The settings are not compatible." in a box titled "Stacking".
void showMessageNoCompatibility(int language);

} // namespace ModuleStacking
