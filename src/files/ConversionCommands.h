#pragma once
// The Convert menu of the file-management window: the export of the selected
// recordings to CSV, SAF, SEG-2 or SEG-Y with one result box for the batch, and
// the import of a SEG-2 file as a new recording.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ConversionCommands {

enum class Format { Csv, Saf, Seg2, Segy };

// Converts every recording in turn (a cancelled or failed one does not stop
// the others; one that cannot be read is named as it is met) and shows the
// format's result box for the flags of all of them ORed. No recording: the "No file selected." box and -1.
int16_t exportRecordings(Format format, const QStringList &recordingPaths, int16_t language);

// The import of a chosen SEG-2 file: asks for the name of the new recording,
// proposed beside the SEG-2 file, and imports it. The full name written, or
// empty text when the save dialog was cancelled or the import failed (the
// import says why).
QString importFromSeg2(const QString &seg2Path, int16_t language);

// The open dialog's title and filter of the SEG-2 import.
inline const QString kSeg2OpenTitle = QStringLiteral("Select SEG2 file");
inline const QString kSeg2OpenFilter =
    QStringLiteral("SEG2 file (*.seg2)|*.seg2|SEG2 file (*.dat)|*.dat|All file (*.*)|*.*");

} // namespace ConversionCommands
