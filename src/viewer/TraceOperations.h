#pragma once
// The changes the viewer's trace commands make to a recording, apart from any
// window: picks, offsets, inversion, and the channel mask of the QV check.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class ClassFileOrvano;

namespace TraceOperations {

// The sample a pick at `fraction` (0..1) of the shown time window stands for:
// floor(N x fraction) on the whole recording, first + floor((last - first) x
// fraction) in a time window first..last (pointZoom2 -1: no window). The end
// of the axis gives one past the last sample.
int32_t pickSample(int32_t numeroCampioni, int32_t pointZoom1, int32_t pointZoom2, double fraction);
// A pick as the recording keeps it: the sample's digits after one blank.
QString pickText(int32_t sample);
// An offset as the recording keeps it: "." decimal point, no zero before the
// point, no leading blank (123.4, -5.6, .5).
QString offsetText(double value);

// What inverting a channel changed, to put it back when the file cannot be written.
struct Inversion {
    int16_t channel = 0;
    QString flag;
    QString offset;
};
// Flips the channel's flag ("Si" <-> "No", any other text stays), negates a
// non-empty offset and every held sample of the channel (both traces of an
// overlapped recording). A sample that has no negative in 32 bits is a
// run-time overflow, raised before anything changes.
Inversion invertChannel(ClassFileOrvano &recording, int16_t channel);
// Puts back what invertChannel changed.
void undoInversion(ClassFileOrvano &recording, const Inversion &inversion);

// The channels taken into the QV check (entries 0..n): the default mask (every
// channel but 2 and 3) or, when the opener gives channels, only those of them
// in 1..n.
std::vector<bool> qvChannelMask(int16_t numberOfChannels, const std::optional<std::vector<int>> &channels);

} // namespace TraceOperations
