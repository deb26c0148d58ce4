// Writes the shot recordings of a survey of 200 depths (24 channels x 16384
// samples; each depth's file serves the P shot on channel 1, the S-right on
// channel 2 and the S-left on channel 3, so the disk holds 200 files), builds
// the P, S-right and S-left recordings and their invert-and-sum, and lets numpy
// gather the same traces from the same files, subtract them and write the four
// results. The samples of the four results must be the same bytes on both
// sides; otherwise no ratio. Each side runs once to warm up. Prints the best times, the peak memory of our
// process, and last the ratio ours / numpy.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "DownholeResults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sys/resource.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    constexpr int16_t kChannels = 24;
    constexpr int32_t kSamples = 16384;
    constexpr int kDepths = 200;
    constexpr int kRounds = 3;

    QTemporaryDir dir;
    std::vector<ProcessingItem> items[3];
    QStringList list;
    for (int d = 0; d < kDepths; ++d) {
        ClassFileOrvano rec;
        rec.setTypeAsAcquisition();
        rec.setData(QStringLiteral("05/03/2014"));
        rec.setOra(QStringLiteral("14:07:09"));
        rec.setSps(4000);
        rec.initialize(kChannels, kSamples);
        for (int16_t c = 1; c <= kChannels; ++c) {
            rec.setAbilitato(c, true);
            auto s = rec.channelSamples(c);
            for (size_t j = 0; j < s.size(); ++j)
                s[j] = static_cast<int32_t>(
                    ((d + 1) * 7919 * c + static_cast<int64_t>(j) * 104729) % 16777216 - 8388608);
        }
        const QString name = dir.filePath(QStringLiteral("depth%1.orv").arg(d, 3, 10, QLatin1Char('0')));
        rec.setNome(name);
        if (!rec.crea() || !rec.Scrivi()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        // Given deepest first, as a bottom-up survey records them.
        const QString depth = QString::number((kDepths - d) * 0.5, 'f', 1);
        for (int s = 0; s < 3; ++s)
            items[s].push_back({depth, s + 1, name});
        list << depth + QLatin1Char('|') + name;
    }

    const QString results = dir.filePath(QStringLiteral("ours"));
    QDir().mkpath(results);
    const QString base = QDir(results).filePath(QStringLiteral("survey.orv"));
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5));
    using clock = std::chrono::steady_clock;
    BenchRatio::Best best;
    QString kept[4]; // the last round's results, for the comparison with the peer's
    const QString prefixes[] = {DownholeResults::kPrefixP, DownholeResults::kPrefixRight,
                                DownholeResults::kPrefixLeft};
    const int codes[] = {0, 1, -1};
    for (int round = 0; round <= kRounds; ++round) { // round 0 warms up
        const auto start = clock::now();
        QString names[3];
        for (int s = 0; s < 3; ++s)
            names[s] = DownholeResults::elaborazione_DownHole(items[s], when, prefixes[s], codes[s], base, 0);
        const QString el = DownholeResults::ElaborazioneInverteSomma(names[1], names[2], base, when, 0);
        best.add(std::chrono::duration<double>(clock::now() - start).count());
        if (names[0].isEmpty() || el.isEmpty()) {
            std::fprintf(stderr, "building failed\n");
            return 1;
        }
        if (round == kRounds) {
            kept[0] = names[0], kept[1] = names[1], kept[2] = names[2], kept[3] = el;
            break;
        }
        for (const QString &n : {names[0], names[1], names[2], el})
            QFile::remove(n);
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

    const QString listFile = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile f(listFile);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(list.join(QLatin1Char('\n')).toLocal8Bit());
    }
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(DOWNHOLE_PEER_SCRIPT), dir.path(), listFile, QString::number(kRounds),
                QString::number(kChannels), QString::number(kSamples)});
    if (!peer.waitForFinished(1200000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "numpy peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const QStringList out = QString::fromLocal8Bit(peer.readAllStandardOutput()).split(QLatin1Char(' '));
    const double numpy = out.value(0).toDouble();
    std::printf(
        "downhole results (P, S-right, S-left, invert and sum) from %d depths of %d channels x %d samples\n",
        kDepths, kChannels, kSamples);
    const auto samplesOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().mid(50000) : QByteArray();
    };
    double differing = 0;
    const char *peerNames[] = {"peer1.orv", "peer2.orv", "peer3.orv", "peer_el.orv"};
    for (int k = 0; k < 4; ++k) {
        const QByteArray ours = samplesOf(kept[k]);
        differing +=
            ours.size() == qsizetype(4) * kDepths * kSamples
                ? BenchRatio::bytesDiffering(ours, samplesOf(dir.filePath(QLatin1String(peerNames[k]))))
                : INFINITY;
    }
    BenchRatio::agree("result samples (bytes differing)", differing, 0);
    std::printf("ours:  %.6f s\nnumpy: %.6f s\n", best.value(), numpy);
    std::printf("peak memory: ours %.1f MB, numpy %.1f MB\n", usage.ru_maxrss / 1024.0,
                out.value(1).toDouble() / 1024.0);
    BenchRatio::print(BenchRatio::of(best.value(), numpy));
    return 0;
}
