// Recordings of N channels of 500 samples, written by the recording's own
// writer. Channels are the unit: the header's 50000 bytes describe about a
// thousand at most, so N is 100 and the large file 1000. Built with
// READER_SCALING_SAMPLES (reader_scaling_recording_samples) the files grow by
// their samples instead: 24 channels of N samples, N 500.

#include "ClassFileOrvano.h"
#include "MadeRecording.h"
#include "ReaderFiles.h"

#include <QDir>

namespace {

constexpr int32_t kSamples = 500;
// The channels of a file that grows by its samples.
constexpr int kChannelsOfSamples = 24;

ReaderScaling::File make(int channels, int32_t samples) {
    ClassFileOrvano rec;
    const int32_t last = ReaderScaling::makeRecording(rec, channels, samples);
    const QString path = QDir(ReaderScaling::madeFolder()).filePath(QStringLiteral("made.orv"));
    rec.setNome(path);
    if (!rec.crea() || !rec.Scrivi())
        return {};
    return {ReaderScaling::takeMadeFile(path),
            {{QStringLiteral("channels"), ReaderScaling::number(channels)},
             {QStringLiteral("samples"), ReaderScaling::number(samples)},
             {QStringLiteral("last sample"), ReaderScaling::number(last)}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
#ifdef READER_SCALING_SAMPLES
    static const Reader r{"recording", "samples", 500, [](int n) { return make(kChannelsOfSamples, n); }, {}};
#else
    static const Reader r{
        "recording", "channels", 100, [](int n) { return make(n, kSamples); }, {100000, 1000000}};
#endif
    return r;
}
