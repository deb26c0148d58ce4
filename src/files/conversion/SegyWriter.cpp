#include "SegyWriter.h"

#include "ExportFile.h"
#include "ExportRecording.h"
#include "ModuleError.h"
#include "TextFile.h"
#include "Vb.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ModuleConversion {

namespace {

constexpr int kTextHeader = 3200;
constexpr int kBinaryHeader = 400;
constexpr int kTraceHeader = 240;

void put16(char *p, int pos1, uint16_t v) // pos1: byte position counted from 1
{
    qToBigEndian<uint16_t>(v, p + pos1 - 1);
}

void put32(char *p, int pos1, int32_t v) {
    qToBigEndian<int32_t>(v, p + pos1 - 1);
}

[[noreturn]] void overflow() {
    throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
}

inline void storeBigEndian(char *out, int64_t v) {
    const uint32_t u = qToBigEndian(static_cast<uint32_t>(static_cast<int32_t>(v)));
    std::memcpy(out, &u, 4);
}

// Sample minus zero line, rounded half to even, as a 32-bit value.
//
// A sample is a whole number, so (sample - zero) rounds the same way for every
// sample of the channel: to sample - floor(zero) when the zero line's fraction is
// below one half, to sample - floor(zero) - 1 above it, and to the even neighbour
// of sample - floor(zero) - 0.5 when it is exactly one half. Those cases run as
// integer loops; a fraction within a hair of one half, where the double difference
// could round either way, takes the exact per-sample path.
void convertTrace(const ExportRecording &r, const ExportChannel &c, char *out) {
    const int32_t count = r.sampleCount;
    const size_t stride = static_cast<size_t>(r.stride);
    const int32_t *src = c.samples.data();
    const double zero = c.valoreMedio;
    const double whole = std::floor(zero);
    const double fraction = zero - whole;
    const bool tie = fraction == 0.5;
    if (stride == 1 && std::fabs(whole) < 2147483648.0 && (tie || std::fabs(fraction - 0.5) > 1e-4)) {
        const int64_t base = static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
        bool outOfRange = false;
        if (tie) {
            for (int32_t j = 0; j < count; ++j) {
                const int64_t m = static_cast<int64_t>(src[j]) - base;
                const int64_t v = m & ~int64_t(1); // m - 0.5, halves to even
                outOfRange |= v < INT32_MIN || v > INT32_MAX;
                storeBigEndian(out + 4 * static_cast<size_t>(j), v);
            }
        } else {
            for (int32_t j = 0; j < count; ++j) {
                const int64_t v = static_cast<int64_t>(src[j]) - base;
                outOfRange |= v < INT32_MIN || v > INT32_MAX;
                storeBigEndian(out + 4 * static_cast<size_t>(j), v);
            }
        }
        if (outOfRange)
            overflow();
        return;
    }
    for (int32_t j = 0; j < count; ++j) {
        const double v = std::nearbyint(static_cast<double>(src[static_cast<size_t>(j) * stride]) - zero);
        if (!(v >= -2147483648.0 && v <= 2147483647.0))
            overflow();
        storeBigEndian(out + 4 * static_cast<size_t>(j), static_cast<int64_t>(v));
    }
}

} // namespace

QByteArray decimale2esadecimale(int32_t value) {
    QByteArray bytes(4, '\0');
    qToBigEndian<int32_t>(value, bytes.data());
    return bytes;
}

int32_t segyCoordinate(const QString &text, int32_t scale) {
    return Vb::clng(Vb::val(text) * scale);
}

int32_t segyCoordinateScale(const QStringList &texts) {
    std::vector<double> values;
    values.reserve(static_cast<size_t>(texts.size()));
    for (const QString &t : texts)
        values.push_back(Vb::val(t));
    // Whole at a scale: within a ten-thousandth of the scaled unit, which keeps
    // the binary rounding of decimal texts (2.3 x 10 = 22.999999999999996) whole.
    const auto wholeAt = [&](double scale) {
        return std::all_of(values.begin(), values.end(), [&](double v) {
            const double scaled = v * scale;
            return std::abs(scaled - std::nearbyint(scaled)) < 1e-4;
        });
    };
    const auto fitsAt = [&](double scale) {
        return std::all_of(values.begin(), values.end(), [&](double v) {
            const double scaled = std::nearbyint(v * scale);
            return scaled >= -2147483648.0 && scaled <= 2147483647.0;
        });
    };
    if (wholeAt(1))
        return 1;
    int32_t scale = 10;
    while (scale < 1000 && !wholeAt(scale))
        scale *= 10;
    while (scale > 1 && !fitsAt(scale))
        scale /= 10;
    return scale;
}

