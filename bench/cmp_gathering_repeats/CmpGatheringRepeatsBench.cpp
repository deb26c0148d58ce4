// A survey whose "File used" lines repeat one shot 5000 times gathers in time
// proportional to its traces: the whole gathering command's work (every shot
// checked, the points found and sorted, every gather written) is timed on it
// and on a roll-along line of 240 distinct shots of the same spread. Prints
// both, then the ratio of their times per trace, repeats / line.

#include "BenchRatio.h"
#include "ModuleReflection.h"
#include "RecordingSettings.h"
#include "RollAlongShot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int16_t kChannels = 48;
constexpr int32_t kSamples = 1000;

// The gathering command's work on the shots, best of a few rounds, in seconds.
double gather(const QStringList &shots, int rounds, int &gathers) {
    using clock = std::chrono::steady_clock;
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < rounds; ++round) {
        const auto start = clock::now();
        const ModuleReflection::ShotCheck check = ModuleReflection::checkShots(shots);
        if (!check.unreadable.isEmpty() || !check.unlike.isEmpty())
            return -1;
        const CmpPoints points = ModuleReflection::getCmps2(shots, nullptr);
        const auto result = ModuleReflection::createCMPWaveform3(shots, points, true, nullptr);
        best = std::min(best, std::chrono::duration<double>(clock::now() - start).count());
        gathers = static_cast<int>(result.names.size());
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    RecordingSettings::setFileNameRequired(0);
    constexpr int kShots = 240;
    constexpr int kRepeats = 5000;

    QTemporaryDir dir;
    const QString lineFolder = dir.filePath(QStringLiteral("line"));
    const QString repeatFolder = dir.filePath(QStringLiteral("repeats"));
    QDir().mkpath(lineFolder);
    QDir().mkpath(repeatFolder);
    QStringList line;
    for (int k = 0; k < kShots; ++k)
        line << writeRollAlongShot(lineFolder, k, kChannels, kSamples);
    const QString one = writeRollAlongShot(repeatFolder, 0, kChannels, kSamples);
    if (line.contains(QString()) || one.isEmpty()) {
        std::fprintf(stderr, "write failed\n");
        return 1;
    }
    const QStringList repeats(kRepeats, one);

    int lineGathers = 0, repeatGathers = 0;
    const double lineTime = gather(line, 3, lineGathers);
    const double repeatTime = gather(repeats, 1, repeatGathers);
    if (lineTime < 0 || repeatTime < 0) {
        std::fprintf(stderr, "a shot was refused\n");
        return 1;
    }
    const double lineTraces = static_cast<double>(kShots) * kChannels;
    const double repeatTraces = static_cast<double>(kRepeats) * kChannels;
    std::printf("line of %d shots x %d channels x %d samples: %d gathers in %.6f s (%.3f us per trace)\n",
                kShots, kChannels, kSamples, lineGathers, lineTime, 1e6 * lineTime / lineTraces);
    std::printf("one shot named %d times: %d gathers in %.6f s (%.3f us per trace)\n", kRepeats,
                repeatGathers, repeatTime, 1e6 * repeatTime / repeatTraces);
    BenchRatio::print(BenchRatio::of(repeatTime / repeatTraces, lineTime / lineTraces));
    return 0;
}
