/*
 * Turns a module's samples into the bytes of its sample block and reads such a block back. The
 * firmware version value picks one of three codings. header() writes the 4-byte rate and count,
 * appendSample() clips each value to the coding's range and appends it, and block() chains the
 * two. decode() reverses block() for a given coding and rejects sizes or counts that do not match.
 */
#include "SampleCoding.h"

#include <algorithm>

namespace SampleCoding {

Kind kindForVersion(int versionValue) {
    // Example: 150 gives Bits16, 220 gives Advanced16, and 310 or anything above 299 gives
    // Compressed24.
    if (versionValue < 200)
        return Kind::Bits16;
    if (versionValue < 300)
        return Kind::Advanced16;
    return Kind::Compressed24;
}

int32_t fullScale(Kind kind) {
    return kind == Kind::Compressed24 ? 8388607 : 32767;
}

int32_t codingLimit(Kind kind) {
    return kind == Kind::Bits16 ? 32767 : 8388607;
}

QByteArray header(int samplingRate, int numberOfSamples) {
    QByteArray out;
    // Each value keeps only its low 16 bits, low byte first; e.g. a rate of 1000 gives 0xE8 then
    // 0x03.
    out.append(char(samplingRate & 0xFF));
    out.append(char((samplingRate >> 8) & 0xFF));
    out.append(char(numberOfSamples & 0xFF));
    out.append(char((numberOfSamples >> 8) & 0xFF));
    return out;
}

static void appendCompressed(QByteArray &out, int32_t value) {
    // Each byte carries 7 bits, most significant group first; bit 7 marks the last byte.
    // One to three bytes hold 7-, 14- and 21-bit two's complement numbers; four bytes hold 24 bits.
    int groups = 4;
    // Picks the fewest 7-bit groups whose two's complement range holds the value; e.g. 100 lies
    // outside -64..63 but inside the 14-bit range, so it takes two groups.
    if (value >= -64 && value <= 63)
        groups = 1;
    else if (value >= -8192 && value <= 8191)
        groups = 2;
    else if (value >= -1048576 && value <= 1048575)
        groups = 3;
    // Keeps the low 7*groups bits of the two's complement form, or 24 bits for four groups. For
    // example, 100 in two groups gives 0x00 then 0x64|0x80 = 0xE4, and -1 in one group gives 0xFF.
    const uint32_t bits = uint32_t(value) & ((groups == 4) ? 0xFFFFFFu : ((1u << (7 * groups)) - 1));
    for (int g = groups - 1; g >= 0; --g) {
        uint8_t b = uint8_t((bits >> (7 * g)) & 0x7F);
        if (g == 0)
            b |= 0x80;
        out.append(char(b));
    }
}

void appendSample(QByteArray &out, Kind kind, int32_t value) {
    const int32_t top = codingLimit(kind);
    // Clipping first keeps the bytes written within the coding: Bits16 values land in
    // -32768..32767 and the others in the 24-bit range.
    value = std::clamp(value, -top - 1, top);
    switch (kind) {
    case Kind::Bits16:
        out.append(char(value & 0xFF));
        out.append(char((value >> 8) & 0xFF));
        break;
    case Kind::Advanced16:
        out.append(char(value & 0xFF));
        out.append(char((value >> 8) & 0xFF));
        out.append(char((value >> 16) & 0xFF));
        break;
    case Kind::Compressed24:
        appendCompressed(out, value);
        break;
    }
}

QByteArray block(Kind kind, int samplingRate, std::span<const int32_t> samples) {
    QByteArray out = header(samplingRate, int(samples.size()));
    out.reserve(4 + int(samples.size()) * 3);
    for (int32_t v : samples)
        appendSample(out, kind, v);
    return out;
}

bool decode(Kind kind, const QByteArray &data, int &samplingRate, std::vector<int32_t> &samples) {
    samples.clear();
    if (data.size() < 4)
        return false;
    const auto byte = [&](int i) { return int(uint8_t(data[i])); };
    samplingRate = byte(0) | (byte(1) << 8);
    const int count = byte(2) | (byte(3) << 8);
    int pos = 4;
    if (kind == Kind::Bits16 || kind == Kind::Advanced16) {
        const int width = kind == Kind::Bits16 ? 2 : 3;
        // The size must match the header's count exactly; extra or missing bytes make the block
        // malformed.
        if (data.size() != 4 + count * width)
            return false;
        for (int k = 0; k < count; ++k, pos += width) {
            int32_t v = byte(pos) | (byte(pos + 1) << 8);
            if (width == 2) {
                if (v > 32767)
                    v -= 65536;
            } else {
                v |= byte(pos + 2) << 16;
                if (v > 8388607)
                    v -= 16777216;
            }
            samples.push_back(v);
        }
        return true;
    }
    int groupLength = 0;
    uint32_t acc = 0;
    uint8_t first = 0;
    for (; pos < data.size(); ++pos) {
        const uint8_t b = uint8_t(data[pos]);
        if (groupLength == 0)
            first = b & 0x7F;
        acc = (acc << 7) | (b & 0x7F);
        ++groupLength;
        if (groupLength > 4)
            return false;
        if (b & 0x80) {
            int32_t v = int32_t(acc);
            if (groupLength < 4) {
                // For one to three groups the sign is bit 6 of the leading group (a lone 0xFF
                // gives 127 - 128 = -1); for four groups the 24-bit sign sits at bit 2 of the
                // leading group.
                if (first & 0x40)
                    v -= int32_t(1u << (7 * groupLength));
            } else if (first & 0x04) {
                v -= 16777216;
            }
            samples.push_back(v);
            groupLength = 0;
            acc = 0;
        }
    }
    // A sample left unfinished at the end, or a count other than the header's, makes the block
    // malformed.
    return groupLength == 0 && int(samples.size()) == count;
}

} // namespace SampleCoding
