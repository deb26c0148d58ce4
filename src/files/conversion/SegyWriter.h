#pragma once
// The SEG-Y export (revision 0): a 3200-byte textual header that holds only the
// letter "C", a 400-byte binary header, then per channel a 240-byte trace header
// and the samples as 4-byte big-endian integers centred on the channel's zero line.
// Coordinates are whole metres; a file with positions finer than that carries
// the standard coordinate scalar (and the elevation scalar for heights).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class ClassFileOrvano;
class QIODevice;

namespace ModuleConversion {

struct ExportRecording;

// The four bytes of a 32-bit value, most significant first (two's complement).
QByteArray decimale2esadecimale(int32_t value);
// A coordinate text as written in a trace header: its leading number times
// `scale` (1, 10, 100 or 1000) rounded to the nearest integer, halves to even; no
// number gives 0. A result beyond 32 bits throws ModuleError::RuntimeError 6.
int32_t segyCoordinate(const QString &text, int32_t scale = 1);
// The scale that the coordinate texts of one kind need: 1 when every one is a
// whole number of metres (the file then stays as whole-metre files always were),
// otherwise the smallest of 10, 100 and 1000 that makes every one whole, and 1000
// when none does. A scale whose values would not fit 32 bits gives way to the
// next smaller one. The trace headers carry its negative as the scalar.
int32_t segyCoordinateScale(const QStringList &texts);
// floor(1000000 / rate); 0 for a rate that is not positive.
int32_t segySampleInterval(int32_t samplesPerSecond);

// Writes the whole file. False when the device refused a write or the recording
// cannot be held by the format (no positive rate, an interval or a sample count
// beyond the 2-byte fields).
bool writeSegy(QIODevice &out, const ExportRecording &recording);

// Computes the channel references and writes the file through a temporary file.
// False when nothing was written.
bool createSegyFile(ClassFileOrvano &recording, const QString &fileName);

} // namespace ModuleConversion
