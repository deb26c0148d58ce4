// Writes and reads a 96-channel x 65536-sample recording through the recording
// object, then lets numpy write and read the same bytes, and prints the ratio of
// the best times (ours / numpy).

#include "BenchRatio.h"
#include "ClassFileOrvano.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <limits>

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
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < kRounds; ++round) {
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
        best = std::min(best, std::chrono::duration<double>(clock::now() - start).count());
    }

    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(RECORDING_IO_PEER_SCRIPT), path, dir.path(), QString::number(kRounds)});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "numpy peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double numpy = peer.readAllStandardOutput().trimmed().toDouble();
    std::printf("recording %d channels x %d samples, write + read\n", kChannels, kSamples);
    std::printf("ours:  %.6f s\nnumpy: %.6f s\n", best, numpy);
    BenchRatio::print(BenchRatio::of(best, numpy));
    return 0;
}
