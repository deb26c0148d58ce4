#pragma once
// Automatic names of the recording files.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace ModuleFileOrvano {

// "YYYY-MM-DD_HH-MM-SS_<sps 00000>_<length in 1/100 s 00000>_<channels 000>_<tag>.orv"
// in the folder. With askUser True and the setting "File name required" on, the
// save dialog is offered preset to that path; the result is then the name the
// user confirmed, or the empty text when the user cancelled.
QString getFileNameToSave(int16_t channels, const QString &tag, int32_t sps, double length,
                          const QString &folder, bool askUser, int16_t language, const QDateTime &dateTime);

} // namespace ModuleFileOrvano
