#pragma once
// The recording the single-recording velocity analysis targets open: a short
// shot of two channels and its view, made once per process, since the
// analysis only reads it.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FuzzHarness.h"

#include <QDir>
#include <cmath>

namespace fuzzsupport {

struct ZulShot {
    ClassFileOrvano recording;
    ClassOrvanoGraphic view;
    ZulShot() {
        recording.setTypeAsAcquisition();
        recording.setData(QStringLiteral("01/02/2024"));
        recording.setOra(QStringLiteral("10:00:00"));
        recording.setSps(1000);
        recording.initialize(2, 250);
        for (int16_t c = 1; c <= 2; ++c) {
            recording.setAbilitato(c, true);
            recording.setCoordinataX(c, QString::number(2.0 * c));
            for (int32_t i = 0; i < 250; ++i)
                recording.setCampione(c, i, static_cast<int32_t>(8000 * std::sin(0.4 * i + c)));
        }
        recording.setNome(QDir(programFolder()).filePath(QStringLiteral("shot.orv")));
        recording.calcola_riferimenti();
        view.initializeGlobalParameters(true, true, true, false, 0);
        view.initArrays(2);
    }
};

inline ZulShot &zulShot() {
    static ZulShot s;
    return s;
}

} // namespace fuzzsupport
