// Writes two recordings whose samples follow simple formulas, for the outside
// check of the file format (check_recording_with_numpy.py).
//   plain.orv:      24 channels x 1000 samples, 24-bit mode,
//                   sample j of channel c = (c * 7919 + j * 104729) mod 2^24 - 2^23
//   overlapped.orv: 3 channels x 500 samples per trace, two traces interleaved,
//                   trace 1 sample i = 100000 c + i, trace 2 sample i = -(100000 c + i)

#include "ClassFileOrvano.h"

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

    ClassFileOrvano plain;
    plain.setTypeAsAcquisition();
    plain.setData(QStringLiteral("05/03/2014"));
    plain.setOra(QStringLiteral("14:07:09"));
    plain.setSps(4000);
    plain.setLabel(QStringLiteral("Oracle"));
    plain.setShotX(QStringLiteral("-1.5"));
    plain.setShotY(QStringLiteral("0"));
    plain.setShotZ(QStringLiteral("0"));
    plain.setMode24Bit(true);
    plain.setNote(QStringLiteral("made for the check\r\nsecond line"));
    plain.initialize(24, 1000);
    for (int16_t c = 1; c <= 24; ++c) {
        plain.setAbilitato(c, c != 5);
        plain.setDescrizione(c, QStringLiteral("Geophone %1").arg(c));
        plain.setCoordinataX(c, QString::number(c - 1) + QStringLiteral(".5"));
        plain.setGuadagno(c, QStringLiteral("24"));
        plain.setInvertito(c, QStringLiteral("No"));
        plain.setRitardo(c, QStringLiteral("0"));
        auto s = plain.channelSamples(c);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<int32_t>((int64_t(c) * 7919 + int64_t(j) * 104729) % 16777216 - 8388608);
    }
    plain.setNome(QDir(folder).filePath(QStringLiteral("plain.orv")));
    if (!plain.crea() || !plain.Scrivi())
        return 1;

    ClassFileOrvano over;
    over.setTypeAsOverlapped();
    over.setData(QStringLiteral("06/03/2014"));
    over.setOra(QStringLiteral("09:00:00"));
    over.setSps(1000);
    over.setMode24Bit(false);
    over.initialize(3, 500);
    for (int16_t c = 1; c <= 3; ++c) {
        over.setAbilitato(c, true);
        auto s = over.channelSamples(c);
        for (size_t i = 0; i < 500; ++i) {
            s[2 * i] = static_cast<int32_t>(100000 * c + i);
            s[2 * i + 1] = -static_cast<int32_t>(100000 * c + i);
        }
    }
    over.setNome(QDir(folder).filePath(QStringLiteral("overlapped.orv")));
    if (!over.crea() || !over.Scrivi())
        return 1;
    return 0;
}
