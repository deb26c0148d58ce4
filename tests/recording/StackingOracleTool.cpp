// Writes ten recordings of 48 channels x 30000 samples and stacks them twice,
// as a sum and as an average, for the outside check of the stacking
// (check_stacking_with_numpy.py). Channels 7 and 31 are disabled in every
// recording. Prints the two result names, sum first.
//
//   sample j of channel c in recording r = ((r + 1) * 7919 * c + j * 104729 + r * j) mod 2^27 - 2^26

#include "ClassFileOrvano.h"
#include "ModuleOrvaStacking.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    constexpr int16_t kChannels = 48;
    constexpr int32_t kSamples = 30000;
    QStringList names;
    for (int r = 0; r < 10; ++r) {
        ClassFileOrvano rec;
        rec.setTypeAsAcquisition();
        rec.setData(QStringLiteral("05/03/2014"));
        rec.setOra(QStringLiteral("14:07:%1").arg(r, 2, 10, QLatin1Char('0')));
        rec.setSps(1000);
        rec.setLabel(QStringLiteral("Shot %1").arg(r));
        rec.initialize(kChannels, kSamples);
        for (int16_t c = 1; c <= kChannels; ++c) {
            rec.setAbilitato(c, c != 7 && c != 31);
            auto s = rec.channelSamples(c);
            for (int32_t j = 0; j < kSamples; ++j) {
                const int64_t v = ((int64_t(r) + 1) * 7919 * c + int64_t(j) * 104729 + int64_t(r) * j) %
                                      (int64_t(1) << 27) -
                                  (int64_t(1) << 26);
                s[static_cast<size_t>(j)] = static_cast<int32_t>(v);
            }
        }
        const QString name = QDir(folder).filePath(QStringLiteral("in%1.orv").arg(r));
        rec.setNome(name);
        if (!rec.crea() || !rec.Scrivi())
            return 1;
        names << name;
    }
    const QString list = names.join(QStringLiteral("\r\n"));
    const QString sum =
        ModuleOrva::Stacking(list, folder, false, QDir(folder).filePath(QStringLiteral("sum.orv")), 0);
    const QString average =
        ModuleOrva::Stacking(list, folder, true, QDir(folder).filePath(QStringLiteral("average.orv")), 0);
    if (sum.isEmpty() || average.isEmpty())
        return 1;
    std::printf("%s\n%s\n", qPrintable(sum), qPrintable(average));
    return 0;
}
