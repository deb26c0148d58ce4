// One zero-phase filter step of the ZUL window on a shot record of 48 channels
// x 30000 samples at 1000 samples per second (low-pass 100 Hz and high-pass
// 5 Hz, order 4 each, so order 2 in each direction): the filter on the working
// copy, its copy into the history, both reflected recordings refilled and the
// three views redrawn, the window shown at 1920 x 1080 (offscreen). The peer
// is scipy's sosfilt with the same two-way orders, run forward and backward
// over each channel with its mean taken off and four seconds of zeros at each
// end as our filter does, plus numpy's reflection weighting of the result, once
// per reflected recording, on the same samples.
// Each side runs once to warm up, then its best of five runs. What each side times differs: ours is the step
// as the user gets it (the filter, its copy into the history, the reflected
// recordings and the three redraws); the peer's is the arithmetic alone (the
// filter and the reflection weighting), so the ratio overstates what the
// arithmetic costs us by the history and the redraws. The two reflected
// recordings of the two sides must agree sample by sample to within
// kTolerance of the peer's peak; otherwise no ratio. Prints both times, each saying what it
// holds, the largest difference, and last the ratio.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FormZUL.h"
#include "OffscreenApplication.h"
#include "PeerSamples.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    constexpr int channels = 48, count = 30000, rate = 1000;
    constexpr double lowHz = 100, highHz = 5;
    constexpr int order = 4;
    constexpr int kRuns = 5;
    constexpr double kTolerance = 0.01; // of the peer's peak

    // A program folder of its own: the window reads and writes its settings there.
    QTemporaryDir dir;
    qputenv("ORVANO_HOME", dir.path().toLocal8Bit());

    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0, 3000);
    ClassFileOrvano shot;
    shot.setTypeAsAcquisition();
    shot.setData(QStringLiteral("01/02/2024"));
    shot.setOra(QStringLiteral("10:00:00"));
    shot.setSps(rate);
    shot.setShotX(QStringLiteral("0"));
    shot.initialize(channels, count);
    for (int16_t c = 1; c <= channels; ++c) {
        shot.setAbilitato(c, true);
        shot.setCoordinataX(c, QString::number(2 * c));
        auto s = shot.channelSamples(c);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / rate, t0 = 0.05 + 0.002 * c;
            const double wave =
                t < t0 ? 0 : 200000 * std::exp(-(t - t0) * 2) * std::sin(2 * M_PI * 30 * (t - t0));
            s[static_cast<size_t>(i)] = int32_t(noise(gen) + wave);
        }
    }
    shot.calcola_riferimenti();
    shot.setNome(dir.filePath(QStringLiteral("shot.orv")));

    const QString path = dir.filePath(QStringLiteral("samples.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int16_t c = 1; c <= channels; ++c) {
        const auto s = shot.channelSamples(c);
        file.write(reinterpret_cast<const char *>(s.data()), qint64(s.size() * sizeof(int32_t)));
    }
    file.close();

    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 1);
    FormZUL window;
    window.initialize(&shot, &view, 0);
    window.show();
    window.resize(1920, 1080);
    QApplication::processEvents();
    // The best of a few runs on each side: the machine may be busy with other work.
    BenchRatio::Best best;
    for (int run = 0; run <= kRuns; ++run) { // run 0 warms up
        if (run > 0)
            window.analysis()->undo(); // back to the recording as shown, not timed
        QApplication::processEvents();
        const int drawsBefore = window.viewDraws(0) + window.viewDraws(1) + window.viewDraws(2);
        const auto start = std::chrono::steady_clock::now();
        const bool done = window.analysis()->applyFilters(true, true, true, lowHz, order, highHz, order);
        QApplication::processEvents();
        best.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const int draws = window.viewDraws(0) + window.viewDraws(1) + window.viewDraws(2) - drawsBefore;
        if (!done || window.analysis()->currentStep() != 1 || draws != 3) {
            std::fprintf(stderr, "the step did not run as expected (step %d, %d view draws)\n",
                         window.analysis()->currentStep(), draws);
            return 1;
        }
    }
    const double ours = best.value();

    const QString theirPath = dir.filePath(QStringLiteral("reflected.bin"));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ORVANO_BENCH_PEER_SCRIPT), path, QString::number(channels),
                QString::number(count), QString::number(rate), QString::number(lowHz),
                QString::number(order / 2), QString::number(highHz), QString::number(order / 2),
                QString::number(kRuns), theirPath});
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
    for (const ClassFileOrvano *r : {&window.analysis()->positiveFile(), &window.analysis()->negativeFile()})
        for (int16_t c = 1; c <= channels; ++c) {
            const auto s = r->channelSamples(c);
            ourSamples.insert(ourSamples.end(), s.begin(), s.end());
        }
    std::printf("recording: %d channels x %d samples at %d samples/s; zero-phase filters %g Hz and %g Hz, "
                "order %d; reflected recordings and three views redrawn at 1920x1080\n",
                channels, count, rate, lowHz, highHz, order);
    double peak = 0;
    for (const int32_t v : theirSamples)
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    BenchRatio::agree("reflected samples (share of the peer's peak)",
                      BenchRatio::largestDifference(ourSamples, theirSamples) / peak, kTolerance);
    std::printf("ours (filter, history, reflected recordings, three redraws): %.4f s\n", ours);
    std::printf("scipy sosfilt both ways + numpy reflection (the arithmetic alone): %.4f s\n", theirs);
    BenchRatio::print(BenchRatio::of(ours, theirs));
    // Nothing to ask on closing.
    window.analysis()->newFunctionsList();
    window.close();
    return 0;
}
