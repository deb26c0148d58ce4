// Writes ten recordings of 48 channels x 30000 samples, then stacks them from
// disk through the stacking list and saves the result (sum, then average), and
// lets numpy read the same files, sum them and write the sum the same way.
// The summed samples of the two sides must be the same bytes; otherwise no
// ratio. Each side runs once to warm up. Prints the best times and, last, the
// ratio ours / numpy.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "RecordingSettings.h"
#include "StackingList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    RecordingSettings::setFileNameRequired(0);
    constexpr int16_t kChannels = 48;
    constexpr int32_t kSamples = 30000;
    constexpr int kRecordings = 10;
    constexpr int kRounds = 7;

    QTemporaryDir dir;
    QStringList names;
    for (int r = 0; r < kRecordings; ++r) {
        ClassFileOrvano rec;
        rec.setTypeAsAcquisition();
        rec.setData(QStringLiteral("05/03/2014"));
        rec.setOra(QStringLiteral("14:07:09"));
        rec.setSps(1000);
        rec.setMode24Bit(true);
        rec.initialize(kChannels, kSamples);
        for (int16_t c = 1; c <= kChannels; ++c) {
            rec.setAbilitato(c, true);
            auto s = rec.channelSamples(c);
            for (size_t j = 0; j < s.size(); ++j)
                s[j] = static_cast<int32_t>(
                    ((r + 1) * 7919 * c + static_cast<int64_t>(j) * 104729) % 16777216 - 8388608);
        }
        const QString name = dir.filePath(QStringLiteral("in%1.orv").arg(r));
        rec.setNome(name);
        if (!rec.crea() || !rec.Scrivi()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        names << name;
    }

    const QString results = dir.filePath(QStringLiteral("ours"));
    QDir().mkpath(results);
    using clock = std::chrono::steady_clock;
    BenchRatio::Best best;
    QByteArray ourSum;
    for (int round = 0; round <= kRounds; ++round) { // round 0 warms up
        StackingList list;
        list.setWorkFolder(results);
        for (const QString &name : names)
            list.addStackingFile(name);
        list.setAverage(round % 2 == 1);
        const auto start = clock::now();
        list.stack();
        if (!list.processed() || !list.saveResultingFile()) {
            std::fprintf(stderr, "stacking failed\n");
            return 1;
        }
        best.add(std::chrono::duration<double>(clock::now() - start).count());
        QFile saved(list.newFile());
        if (round % 2 == 0 && saved.open(QIODevice::ReadOnly))
            ourSum = saved.readAll(); // a sum, for the comparison with the peer's
        saved.close();
        saved.remove();
    }

    QProcess peer;
    QStringList arguments{QStringLiteral(STACKING_PEER_SCRIPT), dir.path(), QString::number(kRounds)};
    arguments << names;
    peer.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "numpy peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double numpy = peer.readAllStandardOutput().trimmed().toDouble();
    QFile theirFile(QDir(dir.path()).filePath(QStringLiteral("peer.orv")));
    const QByteArray theirSum = theirFile.open(QIODevice::ReadOnly) ? theirFile.readAll() : QByteArray();
    std::printf("stacking %d recordings of %d channels x %d samples from disk, and saving\n", kRecordings,
                kChannels, kSamples);
    // The samples after the 50000 header bytes; the headers are each side's own.
    constexpr qsizetype kHeader = 50000;
    const QByteArray ours = ourSum.mid(kHeader), theirs = theirSum.mid(kHeader);
    BenchRatio::agree("summed samples (bytes differing)",
                      ours.size() == qsizetype(4) * kChannels * kSamples
                          ? BenchRatio::bytesDiffering(ours, theirs)
                          : INFINITY,
                      0);
    std::printf("ours:  %.6f s\nnumpy: %.6f s\n", best.value(), numpy);
    BenchRatio::print(BenchRatio::of(best.value(), numpy));
    return 0;
}
