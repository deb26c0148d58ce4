#pragma once
// The two text exports: CSV (header keys, channel rows and the raw samples,
// separated by ";") and SAF, the SESAME ASCII format version 1 (header keys and
// the samples less their channel's zero line). Windows-1252 text, CR LF line ends.

#include <QString>
#include <cstdint>

class ClassFileOrvano;
class QIODevice;

namespace ModuleConversion {

struct ExportRecording;

// The pick of a channel in milliseconds, cut to whole microseconds: the pick text
// read as a sample position (rounded), over the rate. 0 when the rate is 0.
double csvPickMilliseconds(const QString &peak, int32_t samplesPerSecond);
// "YYYY MM DD hh mm ss.fff" from the date (day first or year first) and the time
// (leading blanks allowed); ".000" unless the time carries milliseconds. A text
// of neither form is taken by character positions.
QString safStartTime(const QString &data, const QString &ora);

bool writeCsv(QIODevice &out, const ExportRecording &recording);
bool writeSaf(QIODevice &out, const ExportRecording &recording);

// Compute the channel references and write through a temporary file; false when
// nothing was written.
bool createCsvFile(ClassFileOrvano &recording, const QString &fileName);
bool createSafFile(ClassFileOrvano &recording, const QString &fileName);

} // namespace ModuleConversion
