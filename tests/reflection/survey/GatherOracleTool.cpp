// Writes a small roll-along reflection line into the folder given, with a
// split spread (receivers on both sides of the shot), repeated shots and
// extreme samples, and gathers every CMP of it. check_gathers_with_numpy.py
// then rebuilds the gathers from the shot files alone.
#include "ClassFileOrvano.h"
#include "ModuleReflection.h"
#include "TextFile.h"
#include "Vb.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <limits>
#include <random>

// Exits with 2 when no folder is given, and with 1 when a shot cannot be written or the gathering
// reports failed or duplicate files. Otherwise it writes shots.txt and gathers.txt with
// CRLF-separated names and exits with 0.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // A fixed seed makes every run write the same samples.
    std::mt19937 random(2026);
    constexpr int kShots = 14, kChannels = 12, kSamples = 64;
    QStringList shots;
    for (int k = 0; k < kShots; ++k) {
        // Shots 12 and 13 repeat shots 3 and 4: their points get two traces.
        const int position = k >= 12 ? k - 9 : k;
        // Position 3, for example, puts the shot at 1007.6.
        const double shotX = 1000.1 + 2.5 * position;
        ClassFileOrvano r;
        r.setTypeAsAcquisition();
        r.setData(QStringLiteral("01/02/2024"));
        r.setOra(QStringLiteral("10:00:00"));
        r.setSps(1000);
        r.setShotX(Vb::str(shotX));
        r.setShotY(QStringLiteral("0"));
        r.setShotZ(QStringLiteral("0"));
        r.initialize(kChannels, kSamples);
        for (int16_t c = 1; c <= kChannels; ++c) {
            // Channel 3 is marked disabled in every shot.
            r.setAbilitato(c, c != 3);
            // Channel 6 sits on the shot, channel 1 lies 12.5 before it and channel 12 lies 15
            // after it, so the receivers are on both sides.
            r.setCoordinataX(c, Vb::str(shotX + 2.5 * (c - 6)));
            r.setCoordinataY(c, QStringLiteral("0"));
            r.setCoordinataZ(c, QStringLiteral("0"));
            // Every fourth channel is marked as inverted.
            r.setInvertito(c, c % 4 == 0 ? QStringLiteral("Si") : QStringLiteral("No"));
            std::vector<int32_t> v(kSamples);
            for (int s = 0; s < kSamples; ++s) {
                // A pick of 0 or 1, each 1 time in 16, writes the lowest or highest int32. Any
                // other pick writes a value from -100000 to 100000.
                const uint32_t pick = random() % 16;
                v[static_cast<size_t>(s)] = pick == 0   ? std::numeric_limits<int32_t>::min()
                                            : pick == 1 ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(random() % 200001) - 100000;
            }
            r.setChannelSamples(c, v);
        }
        const QString name =
            QDir(folder).filePath(QStringLiteral("shot%1.orv").arg(k, 2, 10, QLatin1Char('0')));
        r.setNome(name);
        if (!(r.crea() && r.Scrivi()))
            return 1;
        shots << name;
    }
    const CmpPoints points = ModuleReflection::getCmps2(shots, nullptr);
    const ModuleReflection::GatherResult result =
        ModuleReflection::createCMPWaveform3(shots, points, true, nullptr);
    if (!result.failed.isEmpty() || !result.duplicates.isEmpty())
        return 1;
    TextFile::writeText(QDir(folder).filePath(QStringLiteral("shots.txt")),
                        shots.join(QStringLiteral("\r\n")));
    TextFile::writeText(QDir(folder).filePath(QStringLiteral("gathers.txt")),
                        result.names.join(QStringLiteral("\r\n")));
    return 0;
}
