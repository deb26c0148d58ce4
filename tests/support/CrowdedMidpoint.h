#pragma once
// Shots of a reflection survey whose traces crowd onto one midpoint, for the
// gathers too large for one recording: every trace of the crowd has its own
// receiver, all of them within a millimetre of the shot at 0, so they share
// the midpoint 0. One more shot puts a single trace on the midpoint 101, a
// gather that can always be written. Every shot holds 4 samples at 1000 Hz.
//
// With `recorded` each trace is a shot of its own whose channel carries the
// fields an acquisition writes (a few hundred make a gather header larger
// than the file holds); otherwise the traces are packed into as few shots as
// their bare headers allow (tens of thousands stay small and quick).

#include "ClassFileOrvano.h"

#include <QString>
#include <QStringList>
#include <algorithm>

namespace testsupport {

inline QStringList writeCrowdedMidpoint(const QString &folder, int traces, bool recorded) {
    const int perShot = recorded ? 1 : 800;
    QStringList names;
    const auto write = [&](ClassFileOrvano &r, const QString &name) {
        r.setNome(folder + QLatin1Char('/') + name);
        if (r.crea() && r.Scrivi())
            names << r.Nome();
    };
    const auto start = [](ClassFileOrvano &r, const QString &shotX, int channels) {
        r.setTypeAsAcquisition();
        r.setData(QStringLiteral("01/02/2024"));
        r.setOra(QStringLiteral("10:00:00"));
        r.setSps(1000);
        r.setShotX(shotX);
        r.initialize(static_cast<int16_t>(channels), 4);
    };
    for (int first = 1, shot = 1; first <= traces; first += perShot, ++shot) {
        const int channels = std::min(perShot, traces - first + 1);
        ClassFileOrvano r;
        start(r, QStringLiteral("0"), channels);
        for (int c = 1; c <= channels; ++c) {
            const auto ch = static_cast<int16_t>(c);
            r.setAbilitato(ch, true);
            // 1e-8 m apart: every receiver its own, the midpoint 0 to the millimetre.
            r.setCoordinataX(ch, QString::number((first + c - 1) * 1e-8, 'f', 8));
            if (recorded) {
                r.setShotY(QStringLiteral("0"));
                r.setShotZ(QStringLiteral("0"));
                r.setRitardo(ch, QStringLiteral("0"));
                r.setIntervallo(ch, QStringLiteral("1"));
                r.setCoordinataY(ch, QStringLiteral("0"));
                r.setCoordinataZ(ch, QStringLiteral("0"));
                r.setDescrizione(ch, QStringLiteral("Channel %1").arg(first + c - 1));
                r.setGuadagno(ch, QStringLiteral("24 dB"));
                r.setPeak(ch, QStringLiteral("20"));
                r.setInvertito(ch, QStringLiteral("No"));
            }
            auto s = r.channelSamples(ch);
            for (size_t j = 0; j < s.size(); ++j)
                s[j] = static_cast<int32_t>(c + static_cast<int>(j));
        }
        write(r, QStringLiteral("crowd%1.orv").arg(shot));
    }
    ClassFileOrvano apart;
    start(apart, QStringLiteral("100"), 1);
    apart.setAbilitato(1, true);
    apart.setCoordinataX(1, QStringLiteral("102"));
    write(apart, QStringLiteral("apart.orv"));
    return names;
}

} // namespace testsupport
