#pragma once
// The three codings of a module's sample block, and the block header.

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

namespace SampleCoding {

enum class Kind {
    Bits16,      // firmware below 200: 2 bytes per sample
    Advanced16,  // firmware 200 to 299: 3 bytes per sample
    Compressed24 // firmware 300 and above: 1 to 4 bytes per sample
};

// The coding a module uses, from its firmware version value (e.g. 310 for "03.10").
Kind kindForVersion(int versionValue);

// Full scale of the signal a module of the kind records (32767 or 8388607).
int32_t fullScale(Kind kind);

// Largest value the coding itself can carry: 16 bits for 2 bytes, 24 bits otherwise.
int32_t codingLimit(Kind kind);

// Header: sampling rate and number of samples, 16 bits each, low byte first.
QByteArray header(int samplingRate, int numberOfSamples);

// One sample in the coding of the kind; values beyond the coding are clipped.
void appendSample(QByteArray &out, Kind kind, int32_t value);

// The whole block: header then every sample.
QByteArray block(Kind kind, int samplingRate, std::span<const int32_t> samples);

// Reads a block back (used by the tests): returns false when it is malformed.
bool decode(Kind kind, const QByteArray &block, int &samplingRate, std::vector<int32_t> &samples);

} // namespace SampleCoding
