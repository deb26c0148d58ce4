// Recordings of N channels of 500 samples, written by the recording's own
// writer. Channels are the unit: the header's 50000 bytes describe about a
// thousand at most, so N is 100 and the large file 1000.

#include "ClassFileOrvano.h"
#include "ReaderFiles.h"

#include <QDir>

namespace {

constexpr int32_t kSamples = 500;

ReaderScaling::File make(int channels) {
    ClassFileOrvano rec;
    rec.setTypeAsAcquisition();
    rec.setData(QStringLiteral("01/02/2024"));
    rec.setOra(QStringLiteral("10:00:00"));
    rec.setSps(1000);
    rec.initialize(static_cast<int16_t>(channels), kSamples);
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
             {QStringLiteral("samples"), ReaderScaling::number(kSamples)},
             {QStringLiteral("last sample"), ReaderScaling::number(last)}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"recording", "channels", 100, make, {100000, 1000000}};
    return r;
}
