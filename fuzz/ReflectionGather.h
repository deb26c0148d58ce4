#pragma once
// The section the reflection analysis targets open: a small CMP gather (traces
// 10 m apart) and its view. The processing window works on the caller's gather
// and view by reference, so each input gets its own (a few thousand samples).

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FuzzHarness.h"
#include "Vb.h"

#include <QDir>
#include <cmath>

namespace fuzzsupport {

struct ReflectionGather {
    ClassFileOrvano recording;
    ClassOrvanoGraphic view;
    ReflectionGather(int16_t channels, int32_t samples) {
        recording.setTypeAsCmpStacking();
        recording.setData(QStringLiteral("01/02/2024"));
        recording.setOra(QStringLiteral("10:00:00"));
        recording.setSps(1000);
        recording.setShotX(QStringLiteral("0"));
        recording.initialize(channels, samples);
        for (int16_t c = 1; c <= channels; ++c) {
            recording.setAbilitato(c, true);
            recording.setCoordinataX(c, Vb::str(10.0 * c));
            for (int32_t s = 0; s < samples; ++s)
                recording.setCampione(c, s, static_cast<int32_t>(1000 * std::sin(0.3 * s + c)));
        }
        recording.setNome(QDir(programFolder()).filePath(QStringLiteral("gather.orv")));
        recording.calcola_riferimenti();
        view.initializeGlobalParameters(true, true, true, false, 0);
        view.initArrays(recording.numerocanali());
    }
};

} // namespace fuzzsupport
