// The processing window's chain on a CMP gather of 96 channels x 4000 samples
// at 1000 samples per second: a zero-phase band-pass (100 Hz order 4, 5 Hz
// order 4), an IAGC of 200 ms and a muting step, each redrawing both sections
// and the stacked trace of the window shown at 1920 x 1080 (offscreen). The
// peer is scipy's sosfiltfilt, numpy's running RMS gain and the muting on the
// same samples. Each side runs once to warm up and is timed as the best of five
// runs after that. What each side times differs: ours is the step as the user
// gets it (each routine, its copy into the undo history and the redraws of the
// window); the peer's is the arithmetic alone, so the ratio overstates what the
// arithmetic costs us by the history and the redraws. Our arithmetic alone (the
// same routines on a copy of the gather, with the references and the ranges
// the window computes between them, no history, nothing drawn) is timed the
// same way and must give the window's processed gather exactly. The processed
// gathers of the two sides must agree sample by sample to within kTolerance of
// the peer's peak (the gain scales to 32 bits, so the filter's last digits come
// out magnified); otherwise no ratio. Prints the times, each saying what it
// holds, the largest differences, the ratio of the arithmetic alone, and last
// the ratio of the step as the user gets it.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FrmGraphicDoubleOrvano.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleGraphic2.h"
#include "OffscreenApplication.h"
#include "PeerSamples.h"
#include "ReflectionAnalysisModel.h"

#include <QApplication>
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
    constexpr int channels = 96, count = 4000, rate = 1000;
    // The gain divides by a running RMS and scales to 32 bits, so the sides' last
    // digits of the filter come out magnified: 0.45 % of the peak when this was set.
    constexpr double kTolerance = 0.01;

    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0, 3000);
    ClassFileOrvano gather;
    gather.setTypeAsCmpStacking();
    gather.setSps(rate);
    gather.setShotX(QStringLiteral("0"));
    gather.initialize(channels, count);
    for (int16_t c = 1; c <= channels; ++c) {
        gather.setAbilitato(c, true);
        gather.setCoordinataX(c, QString::number(5 * c));
        auto s = gather.channelSamples(c);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / rate, t0 = 0.2 + 0.004 * c;
            const double wave =
                t < t0 ? 0 : 200000 * std::exp(-(t - t0) * 8) * std::sin(2 * M_PI * 30 * (t - t0));
            s[static_cast<size_t>(i)] = int32_t(noise(gen) + wave);
        }
    }
    gather.calcola_riferimenti();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("samples.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int16_t c = 1; c <= channels; ++c) {
        const auto s = gather.channelSamples(c);
        file.write(reinterpret_cast<const char *>(s.data()), qint64(s.size() * sizeof(int32_t)));
    }
    file.close();

    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 1);
    FrmGraphicDoubleOrvano window;
    window.initialize(&gather, &view, 0, 0);
    window.show();
    window.resize(1920, 1080);
    QApplication::processEvents();
    ReflectionAnalysisModel &model = *window.model();
    constexpr int kRuns = 5;
    double ours = 0;
    for (int run = 0; run <= kRuns; ++run) {
        // Back to the gather as loaded, with its mute points, not timed.
        model.initializeAppliedFunctions();
        for (int c = 1; c <= channels; c += 10)
            model.setMutingSample(c, 150 + 3 * c);
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        const bool done =
            model.applyFilters(true, true, true, 100, 4, 5, 4) && model.applyIagc(200) && model.applyMuting();
        QApplication::processEvents();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!done) {
            std::fprintf(stderr, "the chain did not run (run %d)\n", run);
            return 1;
        }
        if (run == 1 || (run > 1 && seconds < ours)) // run 0 warms up
            ours = seconds;
    }
    // The arithmetic alone: the routines the chain runs, on a copy of the
    // gather, each followed by the references the chain computes and the
    // filter by the ranges the window's redraw gives the gain.
    const std::vector<int32_t> completedMutes = model.mutingSamples();
    ClassFileOrvano work;
    work.copy(gather);
    ClassOrvanoGraphic ranges;
    ranges.initializeGlobalParameters(true, true, true, false, 1);
    ranges.initArrays(channels);
    BenchRatio::Best arithmetic;
    for (int run = 0; run <= kRuns; ++run) {
        work.setCampioni(gather.campioni());
        work.calcola_riferimenti();
        const auto start = std::chrono::steady_clock::now();
        ModuleElaborazioniFormeDOnda::filters2(work, true, true, true, 100, 4, 5, 4);
        work.calcola_riferimenti();
        ModuleGraphic2::setRange(&gather, &ranges, &work);
        std::vector<double> amplitudes(static_cast<size_t>(channels) + 1, 0.0);
        for (int c = 1; c <= channels; ++c)
            amplitudes[static_cast<size_t>(c)] = ranges.range(c);
        ModuleElaborazioniFormeDOnda::iagc2(work, 200, amplitudes);
        work.calcola_riferimenti();
        ModuleElaborazioniFormeDOnda::muting2(work, completedMutes);
        work.calcola_riferimenti();
        arithmetic.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    QString mutes;
    for (int c = 1; c <= channels; ++c)
        mutes += QString::number(model.mutingSamples()[static_cast<size_t>(c)]) + QLatin1Char(',');
    mutes.chop(1);

    const QString theirPath = dir.filePath(QStringLiteral("processed.bin"));
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ORVANO_BENCH_PEER_SCRIPT), path, QString::number(channels),
                QString::number(count), QString::number(rate), mutes, QString::number(kRuns), theirPath});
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
    for (int16_t c = 1; c <= channels; ++c) {
        const auto s = model.processedFile().channelSamples(c);
        ourSamples.insert(ourSamples.end(), s.begin(), s.end());
    }
    std::vector<int32_t> aloneSamples;
    for (int16_t c = 1; c <= channels; ++c) {
        const auto s = work.channelSamples(c);
        aloneSamples.insert(aloneSamples.end(), s.begin(), s.end());
    }
    std::printf("gather: %d channels x %d samples at %d samples/s; filters, IAGC 200 ms, muting; "
                "sections redrawn at 1920x1080\n",
                channels, count, rate);
    double peak = 0;
    for (const int32_t v : theirSamples)
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    BenchRatio::agree("processed samples (share of the peer's peak)",
                      BenchRatio::largestDifference(ourSamples, theirSamples) / peak, kTolerance);
    BenchRatio::agree("our arithmetic alone against the window's processed samples",
                      BenchRatio::largestDifference(aloneSamples, ourSamples), 0);
    std::printf("ours (the steps, their history and the window's redraws): %.4f s\n", ours);
    std::printf("ours, the arithmetic alone (filters, IAGC, muting): %.4f s\n", arithmetic.value());
    std::printf("scipy sosfiltfilt + numpy (the arithmetic alone): %.4f s\n", theirs);
    std::printf("arithmetic ratio (ours alone / peer, at most 1.0): %.3f\n",
                BenchRatio::of(arithmetic.value(), theirs));
    BenchRatio::print(BenchRatio::of(ours, theirs));
    model.newFunctionsList();
    window.close();
    return 0;
}
