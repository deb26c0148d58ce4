#pragma once
// The conversion commands: one recording file (".orv") to CSV, SAF, SEG-2 or
// SEG-Y, and the result message shown after a batch. Each command reads the
// recording from its file, refuses what the format cannot hold, builds the target
// name beside it, optionally lets the user change that name, and writes the file.
//
// Automatic conversion after an acquisition (no dialog; a message only when the
// recording cannot be read or the copy cannot be written, naming the path):
//     ModuleConversion::convertToSeg2(path, seg2Extension, false, 0);
//     ModuleConversion::convertToSegy(path, segyExtension, false, 0);

#include "Seg2Reader.h"

#include <QString>
#include <cstdint>

namespace ModuleConversion {

// Result flags; a caller that converts several files ORs them.
enum ConversionResult : int16_t {
    ConversionDone = 0,
    ConversionNotCompatible = 1, // SEG-2: overlapped; SEG-Y: more than 32000 samples
    ConversionCancelled = 2,     // the save question returned no name
    ConversionFailed = 4,        // the recording cannot be read or the target cannot be written:
                                 // the message saying why has been shown
};

// Largest sample count per channel that the SEG-Y command accepts.
constexpr int32_t kSegyMaxSamples = 32000;

// The full path without the extension of its file name; a "." in a folder name
// is not an extension. A name without extension is kept whole.
QString getFileNameWithoutExtension(const QString &fullPath);

// Targets beside the recording: base ".csv", ".saf", "_SEG2." + extension,
// "_SEGY." + extension.
QString csvTargetName(const QString &recordingPath);
QString safTargetName(const QString &recordingPath);
QString seg2TargetName(const QString &recordingPath, const QString &extension);
QString segyTargetName(const QString &recordingPath, const QString &extension);

// Entry points. Note the order of the last two arguments: CSV and SAF take the
// language before "ask", SEG-2 and SEG-Y after it.
int16_t ConversioneToCsv(const QString &recordingPath, int16_t language, bool ask);
int16_t convertToSaf(const QString &recordingPath, bool allChannels, int16_t language, bool ask);
int16_t convertToSeg2(const QString &recordingPath, const QString &extension, bool ask, int16_t language);
int16_t convertToSegy(const QString &recordingPath, const QString &extension, bool ask, int16_t language);

// Result messages after a batch: "Done." or the lines of the flags that are set.
void visualizzaRisultatoConversioneOrv2Csv(int16_t flags, int16_t language);
void visualizzaRisultatoConversioneOrv2Saf(int16_t flags, int16_t language);
void visualizzaRisultatoConversioneOrv2Seg2(int16_t flags, int16_t language);
void visualizzaRisultatoConversioneOrv2Segy(int16_t flags, int16_t language);
void showConversionResult(int16_t flags, int16_t language, const QString &formatWord);

// The save question of a conversion: always asked; "" when the user cancels.
QString callSelectFileNameToSave(const QString &proposedName, const QString &pattern,
                                 const QString &extension, bool onlyFileName, int16_t language);

} // namespace ModuleConversion
