#pragma once
// The SEG-2 export (revision 1, little-endian): the file descriptor with the trace
// pointers and the file strings, then per channel a trace descriptor with its
// strings and the samples as 4-byte integers with the channel's zero line removed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class ClassFileOrvano;
class QIODevice;

namespace ModuleConversion {

struct ExportRecording;

// One string entry: the 2-byte length (the text's length + 2, low byte first),
// then the text, which already ends with its NUL byte.
QByteArray aggiungi_keyword(const QByteArray &textWithNul);
// The entries of the texts (each given without its NUL), then 16 - (length mod 16)
// NUL bytes, so a block is never left without padding.
QByteArray seg2StringBlock(const QStringList &texts);
// "DD/MMM/YYYY" from the recording's date, day first or year first. A month that
// is not 01 .. 12 is written "00"; a text that is neither form is taken by
// character positions as if it were "dd/mm/yyyy".
QString seg2AcquisitionDate(const QString &data);
// 1 / rate in seconds with at most six decimals ("0.001", "0.000033").
QString seg2SampleInterval(int32_t samplesPerSecond);
// A time in seconds as DELAY, the pretrigger and the channel delays hold it: at
// most nine decimals, "." as the separator ("-0.01", "0.2"); "0.0" for nothing.
QString seg2Seconds(double seconds);

// Writes the whole file. False when the device refused a write or the recording
// cannot be held by the format (no positive rate, a string or block beyond the
// format's 16-bit sizes, a file beyond 4 GB).
bool writeSeg2(QIODevice &out, const ExportRecording &recording);

// Computes the channel references and writes the file through a temporary file.
// False when nothing was written.
bool createSeg2File(ClassFileOrvano &recording, const QString &fileName);

} // namespace ModuleConversion