int32_t segySampleInterval(int32_t samplesPerSecond) {
    if (samplesPerSecond <= 0)
        return 0;
    return 1000000 / samplesPerSecond;
}

bool writeSegy(QIODevice &out, const ExportRecording &r) {
    const int32_t interval = segySampleInterval(r.sps);
    if (interval <= 0 || interval > 65535 || r.sampleCount < 0 || r.sampleCount > 65535)
        return false;
    const auto n = static_cast<int32_t>(r.channels.size());
    const auto samples = static_cast<uint16_t>(r.sampleCount);

    // The coordinates first: a text that cannot be written stops the export before
    // anything reaches the device. Positions and heights each get their own scale.
    QStringList positions{r.shotX, r.shotY}, heights{r.shotZ};
    for (const ExportChannel &c : r.channels) {
        positions << c.coordinataX << c.coordinataY;
        heights << c.coordinataZ;
    }
    const int32_t xyScale = segyCoordinateScale(positions);
    const int32_t zScale = segyCoordinateScale(heights);
    const int32_t shotX = segyCoordinate(r.shotX, xyScale);
    const int32_t shotY = segyCoordinate(r.shotY, xyScale);
    const int32_t shotZ = segyCoordinate(r.shotZ, zScale);
    for (const ExportChannel &c : r.channels) {
        segyCoordinate(c.coordinataX, xyScale);
        segyCoordinate(c.coordinataY, xyScale);
        segyCoordinate(c.coordinataZ, zScale);
    }

    BulkWriter w(out);
    char *head = w.reserve(kTextHeader + kBinaryHeader);
    std::memset(head, 0, kTextHeader + kBinaryHeader);
    head[0] = 'C';
    put16(head, 3213, static_cast<uint16_t>(n));
    put16(head, 3217, static_cast<uint16_t>(interval));
    put16(head, 3219, static_cast<uint16_t>(interval));
    put16(head, 3221, samples);
    put16(head, 3223, samples);
    put16(head, 3225, 2); // 4-byte two's-complement integers
    put16(head, 3229, 1); // as recorded

    const qsizetype dataBytes = 4 * static_cast<qsizetype>(r.sampleCount);
    for (const ExportChannel &c : r.channels) {
        char *t = w.reserve(kTraceHeader + dataBytes);
        std::memset(t, 0, kTraceHeader);
        put32(t, 9, 1);  // original field record number
        put16(t, 29, 1); // seismic data
        put32(t, 41, segyCoordinate(c.coordinataZ, zScale));
        put32(t, 45, shotZ);
        // Whole metres keep both scalars 0, as such files always were.
        if (zScale > 1)
            put16(t, 69, static_cast<uint16_t>(-zScale));
        if (xyScale > 1)
            put16(t, 71, static_cast<uint16_t>(-xyScale));
        put32(t, 73, shotX);
        put32(t, 77, shotY);
        put32(t, 81, segyCoordinate(c.coordinataX, xyScale));
        put32(t, 85, segyCoordinate(c.coordinataY, xyScale));
        put16(t, 115, samples);
        put16(t, 117, static_cast<uint16_t>(interval));
        put16(t, 171, 1);
        put16(t, 173, 1);
        convertTrace(r, c, t + kTraceHeader);
        if (!w.ok())
            return false;
    }
    return w.flush();
}

bool createSegyFile(ClassFileOrvano &recording, const QString &fileName) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("createSegyFile"));
    const ExportView view(recording);
    return TextFile::writeAtomically(fileName,
                                     [&](QIODevice &out) { return writeSegy(out, view.recording()); });
}

} // namespace ModuleConversion
