// SEG-Y export of a 96-channel x 32000-sample recording, against segyio writing
// the same traces in the same run. Prints the best of several rounds for each and
// last the line "ratio: <ours / segyio>".

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "SegyWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    constexpr int kChannels = 96;
    constexpr int kSamples = 32000;
    constexpr int kRate = 1000;
    constexpr int kRounds = 11;

    ClassFileOrvano recording;
    recording.setTypeAsAcquisition();
    recording.setSps(kRate);
    recording.setData(QStringLiteral("05/11/2020"));
    recording.setOra(QStringLiteral("10:22:33"));
    recording.initialize(kChannels, kSamples);
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> value(-8388608, 8388607);
    for (int16_t c = 1; c <= kChannels; ++c) {
        recording.setCoordinataX(c, QString::number(c));
        for (int32_t &s : recording.channelSamples(c))
            s = value(random);
    }

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.sgy"));
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!ModuleConversion::createSegyFile(recording, ours)) {
            std::fprintf(stderr, "export failed\n");
            return 1;
        }
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    // The peer gets the very traces of our file: the samples less their zero line.
    QFile written(ours);
    if (!written.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray file = written.readAll();
    QByteArray raw(qsizetype(4) * kChannels * kSamples, '\0');
    for (int c = 0; c < kChannels; ++c)
        for (int j = 0; j < kSamples; ++j) {
            const qsizetype at = 3600 + qsizetype(c) * (240 + 4 * kSamples) + 240 + 4 * qsizetype(j);
            qToLittleEndian<int32_t>(qFromBigEndian<int32_t>(file.constData() + at),
                                     raw.data() + 4 * (qsizetype(c) * kSamples + j));
        }
    const QString rawPath = dir.filePath(QStringLiteral("traces.raw"));
    QFile rawFile(rawPath);
    if (!rawFile.open(QIODevice::WriteOnly) || rawFile.write(raw) != raw.size())
        return 1;
    rawFile.close();

    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(SEGYIO_PEER_SCRIPT), rawPath, dir.filePath(QStringLiteral("segyio.sgy")),
                QString::number(kChannels), QString::number(kSamples), QString::number(1000000 / kRate),
                QString::number(kRounds)});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "segyio peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double peerBest = peer.readAllStandardOutput().trimmed().toDouble();
    const QByteArray peerFile = [&] {
        QFile f(dir.filePath(QStringLiteral("segyio.sgy")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    std::printf("file size: ours %lld bytes, segyio %lld bytes\n", static_cast<long long>(file.size()),
                static_cast<long long>(peerFile.size()));
    std::printf("ours: %.4f s\nsegyio: %.4f s\n", best, peerBest);
    BenchRatio::print(BenchRatio::of(best, peerBest));
    return 0;
}
