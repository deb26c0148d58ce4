// Writes five recordings of 6 channels x 257 samples, lists them for stacking
// with some channels left out, and saves the sum and the average through the
// stacking list, for the outside check check_stacking_list_with_numpy.py.
//
//   sample j of channel c in recording r = ((r + 3) * 7919 * c + j * 104729 + r * j * j) mod 2^26 - 2^25
//   recording r leaves out channel c when (r + c) mod 4 == 0; channel 6 is left out by every one
//
// Prints the sum's name, then the average's, then one line per recording with
// the channels it leaves out.

#include "ClassFileOrvano.h"
#include "RecordingSettings.h"
#include "StackingList.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    RecordingSettings::setFileNameRequired(0);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    constexpr int16_t kChannels = 6;
    constexpr int32_t kSamples = 257;
    constexpr int kRecordings = 5;
    StackingList list;
    list.setWorkFolder(folder);
    QStringList leftOut;
    for (int r = 0; r < kRecordings; ++r) {
        ClassFileOrvano rec;
        rec.setTypeAsAcquisition();
        rec.setData(QStringLiteral("05/03/2014"));
        rec.setOra(QStringLiteral("14:07:%1").arg(r, 2, 10, QLatin1Char('0')));
        rec.setSps(2000);
        rec.initialize(kChannels, kSamples);
        for (int16_t c = 1; c <= kChannels; ++c) {
            rec.setAbilitato(c, true);
            auto s = rec.channelSamples(c);
            for (int32_t j = 0; j < kSamples; ++j)
                s[static_cast<size_t>(j)] = static_cast<int32_t>(
                    ((int64_t(r) + 3) * 7919 * c + int64_t(j) * 104729 + int64_t(r) * j * j) %
                        (int64_t(1) << 26) -
                    (int64_t(1) << 25));
        }
        const QString name = QDir(folder).filePath(QStringLiteral("in%1.orv").arg(r));
        rec.setNome(name);
        if (!rec.crea() || !rec.Scrivi() || !list.addStackingFile(name))
            return 1;
        QStringList off;
        for (int16_t c = 1; c <= kChannels; ++c)
            if ((r + c) % 4 == 0 || c == kChannels) {
                list.entry(r + 1)->doNotUseChannel(c);
                off << QString::number(c);
            }
        leftOut << off.join(QLatin1Char(' '));
    }
    list.stack();
    if (!list.saveResultingFile())
        return 1;
    const QString sum = list.newFile();
    list.setAverage(true);
    list.stack();
    if (!list.saveResultingFile())
        return 1;
    const QString average = list.newFile().mid(sum.size() + 2);
    std::printf("%s\n%s\n", qPrintable(sum), qPrintable(average));
    for (const QString &off : leftOut)
        std::printf("%s\n", qPrintable(off));
    return 0;
}
