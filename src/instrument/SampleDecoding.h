#pragma once
// The sample block of a download: a 4-byte header (sampling rate and number of
// samples, 16 bits each, low byte first) followed by the samples in one of three
// codings chosen by the module's firmware: 2 bytes, 3 bytes ("advanced" 16-bit
// modules and 24-bit samples sent uncompressed), or compressed groups of 1 to 4
// bytes holding 7 bits each, the last byte of a group marked by bit 7.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace SampleDecoding {

// Header fields of a block (missing bytes read as 0).
int32_t headerRate(const QByteArray &block);
int32_t headerLength(const QByteArray &block);

// Values counted the way the compressed wait counts them: one per header byte
// (the first four bytes), then one per byte with bit 7 set.
int32_t countCompressedValues(const QByteArray &block);
// Counts the values of `bytes` appended to a block that already had `previousSize`
// bytes (the incremental form of the count above).
int32_t countCompressedValues(const char *bytes, qsizetype size, qsizetype previousSize);

// Pads a short block: one more pad byte than are missing (0x00, or 0x80 for a
// compressed block, where each pad byte is a complete group of value 0).
void padShortBlock(QByteArray &block, int32_t expected, int32_t received, bool compressed);

// A short block still counts as a partial download when fewer than one thousandth
// of the expected bytes (values) are missing.
bool isPartial(int32_t expected, int32_t received);

// Decodes the block into answer[1..numberOfSamples]; answer is resized to
// numberOfSamples + 1 and index 0 is 0. Samples the block does not reach stay 0.
// Compressed values beyond numberOfSamples are dropped; every value lands at its
// own index.
void decode(const QByteArray &block, int bytesForSample, bool compressed, int32_t numberOfSamples,
            std::vector<int32_t> &answer);

// One compressed group (1 to 4 bytes, bit 7 already removed) to its value.
int32_t compressedValue(const uint8_t *group, int count);

} // namespace SampleDecoding
