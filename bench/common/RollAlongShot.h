#pragma once

// One shot of the roll-along line the CMP benchmarks gather: shot k stands
// 2.5 m after shot k-1, its receivers every 2.5 m from 27.5 m before it, every
// sample a different value. Gives the written file's path, or empty text when
// it could not be written.

#include "ClassFileOrvano.h"
#include "Vb.h"

#include <QDir>
#include <QString>

#include <cstdint>

inline QString writeRollAlongShot(const QString &folder, int k, int16_t channels, int32_t samples) {
    ClassFileOrvano rec;
    rec.setTypeAsAcquisition();
    rec.setData(QStringLiteral("05/03/2014"));
    rec.setOra(QStringLiteral("14:07:09"));
    rec.setSps(1000);
    const double shotX = 1000.0 + 2.5 * k;
    rec.setShotX(Vb::str(shotX));
    rec.initialize(channels, samples);
    for (int16_t c = 1; c <= channels; ++c) {
        rec.setAbilitato(c, true);
        rec.setCoordinataX(c, Vb::str(shotX + 2.5 * (c - 12)));
        auto s = rec.channelSamples(c);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<int32_t>(((k + 1) * 7919 * c + static_cast<int64_t>(j) * 104729) % 16777216 -
                                        8388608);
    }
    const QString name = QDir(folder).filePath(QStringLiteral("shot%1.orv").arg(k, 3, 10, QLatin1Char('0')));
    rec.setNome(name);
    if (!rec.crea() || !rec.Scrivi())
        return QString();
    return name;
}
