// SEG-2 files of N traces of 500 samples, written by the program's own SEG-2
// export, which takes each trace's mean away: the traces' means are 0.
// Traces are the unit: the recording the import writes describes them in its
// header, which holds about a thousand at most, so N is 100 and the large file
// 1000. Built with READER_SCALING_SAMPLES (reader_scaling_seg2_import_samples)
// the files grow by their samples instead: 24 traces of N samples, N 500.

#include "ClassFileOrvano.h"
#include "MadeRecording.h"
#include "ReaderFiles.h"
#include "Seg2Writer.h"

#include <QDir>

namespace {

constexpr int32_t kSamples = 500;
// The channels of a file that grows by its samples.
constexpr int kChannelsOfSamples = 24;

ReaderScaling::File make(int traces, int32_t samples) {
    ClassFileOrvano rec;
    const int32_t last = ReaderScaling::makeRecording(rec, traces, samples);
    const QString path = QDir(ReaderScaling::madeFolder()).filePath(QStringLiteral("made.sg2"));
    if (!ModuleConversion::createSeg2File(rec, path))
        return {};
    return {ReaderScaling::takeMadeFile(path),
            {{QStringLiteral("traces"), ReaderScaling::number(traces)},
             {QStringLiteral("samples"), ReaderScaling::number(samples)},
             {QStringLiteral("last sample"), ReaderScaling::number(last)}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
#ifdef READER_SCALING_SAMPLES
    static const Reader r{
        "seg2_import", "samples", 500, [](int n) { return make(kChannelsOfSamples, n); }, {}};
#else
    static const Reader r{
        "seg2_import", "traces", 100, [](int n) { return make(n, kSamples); }, {100000, 1000000}};
#endif
    return r;
}
