/*
 * Builds SEG-2 files in memory so that tests can hand the reader exact layouts they chose
 * themselves. seg2Strings packs texts as length-prefixed, NUL-ended entries. buildSeg2 writes, in
 * order, a 32-byte file descriptor, one 4-byte pointer per trace, the file strings, and then each
 * trace's 32-byte descriptor, its strings and its data. leValues and int32Trace supply the data
 * bytes. No spec is checked against its own data, so tests can write inconsistent files on
 * purpose.
 */
#pragma once
// Builds SEG-2 files for the import tests, laid out as the standard gives them:
// file descriptor, trace pointers, file strings, then descriptor and data of each
// trace.

#include "RecordingFixture.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstring>
#include <vector>

namespace filestest {

struct Seg2TraceSpec {
    int formatCode = 2;
    uint32_t sampleCount = 0;
    // Its size, and not sampleCount, goes into the descriptor's data-size field.
    QByteArray data;           // the data block as it is to be written
    QList<QByteArray> strings; // texts without their NUL
};

inline QByteArray seg2Strings(const QList<QByteArray> &texts) {
    QByteArray block;
    for (const QByteArray &t : texts) {
        // Each length counts its own two bytes, the text and the NUL, so "AB" gives 5.
        appendLe16(block, static_cast<uint16_t>(t.size() + 3));
        block.append(t);
        block.append('\0');
    }
    // This pads with 1 to 4 zero bytes and never with none. Entries of 59 bytes get 1 byte,
    // entries of 60 get 4, and an empty list gives 4 bytes.
    block.append(QByteArray(4 - block.size() % 4, '\0'));
    return block;
}

inline QByteArray buildSeg2(const QList<QByteArray> &fileStrings, const std::vector<Seg2TraceSpec> &traces) {
    const auto n = static_cast<uint32_t>(traces.size());
    const QByteArray strings = seg2Strings(fileStrings);
    QByteArray f;
    appendLe16(f, 0x3A55);
    appendLe16(f, 1);
    appendLe16(f, static_cast<uint16_t>(4 * n));
    appendLe16(f, static_cast<uint16_t>(n));
    f.append("\x01\x00\x00\x01\x0A\x00", 6);
    f.append(QByteArray(18, '\0'));
    // The first trace block starts after the descriptor, the pointer table and the file strings.
    // Each pointer is appended to f inside the loop, before the strings, so the table sits right
    // behind the descriptor.
    uint32_t at = 32 + 4 * n + static_cast<uint32_t>(strings.size());
    std::vector<QByteArray> blocks;
    for (const Seg2TraceSpec &t : traces) {
        appendLe32(f, at);
        const QByteArray ts = seg2Strings(t.strings);
        QByteArray b;
        appendLe16(b, 0x4422);
        // The block size covers the descriptor and the strings only. The data length follows in
        // its own field at +4, and the sample count at +8.
        appendLe16(b, static_cast<uint16_t>(32 + ts.size()));
        appendLe32(b, static_cast<uint32_t>(t.data.size()));
        appendLe32(b, t.sampleCount);
        b.append(static_cast<char>(t.formatCode));
        b.append(QByteArray(19, '\0'));
        b.append(ts);
        b.append(t.data);
        at += static_cast<uint32_t>(b.size());
        blocks.push_back(b);
    }
    f.append(strings);
    for (const QByteArray &b : blocks)
        f.append(b);
    return f;
}

template <typename T> QByteArray leValues(const std::vector<T> &values) {
    QByteArray d(static_cast<qsizetype>(values.size() * sizeof(T)), '\0');
    for (size_t i = 0; i < values.size(); ++i)
        qToLittleEndian<T>(values[i], d.data() + i * sizeof(T));
    return d;
}

inline Seg2TraceSpec int32Trace(const std::vector<int32_t> &values, const QList<QByteArray> &strings) {
    return {2, static_cast<uint32_t>(values.size()), leValues(values), strings};
}

} // namespace filestest
