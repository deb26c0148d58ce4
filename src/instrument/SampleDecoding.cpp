/*
 * Decodes download sample blocks. The header readers take two little-endian 16-bit fields, and the
 * counting, padding and partial tests serve a short block. decode turns the bytes after the 4-byte
 * header into a 1-based array of signed samples. Reads past the end yield 0, so a short block
 * decodes with zeros.
 */
#include "SampleDecoding.h"

#include <cmath>

namespace SampleDecoding {

namespace {
inline int32_t byteAt(const QByteArray &b, qsizetype index) {
    return index < b.size() ? static_cast<uint8_t>(b.at(index)) : 0;
}
} // namespace

int32_t headerRate(const QByteArray &block) {
    // Low byte first: bytes 0x10 and 0x27 give 0x27 * 256 + 0x10 = 10000.
    return byteAt(block, 1) * 256 + byteAt(block, 0);
}
int32_t headerLength(const QByteArray &block) {
    return byteAt(block, 3) * 256 + byteAt(block, 2);
}

int32_t countCompressedValues(const char *bytes, qsizetype size, qsizetype previousSize) {
    int32_t count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Positions continue across calls: with previousSize 2, the first two new bytes are header
        // bytes 2 and 3 and count whatever their value.
        if (previousSize + i < 4)
            ++count;
        else if (static_cast<uint8_t>(bytes[i]) & 0x80)
            ++count;
    }
    return count;
}

int32_t countCompressedValues(const QByteArray &block) {
    return countCompressedValues(block.constData(), block.size(), 0);
}

void padShortBlock(QByteArray &block, int32_t expected, int32_t received, bool compressed) {
    const int64_t missing = static_cast<int64_t>(expected) - received;
    if (missing < 0)
        return;
    // Expected 100 and received 97 appends 4 bytes. Equal counts still append one byte, and more
    // received than expected appends none.
    block.append(static_cast<qsizetype>(missing + 1), compressed ? '\x80' : '\x00');
}

bool isPartial(int32_t expected, int32_t received) {
    const int64_t missing = static_cast<int64_t>(expected) - received;
    // Expected 10000 gives a limit of 10, so up to 9 missing is partial. Below 1000 expected, the
    // limit is 0.
    return static_cast<int64_t>(std::floor(expected * 0.001)) > missing;
}

int32_t compressedValue(const uint8_t *g, int count) {
    uint32_t v = 0;
    switch (count) {
    case 1:
        v = g[0];
        // For 1 to 3 bytes, bit 6 of the first byte is the sign: one byte 0x7F gives -1, while
        // 0x3F gives 63.
        if (g[0] & 0x40)
            v |= ~0x7Fu;
        break;
    case 2:
        v = g[0] * 128u + g[1];
        if (g[0] & 0x40)
            v |= ~0x3FFFu;
        break;
    case 3:
        v = g[0] * 16384u + g[1] * 128u + g[2];
        if (g[0] & 0x40)
            v |= ~0x1FFFFFu;
        break;
    default:
        v = g[0] * 2097152u + g[1] * 16384u + g[2] * 128u + g[3];
        // Bit 2 of the first byte is bit 23 of the value; when it is set, bits 24 to 31 are forced
        // to one.
        if (g[0] & 0x04)
            v |= ~0xFFFFFFu;
        break;
    }
    return static_cast<int32_t>(v);
}

void decode(const QByteArray &block, int bytesForSample, bool compressed, int32_t numberOfSamples,
            std::vector<int32_t> &answer) {
    const int32_t n = numberOfSamples < 0 ? 0 : numberOfSamples;
    answer.assign(static_cast<size_t>(n) + 1, 0);
    const auto *p = reinterpret_cast<const uint8_t *>(block.constData());
    const qsizetype size = block.size();
    if (compressed) {
        uint8_t group[4] = {0, 0, 0, 0};
        int count = 0;
        int64_t index = 1;
        // Decoding stops once numberOfSamples values are filled.
        for (qsizetype i = 4; i < size && index <= n; ++i) {
            const uint8_t b = p[i];
            if (count < 4)
                group[count++] = b & 0x7F;
            else
                group[3] = b & 0x7F; // an unterminated group keeps overwriting its fourth byte
            if (b & 0x80) {
                answer[static_cast<size_t>(index)] = compressedValue(group, count);
                ++index;
                count = 0;
            }
        }
        return;
    }
    if (bytesForSample == 3) {
        // Example: size 10 gives (10 - 4) / 3 = 2 whole samples, bytes 4-6 and 7-9; the rest are
        // read through byteAt.
        const int32_t complete = static_cast<int32_t>(std::min<int64_t>(n, size > 4 ? (size - 4) / 3 : 0));
        int32_t *out = answer.data();
        for (int32_t k = 1; k <= complete; ++k) {
            const uint8_t *s = p + 3 * k + 1;
            int32_t v = s[2] * 65536 + s[1] * 256 + s[0];
            if (v > 8388607)
                v -= 16777216;
            out[k] = v;
        }
        for (int32_t k = complete + 1; k <= n; ++k) {
            int32_t v =
                byteAt(block, 3 * k + 3) * 65536 + byteAt(block, 3 * k + 2) * 256 + byteAt(block, 3 * k + 1);
            if (v > 8388607)
                v -= 16777216;
            out[k] = v;
        }
        return;
    }
    const int32_t complete = static_cast<int32_t>(std::min<int64_t>(n, size > 4 ? (size - 4) / 2 : 0));
    int32_t *out = answer.data();
    for (int32_t k = 1; k <= complete; ++k) {
        const uint8_t *s = p + 2 * k + 2;
        int32_t v = s[1] * 256 + s[0];
        if (v > 32767)
            v -= 65536;
        out[k] = v;
    }
    for (int32_t k = complete + 1; k <= n; ++k) {
        int32_t v = byteAt(block, 2 * k + 3) * 256 + byteAt(block, 2 * k + 2);
        if (v > 32767)
            v -= 65536;
        out[k] = v;
    }
}

} // namespace SampleDecoding
