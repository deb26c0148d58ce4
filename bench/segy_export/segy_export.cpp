// SEG-Y export of a 96-channel x 32000-sample recording, against segyio writing
// the same traces in the same run: the peer gets the recording's samples and
// zero lines and writes each sample less its zero line, rounded half to even.
// The traces of the two files must be the same bytes; otherwise no ratio. Each
// side runs once to warm up; prints the best of several rounds after that for
// each and last the line "ratio: <ours / segyio>".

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
#include <utility>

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
    BenchRatio::Best best;
    for (int round = 0; round <= kRounds; ++round) { // round 0 warms up
        const auto start = std::chrono::steady_clock::now();
        if (!ModuleConversion::createSegyFile(recording, ours)) {
            std::fprintf(stderr, "export failed\n");
            return 1;
        }
        best.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    // The peer gets the recording's samples and each channel's zero line.
    QByteArray raw, zeros;
    recording.calcola_riferimenti();
    for (int16_t c = 1; c <= kChannels; ++c) {
        const auto s = std::as_const(recording).channelSamples(c);
        raw.append(reinterpret_cast<const char *>(s.data()), qsizetype(s.size() * sizeof(int32_t)));
        const double zero = recording.ValoreMedio(c);
        zeros.append(reinterpret_cast<const char *>(&zero), sizeof zero);
    }
    const QString rawPath = dir.filePath(QStringLiteral("traces.raw"));
    const QString zeroPath = dir.filePath(QStringLiteral("zeros.raw"));
    for (const auto &[path, bytes] : {std::pair{rawPath, raw}, std::pair{zeroPath, zeros}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(SEGYIO_PEER_SCRIPT), rawPath, zeroPath,
                dir.filePath(QStringLiteral("segyio.sgy")), QString::number(kChannels),
                QString::number(kSamples), QString::number(1000000 / kRate), QString::number(kRounds)});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "segyio peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double peerBest = peer.readAllStandardOutput().trimmed().toDouble();
    const auto readAll = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray file = readAll(ours);
    const QByteArray peerFile = readAll(dir.filePath(QStringLiteral("segyio.sgy")));
    // Both files lay their traces out alike: 3600 bytes of file headers, then
    // each trace's 240-byte header and its samples.
    qsizetype differing = file.size() == peerFile.size() ? 0 : file.size() + peerFile.size();
    const qsizetype traceBytes = 4 * qsizetype(kSamples);
    for (int c = 0; c < kChannels && differing == 0; ++c) {
        const qsizetype at = 3600 + qsizetype(c) * (240 + traceBytes) + 240;
        for (qsizetype i = at; i < at + traceBytes && i < file.size(); ++i)
            differing += file[i] != peerFile[i];
    }
    BenchRatio::agree("trace bytes (bytes differing)", double(differing), 0);
    std::printf("file size: ours %lld bytes, segyio %lld bytes\n", static_cast<long long>(file.size()),
                static_cast<long long>(peerFile.size()));
    std::printf("ours: %.4f s\nsegyio: %.4f s\n", best.value(), peerBest);
    BenchRatio::print(BenchRatio::of(best.value(), peerBest));
    return 0;
}
