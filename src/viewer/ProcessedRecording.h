#pragma once
// New recordings made from what a viewer window shows.
//
//  - saveProcessedFile: the shown time window and channel group, every sample
//    turned into the units of the trace picture as the renderer scales (and,
//    for an amplitude-zoomed channel in clip mode, clips) it. The new file is a
//    "Processed" recording with an automatic "Proces" name beside the source,
//    dated at the start of the window.
//  - saveReflectedWaveform: the recording with every even-indexed sample
//    negated, under "<name>_Reflected.orv". It works on a copy: the shown
//    samples never change, so saving twice gives the same file.
//
// Both write through the recording's own safe save (temporary file, then
// rename): a failed write is reported and leaves any older file whole.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class ClassFileOrvano;
class ClassGraficaOrvano;

namespace ModuleGrafica {

// What the processed save reads of the renderer, fixed before the first sample
// is converted. Per-channel vectors are indexed by source channel (entry 0 unused).
struct ProcessedView {
    int32_t first = 0; // first kept sample
    int32_t last = 0;  // end of the kept samples (not kept)
    int primoCanale = 1;
    int canaliVisualizzati = 1;
    std::vector<double> band; // bandarappresentata
    std::vector<int> cutZoom; // 0 = not amplitude-zoomed
    bool cutMode = false;

    // The renderer's time window (the whole recording without a zoom), channel
    // group, bands and zoom levels.
    static ProcessedView fromRenderer(const ClassGraficaOrvano &renderer);
};

// The start of the window in whole units, as the time's fraction: first × M /
// sps floored, M = 1000000 (microseconds), or 1000 or 1 when first × M leaves
// the 32-bit range.
QString windowStartFraction(int32_t first, int32_t sps);

// Fills `target` (a new recording) with the processed copy of `source`, in
// memory only: header, channels and samples. `now` gives the label.
void buildProcessedRecording(const ClassFileOrvano &source, const ProcessedView &view, int32_t pictureWidth,
                             const QDateTime &now, ClassFileOrvano &target);

// Asks for the name (the save dialog only with "File name required" on),
// writes the new recording and returns its full name; empty text when the
// user cancelled or the write failed (the failure is reported).
QString saveProcessedFile(ClassGraficaOrvano *renderer, int32_t pictureWidth, int language);
// The same from a view taken beforehand (tests, and callers without a renderer).
QString saveProcessedFile(const ClassFileOrvano &source, const ProcessedView &view, int32_t pictureWidth,
                          int language, const QDateTime &now);

// The proposal of the reflected save: the name with its last two extensions
// dropped and "_Reflected.orv" appended (a "Show ZUL" copy is "<name>.orv.tmp").
QString reflectedFileName(const QString &recordingName);
// Asks for the name when "File name required" is on, writes the reflected copy
// and returns its full name; empty text when cancelled or the write failed.
QString saveReflectedWaveform(const ClassFileOrvano &recording, int language);

} // namespace ModuleGrafica
