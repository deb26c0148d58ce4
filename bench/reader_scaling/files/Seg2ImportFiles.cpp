// SEG-2 files of N traces of 500 samples, written by the program's own SEG-2
// export, which takes each trace's mean away: the traces' means are 0.
// Traces are the unit: the recording the import writes describes them in its
// header, which holds about a thousand at most, so N is 100 and the large file
// 1000.

#include "ClassFileOrvano.h"
#include "ReaderFiles.h"
#include "Seg2Writer.h"

#include <QDir>

namespace {

constexpr int32_t kSamples = 500;

ReaderScaling::File make(int traces) {
    ClassFileOrvano rec;
    rec.setTypeAsAcquisition();
    rec.setData(QStringLiteral("01/02/2024"));
    rec.setOra(QStringLiteral("10:00:00"));
    rec.setSps(1000);
    rec.initialize(static_cast<int16_t>(traces), kSamples);
    rec.inizializzaCampioni();
    int32_t last = 0;
    for (int16_t c = 1; c <= traces; ++c) {
        rec.setAbilitato(c, true);
        rec.setCoordinataX(c, QString::number(2 * c));
        const auto s = rec.channelSamples(c);
        // Each value followed by its negative: every channel's mean is 0.
        for (size_t j = 0; j + 1 < s.size(); j += 2) {
            s[j] = static_cast<int32_t>((j * 7919 + static_cast<size_t>(c) * 104729) % 200001) - 100000;
            s[j + 1] = last = -s[j];
        }
    }
    const QString path = QDir(ReaderScaling::madeFolder()).filePath(QStringLiteral("made.sg2"));
    if (!ModuleConversion::createSeg2File(rec, path))
        return {};
    return {ReaderScaling::takeMadeFile(path),
            {{QStringLiteral("traces"), ReaderScaling::number(traces)},
             {QStringLiteral("samples"), ReaderScaling::number(kSamples)},
             {QStringLiteral("last sample"), ReaderScaling::number(last)}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"seg2_import", "traces", 100, make, {100000, 1000000}};
    return r;
}
