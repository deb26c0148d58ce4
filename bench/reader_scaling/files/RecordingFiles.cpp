// Recordings of N channels of 500 samples, written by the recording's own
// writer. Channels are the unit: the header's 50000 bytes describe about a
// thousand at most, so N is 100 and the large file 1000. Built with
// READER_SCALING_SAMPLES (reader_scaling_recording_samples) the files grow by
// their samples instead: 24 channels of N samples, N 500.

#include "ClassFileOrvano.h"
#include "ReaderFiles.h"

#include <QDir>

namespace {

constexpr int32_t kSamples = 500;
// The channels of a file that grows by its samples.
constexpr int kChannelsOfSamples = 24;

ReaderScaling::File make(int channels, int32_t samples) {
    ClassFileOrvano rec;
    rec.setTypeAsAcquisition();
    rec.setData(QStringLiteral("01/02/2024"));
    rec.setOra(QStringLiteral("10:00:00"));
    rec.setSps(1000);
    rec.initialize(static_cast<int16_t>(channels), samples);
    rec.inizializzaCampioni();
    int32_t last = 0;
    for (int16_t c = 1; c <= channels; ++c) {
        rec.setAbilitato(c, true);
        rec.setCoordinataX(c, QString::number(2 * c));
        const auto s = rec.channelSamples(c);
        // Each value followed by its negative: every channel's mean is 0.
        for (size_t j = 0; j + 1 < s.size(); j += 2) {
            s[j] = static_cast<int32_t>((j * 7919 + static_cast<size_t>(c) * 104729) % 200001) - 100000;
            s[j + 1] = last = -s[j];
        }
    }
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
    static const Reader r{"recording", "channels", 100, [](int n) { return make(n, kSamples); },
                          {100000, 1000000}};
#endif
    return r;
}
