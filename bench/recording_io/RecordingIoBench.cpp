// Writes and reads a 96-channel x 65536-sample recording through the recording
// object, then lets numpy write and read the same samples behind the same
// header. What our side read back must be the samples written, and the samples
// of the two files the same bytes; otherwise no ratio. Each side runs once to
// warm up; prints the ratio of the best times (ours / numpy).

#include "BenchRatio.h"
#include "ClassFileOrvano.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    constexpr int16_t kChannels = 96;
    constexpr int32_t kSamples = 65536;
    constexpr int kRounds = 9;

    QTemporaryDir dir;
    ClassFileOrvano source;
    source.setTypeAsAcquisition();
    source.setData(QStringLiteral("05/03/2014"));
    source.setOra(QStringLiteral("14:07:09"));
    source.setSps(4000);
    source.setMode24Bit(true);
    source.initialize(kChannels, kSamples);
    for (int16_t c = 1; c <= kChannels; ++c) {
        source.setAbilitato(c, true);
        source.setCoordinataX(c, QString::number(c));
        auto s = source.channelSamples(c);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<int32_t>((c * 7919 + static_cast<int64_t>(j) * 104729) % 16777216 - 8388608);
    }
    const QString path = dir.filePath(QStringLiteral("ours.orv"));
    source.setNome(path);

    using clock = std::chrono::steady_clock;
    BenchRatio::Best best;
    double readBack = 0;                             // samples read back other than written
    for (int round = 0; round <= kRounds; ++round) { // round 0 warms up
        const auto start = clock::now();
        if (!source.crea() || !source.Scrivi()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        ClassFileOrvano back;
        back.setNome(path);
        if (!back.leggi() || back.heldSampleCount() != kSamples) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
        best.add(std::chrono::duration<double>(clock::now() - start).count());
        for (int16_t c = 1; c <= kChannels; ++c)
            readBack =
                std::max(readBack, BenchRatio::largestDifference(std::as_const(back).channelSamples(c),
                                                                 std::as_const(source).channelSamples(c)));
    }
    BenchRatio::agree("samples read back (counts)", readBack, 0);

    // The peer gets the samples as they are held, not from our file.
    const QString rawPath = dir.filePath(QStringLiteral("samples.raw"));
    {
        QFile raw(rawPath);
        if (!raw.open(QIODevice::WriteOnly))
            return 1;
        for (int16_t c = 1; c <= kChannels; ++c) {
            const auto s = std::as_const(source).channelSamples(c);
            raw.write(reinterpret_cast<const char *>(s.data()), qint64(s.size() * sizeof(int32_t)));
        }
    }

    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(RECORDING_IO_PEER_SCRIPT), path, rawPath,
                                                    dir.path(), QString::number(kRounds)});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "numpy peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double numpy = peer.readAllStandardOutput().trimmed().toDouble();
    std::printf("recording %d channels x %d samples, write + read\n", kChannels, kSamples);
    const auto samplesOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().mid(50000) : QByteArray();
    };
    const QByteArray ours = samplesOf(path), theirs = samplesOf(dir.filePath(QStringLiteral("peer.orv")));
    BenchRatio::agree("file samples (bytes differing)",
                      ours.size() == qsizetype(4) * kChannels * kSamples
                          ? BenchRatio::bytesDiffering(ours, theirs)
                          : INFINITY,
                      0);
    std::printf("ours:  %.6f s\nnumpy: %.6f s\n", best.value(), numpy);
    BenchRatio::print(BenchRatio::of(best.value(), numpy));
    return 0;
}
