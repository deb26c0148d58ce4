// The real-time H/V computation of a whole measurement: 100 windows of 40 s at
// 500 samples per second (three components each), spectra, Konno-Ohmachi
// smoothing (b = 40), ratios on 2048 output frequencies from 0.2 to 50 Hz and
// the log-normal average; against numpy and scipy doing the same on the same
// samples in one run. Each side runs once to warm up and is timed as the best of
// three runs after that. The two average curves must agree point by point to a
// relative 1e-9 (the same arithmetic in another order); otherwise no ratio.
// Prints both best times, the largest relative difference between the two
// average curves, and, last, the ratio of the times.

#include "BenchRatio.h"
#include "HvAnalysis.h"
#include "ModuleHV.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    constexpr int windows = 100, rate = 500, samples = 40 * rate, points = 2048, rounds = 3;
    constexpr double tolerance = 1e-9;

    std::mt19937 generator(1);
    std::normal_distribution<double> noise(0, 2000);
    std::vector<SignalWindow> data(windows);
    for (SignalWindow &w : data) {
        w.SamplesCount = samples;
        w.Sps = rate;
        for (auto &component : w.Signal) {
            component.resize(samples);
            for (double &v : component)
                v = std::round(noise(generator));
        }
        // A resonance of the horizontals near 3 Hz.
        const double c = 2 * 0.99 * std::cos(2 * M_PI * 3.0 / rate);
        for (size_t h = 1; h <= 2; ++h)
            for (size_t i = 2; i < static_cast<size_t>(samples); ++i)
                w.Signal[h][i] += c * w.Signal[h][i - 1] - 0.99 * 0.99 * w.Signal[h][i - 2];
    }

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("windows.bin"));
    const QString output = dir.filePath(QStringLiteral("average.bin"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (const SignalWindow &w : data)
            for (const auto &component : w.Signal)
                file.write(reinterpret_cast<const char *>(component.data()), qint64(component.size() * 8));
    }

    HVSettings settings = ModuleHV::defaultSettings();
    settings.Points = points;
    std::vector<double> average;
    using clock = std::chrono::steady_clock;
    BenchRatio::Best best;
    for (int round = 0; round <= rounds; ++round) { // round 0 warms up
        // The acquisition run hands each recording over as a window of its own,
        // made from the recording; here those windows are made before the clock
        // starts, as numpy's array is read before its clock starts.
        std::vector<SignalWindow> windowsOfRound = data;
        const auto start = clock::now();
        HvAnalysis analysis;
        analysis.setSamplingRate(rate);
        analysis.InitializeSettings(settings);
        for (SignalWindow &w : windowsOfRound)
            if (!analysis.AddSignalWindow(std::move(w)))
                return 1;
        analysis.RefreshHVAverages();
        best.add(std::chrono::duration<double>(clock::now() - start).count());
        average = analysis.HVAverage();
    }

    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ORVANO_BENCH_PEER_SCRIPT), input, output, QString::number(windows),
                QString::number(samples), QString::number(rate), QString::number(points),
                QString::number(rounds)});
    if (!peer.waitForFinished(1800000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "numpy peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double numpy = peer.readAllStandardOutput().trimmed().toDouble();
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = result.readAll();
    std::vector<double> theirs(static_cast<size_t>(bytes.size()) / 8);
    std::memcpy(theirs.data(), bytes.constData(), theirs.size() * 8);
    double difference =
        theirs.size() == average.size() && !theirs.empty() ? 0.0 : std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < theirs.size() && i < average.size(); ++i) {
        const double d = std::abs(average[i] - theirs[i]) / std::abs(theirs[i]);
        difference = d <= difference ? difference : (std::isnan(d) ? INFINITY : d);
    }

    std::printf("H/V of %d windows x 3 x %d samples at %d sps onto %d frequencies\n", windows, samples, rate,
                points);
    BenchRatio::agree("H/V averages (relative)", difference, tolerance);
    std::printf("ours:  %.6f s\nnumpy: %.6f s\n", best.value(), numpy);
    BenchRatio::print(BenchRatio::of(best.value(), numpy));
    return 0;
}
