#pragma once
// Whole-file text and byte I/O. Text files are Windows-1252, no BOM, nothing
// added. Writes go to a temporary file in the same folder and are renamed over
// the target only when complete, so a failure never leaves a half-written file.

#include <QByteArray>
#include <QString>

namespace TextFile {

bool readBytes(const QString &path, QByteArray &out);
bool readText(const QString &path, QString &out);
bool writeBytes(const QString &path, const QByteArray &bytes);
bool writeText(const QString &path, const QString &text);

// A name typed by the user that becomes part of a path: no path separator, no
// "..", no characters a file system cannot hold, not empty or only blanks.
bool isSafeFileName(const QString &name);

} // namespace TextFile
