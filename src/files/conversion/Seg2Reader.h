#pragma once
// The SEG-2 import. A SEG-2 file comes from outside, so every block identifier,
// pointer, size and string area is checked against the file before it is used;
// a file that does not hold together imports nothing and says why.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ClassFileOrvano;

namespace ModuleConversion {

// Why a file could not be imported, in both languages.
struct Seg2Problem {
    QString english;
    QString italian;
    QString text(int16_t language) const { return language == 1 ? italian : english; }
};

struct Seg2Trace {
    qint64 dataOffset = 0; // the trace's samples, from the start of the file
    int64_t sampleCount = 0;
    int formatCode = 0;
    std::array<QString, 3> receiver; // X, Y, Z; empty when not found
    bool hasDelay = false;           // the trace carries DELAY
    double delay = 0;                // seconds from the shot to the first sample; negative: before it
};

// What the import takes from the descriptors and string areas.
struct Seg2Header {
    QString date;            // year first: "2020/11/05"; "0000/00/00" without ACQUISITION_DATE
    QString time;            // " 10:22:33.000"; " 00:00:00.000" without ACQUISITION_TIME
    int32_t sampleCount = 0; // the first trace's count
    int32_t rate = 0;        // 1 / SAMPLE_INTERVAL of the first trace; 0 without it
    std::array<QString, 3> source;
    std::vector<Seg2Trace> traces;
};

QStringList initItalianMonths();
QStringList initEnglishMonths();

// Reads and checks the descriptors; false with the reason for a file that does not
// hold together.
bool LoadHeader_SEG2(const QByteArray &file, Seg2Header &header, Seg2Problem &problem);
// The first `count` samples of a trace as read from the file, in its own format
// (16-bit and 32-bit integers, 20-bit packed, 32-bit and 64-bit floating point),
// zeros after the trace's end. False for values that are not finite numbers.
bool readSeg2Samples(const QByteArray &file, const Seg2Trace &trace, int32_t count, std::vector<double> &out,
                     Seg2Problem &problem);

// The power of ten by which the floating-point traces (formats 4 and 5) are
// multiplied on import: 0 when rounding them to whole numbers loses at most a
// thousandth of the file's largest magnitude; otherwise the largest that keeps
// that magnitude within the 24-bit range, so that small values survive and every
// trace keeps its size relative to the others. `values` holds each trace's samples.
int seg2FloatScale(const Seg2Header &header, const std::vector<std::vector<double>> &values);

// The whole import in memory: a recording of type "Imported" with one channel per
// trace. Null with the reason when the file is refused.
//
// Floating-point traces are scaled by seg2FloatScale, and the note then says so
// ("Samples x 1e6 on import"). DELAY, the time of each trace's first sample after
// the shot, keeps the time origin: the most negative DELAY becomes the
// recording's pretrigger, and each channel's delay is its DELAY plus that
// pretrigger (written only when not 0). A file without DELAY imports without.
std::unique_ptr<ClassFileOrvano> SEG2ToNode(const QByteArray &file, Seg2Problem &problem);

// Reads the SEG-2 file and writes the recording file (an existing one is replaced
// only when the new one is complete). False with the reason when nothing was
// written; no message is shown.
bool importSeg2(const QString &seg2Path, const QString &recordingPath, Seg2Problem &problem);

// The command: imports and, when the file is refused, tells the user why in an
// error box. True when the recording file was written.
bool convertFromSeg2(const QString &seg2Path, const QString &recordingPath, int16_t language = 0);

} // namespace ModuleConversion
