// Zero-phase filtering of a whole recording (96 channels of 65536 samples at
// 1000 samples per second, low-pass 100 Hz and high-pass 5 Hz, order 4 each, so
// order 2 in each direction) against scipy.signal.sosfiltfilt with the same
// two-way orders on the same samples, padded as ours pads a trace. Each side runs
// once to warm up, then is timed as the best of five runs. The filtered samples
// of the two sides must agree to one count (the rounding of a value within a
// hair of one half may go either way); otherwise no ratio. Prints the two times,
// the largest difference and, last, the ratio.

#include "BenchRatio.h"
#include "ModuleFiltri.h"
#include "PeerSamples.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    constexpr int channels = 96, count = 65536, rate = 1000;
    constexpr double lowHz = 100, highHz = 5;
    constexpr int order = 4;

    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0, 50000);
    std::vector<std::vector<int32_t>> recording(channels, std::vector<int32_t>(count));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < count; ++i)
            recording[c][i] = int32_t(noise(gen) + 200000 * std::sin(2 * M_PI * (3 + c % 40) * i / rate));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("samples.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (const auto &ch : recording)
        file.write(reinterpret_cast<const char *>(ch.data()), qint64(ch.size() * sizeof(int32_t)));
    file.close();

    const ModuleFiltri::FilterSettings settings{true, true, true, lowHz, order, highHz, order};
    constexpr int kRuns = 5;
    BenchRatio::Best best;
    std::vector<std::vector<int32_t>> filtered;
    for (int run = 0; run <= kRuns; ++run) { // run 0 warms up
        filtered = recording;                // not timed
        const auto start = std::chrono::steady_clock::now();
        for (auto &ch : filtered)
            ModuleFiltri::apply_filter(ch, settings, rate);
        best.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double ours = best.value();

    const QString theirPath = dir.filePath(QStringLiteral("filtered.bin"));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ORVANO_BENCH_PEER_SCRIPT), path, theirPath, QString::number(channels),
                QString::number(count), QString::number(rate), QString::number(lowHz),
                QString::number(order / 2), QString::number(highHz), QString::number(order / 2),
                QString::number(kRuns)});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double theirs = peer.readAllStandardOutput().trimmed().toDouble();
    const std::optional<std::vector<int32_t>> peerRead = BenchRatio::peerSamples(theirPath);
    if (!peerRead)
        return 1;
    const std::vector<int32_t> &theirSamples = *peerRead;
    std::vector<int32_t> ourSamples;
    for (const auto &ch : filtered)
        ourSamples.insert(ourSamples.end(), ch.begin(), ch.end());
    std::printf(
        "recording: %d channels x %d samples at %d samples/s, low-pass %g Hz, high-pass %g Hz, zero phase\n",
        channels, count, rate, lowHz, highHz);
    BenchRatio::agree("filtered samples", BenchRatio::largestDifference(ourSamples, theirSamples), 1);
    std::printf("ours: %.4f s\n", ours);
    std::printf("scipy sosfiltfilt: %.4f s\n", theirs);
    BenchRatio::print(BenchRatio::of(ours, theirs));
    return 0;
}
