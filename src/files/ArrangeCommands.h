#pragma once
// The Arrange menu of the file-management window: new recordings built from the
// selected ones.
//  - downhole pair: two recordings of the same shape become their difference
//    (invert and sum) or one overlapped recording;
//  - interlace: the channels of two recordings alternate;
//  - walkaway: the channels of one recording, then those of the other;
//  - downhole arrangement: one recording per channel, holding that channel of
//    every selected recording (one per depth);
//  - concatenation in time, with or without detrending.
//
// Every command takes the full paths of the selected entries in list order, the
// window's folder (where the results go) and the language, tells the user what
// happened, and returns the file names (without folder) of the recordings it
// wrote, in the order the list selects them; nothing is written when a check
// fails, a source cannot be read or the user cancels.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace ArrangeCommands {

// The answer of the merge-order preview: the chosen order ("0" CR LF "1", "1"
// CR LF "0", or empty for Cancel) and whether the coordinates are recomputed.
struct MergeOrder {
    QString ordineFile;
    bool ricalcolaCoordinate = false;
};
// Shows the merge-order preview: the layout ("6" interlace, "5" walkaway), the
// full names of the two recordings in list order and the channel count of the
// result.
using MergeOrderDialog = std::function<MergeOrder(const QString &tipo, const QString &file1,
                                                  const QString &file2, int16_t channels, int16_t language)>;

// The largest channel count of an interlaced recording.
constexpr int kMaxInterlacedChannels = 255;

enum class PairOperation { InvertAndSum, Overlap };
QStringList downholePair(PairOperation operation, const QStringList &selected, const QString &folder,
                         int16_t language);

QStringList interlace(const QStringList &selected, const QString &folder, int16_t language,
                      const MergeOrderDialog &preview);
QStringList walkaway(const QStringList &selected, const QString &folder, int16_t language,
                     const MergeOrderDialog &preview);

// Down/Top walks the list from its last entry up, Top/Down from its first down.
enum class DownholeMode { DownTop = 1, TopDown = 2 };
QStringList downholeArrangement(DownholeMode mode, const QStringList &selected, const QString &folder,
                                int16_t language);

// Concatenation in time (the joining, its checks and its messages belong to
// the processing operation).
QStringList concat(const QStringList &selected, const QString &folder, int16_t language, bool detrend);

// The order read from the preview's answer: the index of the recording placed
// first and of the one placed second; empty for any answer but the two orders.
std::vector<int> parseOrder(const QString &ordineFile);

// Recomputed coordinates, one coordinate (X, Y or Z) of every output channel
// (index 0 is channel 1), as texts.
// Interlace: every even channel halfway between its odd neighbours; the last
// one the step of the pair before it beyond the last odd channel.
QStringList interlacedCoordinates(const QStringList &values);
// Walkaway: the channels after the first `firstCount` continue the line of the
// first ones at their mean spacing (step 0 for a single first channel).
QStringList walkawayCoordinates(const QStringList &values, int firstCount);

} // namespace ArrangeCommands
