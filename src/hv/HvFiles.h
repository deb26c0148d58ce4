#pragma once
// The two files of the H/V window.
//  - ".hv": the average H/V curve with its lower and upper deviation curves, a
//    text table in Geopsy's column layout (first line "# GEOPSY output version",
//    then frequency, average, lower and upper curve, TAB-separated, CR LF). Read
//    back as a reference curve: "#" lines and lines without a TAB are skipped,
//    the first two columns kept.
//  - ".hvw": the selected windows with their samples and spectra, little-endian
//    binary: the sampling rate (16 bits), FreqMin, FreqMax, Points, the window
//    count N, N sample counts, then N records (sample count, rate, start-time
//    text, three signal arrays and five spectra, each array with a header of
//    dimensions, element count and lower bound, then the selection flag).
//
// Both are outside input when read: every count and size is checked against
// the bytes left and the file's own point count before anything is allocated,
// and a file that breaks any rule is refused whole, changing nothing. The
// procedures never raise the run-time error box; they report False.

#include "HvAnalysis.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace HvFiles {

// folder + "/" + "HV_" or "HVWD_" + "YYYYMMDD_HHMMSS" + ".hv" or ".hvw".
QString averageFileName(const QString &folder, const QDateTime &moment);
QString windowsFileName(const QString &folder, const QDateTime &moment);

// One data line of the average file for point i (no line end).
QString averageLine(const HvAnalysis &analysis, int32_t i);

bool WriteHVFile(const HvAnalysis &analysis, const QString &folder);
// Replaces the reference curve with the file's; a failed read keeps the old one.
bool ReadHVFile(HvAnalysis &analysis, const QString &path);

// The content of a windows file.
struct WindowsFile {
    int32_t samplingRate = 0;
    double freqMin = 0.0;
    double freqMax = 0.0;
    int32_t points = 0;
    std::vector<SignalWindow> windows;
};
QByteArray encodeWindowsFile(const HvAnalysis &analysis);
// Strict reading; false (and `out` unspecified) on any violation.
bool decodeWindowsFile(const QByteArray &bytes, WindowsFile &out);

bool WriteHVWindowsFile(const HvAnalysis &analysis, const QString &folder);

// The question asked before the file's parameters replace the current ones.
QString parametersQuestion(const HvAnalysis &analysis, const WindowsFile &file);

struct WindowsLoad {
    bool ok = false;
    // The file's rate, range or point count replaced the current ones and the
    // collection was cleared first.
    bool parametersChanged = false;
    // Index of the first window added.
    int32_t firstAdded = 0;
};
// Adds the file's windows to the collection, after asking (Yes/No) when its
// parameters differ from the current ones. The caller recomputes the averages.
WindowsLoad ReadHVWindowsFile(HvAnalysis &analysis, const QString &path);

} // namespace HvFiles
