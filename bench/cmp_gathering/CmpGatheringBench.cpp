// Writes a roll-along line of 240 shots of 48 channels x 4000 samples, then
// finds, sorts and writes every CMP gather of it (the CMP list's "Select all"
// path), and gathers one chosen CMP; numpy builds the same gathers from the
// same files in the same run. The gathers' samples must be the same bytes on
// both sides; otherwise no ratio. Each side runs once to warm up. Prints the one-CMP time, then the ratio of
// the whole gathering, ours / numpy.

#include "BenchRatio.h"
#include "ModuleReflection.h"
#include "RecordingSettings.h"
#include "RollAlongShot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    RecordingSettings::setFileNameRequired(0);
    constexpr int kShots = 240;
    constexpr int16_t kChannels = 48;
    constexpr int32_t kSamples = 4000;
    constexpr int kRounds = 3;

    QTemporaryDir dir;
    const QString shotsFolder = dir.filePath(QStringLiteral("shots"));
    QDir().mkpath(shotsFolder);
    QStringList names;
    for (int k = 0; k < kShots; ++k) {
        const QString name = writeRollAlongShot(shotsFolder, k, kChannels, kSamples);
        if (name.isEmpty()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        names << name;
    }

    using clock = std::chrono::steady_clock;
    BenchRatio::Best bestAll, bestOne;
    int gathers = 0;
    QStringList ourGathers;
    for (int round = 0; round <= kRounds; ++round) { // round 0 warms up
        auto start = clock::now();
        const CmpPoints points = ModuleReflection::getCmps2(names, nullptr);
        const auto all = ModuleReflection::createCMPWaveform3(names, points, true, nullptr);
        bestAll.add(std::chrono::duration<double>(clock::now() - start).count());
        gathers = static_cast<int>(all.names.size());
        ourGathers = all.names;

        start = clock::now();
        CmpPoints chosen = ModuleReflection::getCmps2(names, nullptr);
        const auto rows = ModuleReflection::getCmpsFold(chosen);
        const double middle = rows[rows.size() / 2].coordinate;
        std::erase_if(chosen, [middle](const ClassCmpPoint &p) { return p.coordinateX != middle; });
        const auto one = ModuleReflection::createCMPWaveform3(names, chosen, true, nullptr);
        bestOne.add(std::chrono::duration<double>(clock::now() - start).count());
        if (one.names.size() != 1) {
            std::fprintf(stderr, "one CMP gave %d gathers\n", static_cast<int>(one.names.size()));
            return 1;
        }
    }

    QProcess peer;
    QStringList arguments{QStringLiteral(CMP_PEER_SCRIPT), dir.filePath(QStringLiteral("peer")),
                          QString::number(kRounds)};
    arguments << names;
    QDir().mkpath(dir.filePath(QStringLiteral("peer")));
    peer.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!peer.waitForFinished(1200000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "numpy peer failed: %s\n", peer.readAllStandardError().constData());
        return 1;
    }
    const double numpy = peer.readAllStandardOutput().trimmed().toDouble();
    std::printf("CMP gathering of %d shots of %d channels x %d samples: %d gathers\n", kShots, kChannels,
                kSamples, gathers);
    // Each gather's samples (after the 50000 header bytes), in the order of
    // their contents: the two sides name their gathers each in their own way.
    const auto samplesOf = [](const QStringList &files) {
        QList<QByteArray> all;
        for (const QString &file : files) {
            QFile f(file);
            all << (f.open(QIODevice::ReadOnly) ? f.readAll().mid(50000) : QByteArray());
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    QStringList theirGathers;
    for (const QString &name : QDir(dir.filePath(QStringLiteral("peer"))).entryList(QDir::Files))
        theirGathers << dir.filePath(QStringLiteral("peer/") + name);
    const QList<QByteArray> ours = samplesOf(ourGathers), theirs = samplesOf(theirGathers);
    double differing = ours.size() == theirs.size() ? 0 : INFINITY;
    for (qsizetype i = 0; i < ours.size() && i < theirs.size(); ++i)
        differing += ours[i].isEmpty() ? INFINITY : BenchRatio::bytesDiffering(ours[i], theirs[i]);
    BenchRatio::agree("gathers' samples (bytes differing)", differing, 0);
    std::printf("one CMP: %.6f s\n", bestOne.value());
    std::printf("every CMP, ours:  %.6f s\nevery CMP, numpy: %.6f s\n", bestAll.value(), numpy);
    BenchRatio::print(BenchRatio::of(bestAll.value(), numpy));
    return 0;
}
