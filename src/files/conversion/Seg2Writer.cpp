/*
 * Writes a recording as a SEG-2 file: the fixed file descriptor, the trace pointer table and the
 * file strings, then one block per channel with a descriptor, its string area and its samples as
 * 32-bit integers less the channel's zero line. writeSeg2 builds every string block and checks
 * every size field and pointer before the first byte goes out, so a recording too large for the
 * format returns false without writing anything. createSeg2File hands the writing to
 * TextFile::writeAtomically. The date, the locations and the DELAY values are written in the form
 * that Seg2Reader.cpp reads back.
 */
#include "Seg2Writer.h"

#include "ExportFile.h"
#include "ExportRecording.h"
#include "ModuleError.h"
#include "RecordingDateTime.h"
#include "TextFile.h"
#include "Vb.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace ModuleConversion {

namespace {

constexpr int kFixed = 32;
const char *const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Only blanks are cut, as the coordinate texts are stored.
QString trimBlanks(const QString &s) {
    // Only ' ' is cut; tabs and other white space stay part of the coordinate.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

QString location(const QString &keyword, const QString &x, const QString &y, const QString &z) {
    return keyword + QLatin1Char(' ') + trimBlanks(x) + QLatin1Char(' ') + trimBlanks(y) + QLatin1Char(' ') +
           trimBlanks(z);
}

void put16(char *p, int offset, uint16_t v) {
    qToLittleEndian<uint16_t>(v, p + offset);
}
void put32(char *p, int offset, uint32_t v) {
    qToLittleEndian<uint32_t>(v, p + offset);
}

} // namespace

// The length counts its own two bytes: 10 bytes of text give 12, stored low byte first. Lengths
// above 65535 would wrap, and writeSeg2 refuses those texts before this is called.
QByteArray aggiungi_keyword(const QByteArray &textWithNul) {
    const auto length = static_cast<uint16_t>((textWithNul.size() + 2) & 0xFFFF);
    QByteArray entry;
    entry.reserve(textWithNul.size() + 2);
    entry.append(static_cast<char>(length % 256));
    entry.append(static_cast<char>(length / 256));
    entry.append(textWithNul);
    return entry;
}

QByteArray seg2StringBlock(const QStringList &texts) {
    QByteArray block;
    for (const QString &t : texts)
        block.append(aggiungi_keyword(TextFile::encode(t) + QByteArray(1, '\0')));
    // Pads with 1 to 16 zero bytes so the block ends on a multiple of 16; a block of 32 bytes
    // still gets 16 more.
    block.append(QByteArray(16 - block.size() % 16, '\0'));
    return block;
}

// A parsed date goes out as day/month-name/year, e.g. "05/NOV/2020", which dateFrom in the reader
// turns back into "2020/11/05".
QString seg2AcquisitionDate(const QString &data) {
    const auto monthName = [](int m) {
        return m >= 1 && m <= 12 ? QLatin1String(kMonths[m - 1]) : QLatin1String("00");
    };
    RecordingDateTime::Date d;
    if (RecordingDateTime::parseDate(data, d))
        return QStringLiteral("%1/%2/%3")
            .arg(d.day, 2, 10, QLatin1Char('0'))
            .arg(monthName(d.month))
            .arg(d.year, 4, 10, QLatin1Char('0'));
    // A text that is no date of either form goes out by character positions.
    const QString mm = Vb::mid(data, 4, 2);
    int m = 0;
    // Only two digits make a month; a number outside 1-12 or any other text gives "00".
    if (mm.size() == 2 && mm[0].isDigit() && mm[1].isDigit())
        m = mm.toInt();
    return Vb::left(data, 2) + QLatin1Char('/') + monthName(m) + QLatin1Char('/') + Vb::mid(data, 7, 4);
}

QString seg2SampleInterval(int32_t samplesPerSecond) {
    // Example: 4000 samples per second give "0.00025"; writeSeg2 refuses a rate of 0 or less
    // before this is called.
    return Vb::format(1.0 / samplesPerSecond, QStringLiteral("#0.######"));
}

QString seg2Seconds(double seconds) {
    const QString text = Vb::format(seconds, QStringLiteral("#0.#########"));
    // Any text whose value is 0, such as a tiny delay that formats to zero, becomes "0.0".
    return Vb::val(text) == 0 ? QStringLiteral("0.0") : text;
}

bool writeSeg2(QIODevice &out, const ExportRecording &r) {
    if (r.sps <= 0 || r.sampleCount < 0)
        return false;
    const auto n = static_cast<int64_t>(r.channels.size());
    const int64_t s = r.sampleCount;
    // The pointer table's size is a 2-byte field.
    if (4 * n > 65535 || 4 * s > 0xFFFFFFFFLL)
        return false;

    const QString interval = QStringLiteral("SAMPLE_INTERVAL ") + seg2SampleInterval(r.sps);
    const QString source = location(QStringLiteral("SOURCE_LOCATION"), r.shotX, r.shotY, r.shotZ);
    const QByteArray fileStrings =
        seg2StringBlock({QStringLiteral("ACQUISITION_DATE ") + seg2AcquisitionDate(r.data),
                         QStringLiteral("ACQUISITION_TIME 00:00:00"),
                         QStringLiteral("TRACE_SORT AS_ACQUIRED"), QStringLiteral("UNITS METERS")});
    std::vector<QByteArray> traceStrings;
    traceStrings.reserve(static_cast<size_t>(n));
    for (int64_t k = 1; k <= n; ++k) {
        const ExportChannel &c = r.channels[static_cast<size_t>(k - 1)];
        // The first sample's time after the shot: the channel's delay less the
        // recording's pretrigger ("0.0" for every recording made here).
        const double delay = Vb::val(c.ritardo) - Vb::val(r.pretrigger);
        const QStringList texts = {
            QStringLiteral("CHANNEL_NUMBER ") + QString::number(k),
            QStringLiteral("DELAY ") + seg2Seconds(delay), interval,
            location(QStringLiteral("RECEIVER_LOCATION"), c.coordinataX, c.coordinataY, c.coordinataZ),
            source};
        // Each entry is the text plus its NUL plus its two length bytes, all counted by a 16-bit
        // length.
        for (const QString &t : texts)
            if (TextFile::encode(t).size() + 3 > 65535)
                return false;
        traceStrings.push_back(seg2StringBlock(texts));
        // The descriptor's block size, written at offset 2, is a 16-bit field.
        if (kFixed + traceStrings.back().size() > 65535)
            return false;
    }
    // Trace pointers: each trace block starts where the previous data block ends.
    std::vector<uint32_t> pointers(static_cast<size_t>(n));
    // Example: 2 channels, 96 bytes of file strings, 112 bytes of trace strings and 1000 samples
    // give pointers 136 and 136 + 32 + 112 + 4000 = 4280.
    int64_t position = kFixed + 4 * n + fileStrings.size();
    for (int64_t j = 0; j < n; ++j) {
        // Each pointer is checked before it is stored, since it goes into a 32-bit field.
        if (position > 0xFFFFFFFFLL)
            return false;
        pointers[static_cast<size_t>(j)] = static_cast<uint32_t>(position);
        position += kFixed + traceStrings[static_cast<size_t>(j)].size() + 4 * s;
    }

    // Zero lines first: a value that cannot be rounded stops the export before
    // anything is written.
    std::vector<int32_t> zero(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k)
        zero[static_cast<size_t>(k)] = Vb::clng(r.channels[static_cast<size_t>(k)].valoreMedio);

    BulkWriter w(out);
    char *d = w.reserve(kFixed);
    std::memset(d, 0, kFixed);
    // Stored little-endian, this gives the two identifier bytes that LoadHeader_SEG2 checks first.
    put16(d, 0, 0x3A55);
    put16(d, 2, 1);
    put16(d, 4, static_cast<uint16_t>(4 * n));
    // The trace count sits at offset 6, where the reader looks for it.
    put16(d, 6, static_cast<uint16_t>(n));
    d[8] = 1;  // string terminator: one NUL
    d[11] = 1; // line terminator: one line feed
    d[12] = 0x0A;
    char *p = w.reserve(4 * n);
    for (int64_t j = 0; j < n; ++j)
        put32(p, static_cast<int>(4 * j), pointers[static_cast<size_t>(j)]);
    w.append(fileStrings);

    for (int64_t k = 0; k < n; ++k) {
        const ExportChannel &c = r.channels[static_cast<size_t>(k)];
        const QByteArray &strings = traceStrings[static_cast<size_t>(k)];
        char *t = w.reserve(kFixed);
        std::memset(t, 0, kFixed);
        // Stored little-endian, this gives the descriptor identifier that the reader checks for
        // each trace.
        put16(t, 0, 0x4422);
        put16(t, 2, static_cast<uint16_t>(kFixed + strings.size()));
        put32(t, 4, static_cast<uint32_t>(4 * s));
        put32(t, 8, static_cast<uint32_t>(s));
        // Format code 2 is the one readSeg2Samples reads as 32-bit integers.
        t[12] = 2; // 32-bit signed integers
        w.append(strings);

        const int64_t z = zero[static_cast<size_t>(k)];
        char *data = w.reserve(4 * s);
        for (int64_t j = 0; j < s; ++j) {
            const int64_t v = static_cast<int64_t>(r.sample(c, static_cast<int32_t>(j))) - z;
            // A sample too far from its zero line throws instead of returning false, so the call
            // ends part way through the output.
            if (v < INT32_MIN || v > INT32_MAX)
                throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
            qToLittleEndian<int32_t>(static_cast<int32_t>(v), data + 4 * j);
        }
        // Checked after each channel, so a failing device stops the export before the next one.
        if (!w.ok())
            return false;
    }
    return w.flush();
}

bool createSeg2File(ClassFileOrvano &recording, const QString &fileName) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("createSeg2File"));
    const ExportView view(recording);
    // The recording is seen through an ExportView for the whole write; writeSeg2's false becomes
    // this call's result.
    return TextFile::writeAtomically(fileName,
                                     [&](QIODevice &out) { return writeSeg2(out, view.recording()); });
}

} // namespace ModuleConversion
