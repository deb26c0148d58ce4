#pragma once
// Whole-file text and byte I/O. A text goes to disk as Windows-1252 whenever
// every character has a place in it, so the files of older versions stay byte
// for byte the same, and as UTF-8 (no BOM) only when some character has none:
// a name or a note is never cut down to "?". Nothing is added (no BOM, no line
// end). Writes go to a temporary file in the same folder and are renamed over
// the target only when complete, so a failure never leaves a half-written file.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace TextFile {

// Why a file cannot be written at `path`, looked at before anything is written.
enum class Refusal {
    None,
    BadName,  // no name
    Folder,   // the folder is missing, is no folder, or takes no files
    ReadOnly, // the file is a folder, or is read-only: by its rights for this user, or
              // because they deny its owner writing (read-only for every user, root too)
};
Refusal refusalOf(const QString &path);
// The reason of a refusal in a few words, naming the folder or the file.
QString refusalText(Refusal refusal, const QString &path);

// The one place that decides how a text is stored: every text file of the
// program, and every text field inside a binary one, goes through these.
// encode: Windows-1252 when every character survives it and the bytes do not
// read as UTF-8, else UTF-8.
QByteArray encode(const QString &text);
// decode: UTF-8 when the bytes are valid UTF-8 holding at least one multi-byte
// sequence, else Windows-1252 (every byte stands for one character).
QString decode(const QByteArray &bytes);
// The bytes of a file after `text` is added at its end. A file already in UTF-8
// takes the text in UTF-8; otherwise old and new content are stored together by
// encode (byte for byte today's file plus the text, when the text fits).
QByteArray appended(const QByteArray &old, const QString &text);
// Adds `text` at the end of the file at `path` (made when missing), stored as
// appended stores it. Plain ASCII has the same bytes in every encoding the file
// can be in, so it is added in place without reading the file back: a log of
// tens of megabytes grows in the time of its new line. A line cut by a failing
// disk is the reader's to skip.
bool appendText(const QString &path, const QString &text);

bool readBytes(const QString &path, QByteArray &out);
bool readText(const QString &path, QString &out);
// Whole-file writes; false, with nothing touched, for a target that refusalOf refuses.
bool writeBytes(const QString &path, const QByteArray &bytes);
bool writeText(const QString &path, const QString &text);

// Writes a whole file through a temporary file beside `path`: `body` fills the
// temporary file and, when it returns true and every byte was written, the
// temporary file is renamed over `path`. Otherwise it is removed, an old file of
// that name stays byte for byte as it was and no new file appears; `error` (when
// given) then holds the reason. A target that refusalOf refuses is not touched
// at all, and the reason names it. Exceptions from the body pass on to the caller,
// after the temporary file is gone. A replaced file keeps its rights; a new one
// gets the usual rights of a user's file.
//
// With `flushToDisk` the new content reaches the disk before the rename, and the
// folder's entry after it: for data that exists nowhere else (a recording just
// acquired). Exports and derived files do without.
bool writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &body,
                     bool flushToDisk = false, QString *error = nullptr);

// Pushes a file's content, then its folder's entry, to the disk. False when the
// file cannot be opened or the system refuses.
bool flushToDisk(const QString &path);

// A name typed by the user that becomes part of a path: no path separator, not
// "." or "..", no characters a file system cannot hold, not empty or only blanks.
bool isSafeFileName(const QString &name);

} // namespace TextFile
