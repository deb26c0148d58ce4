#pragma once
// The three codings of a module's sample block, and the block header.

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

namespace SampleCoding {

enum class Kind {
    Bits16,         // firmware below 200: 2 bytes per sample
    Advanced16,     // firmware 200 to 299: 3 bytes per sample
    Compressed24    // firmware 300 and above: 1 to 4 bytes per sample
};

// The coding a module uses, from its firmware version value (e.g. 310 for "03.10").
Kind kindForVersion(int versionValue);

// Largest magnitude a sample of the kind can hold (32767 or 8388607).
int32_t fullScale(Kind kind);

// Header: sampling rate and number of samples, 16 bits each, low byte first.
QByteArray header(int samplingRate, int numberOfSamples);

// One sample in the coding of the kind; values are clipped to the kind's range.
void appendSample(QByteArray &out, Kind kind, int32_t value);

// The whole block: header then every sample.
QByteArray block(Kind kind, int samplingRate, std::span<const int32_t> samples);

// Reads a block back (used by the tests): returns false when it is malformed.
bool decode(Kind kind, const QByteArray &block, int &samplingRate, std::vector<int32_t> &samples);

} // namespace SampleCoding
