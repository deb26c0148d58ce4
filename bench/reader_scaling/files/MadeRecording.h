#pragma once
// A recording of the given channels and samples at 1000 samples a second, every
// channel enabled, each value followed by its negative so that every channel's
// mean is 0 (the SEG-2 export takes the mean away): what the recording and
// SEG-2 readers' files are written from.

#include "ClassFileOrvano.h"

#include <QString>

namespace ReaderScaling {

// Fills `rec` and returns its last sample.
inline int32_t makeRecording(ClassFileOrvano &rec, int channels, int32_t samples) {
    rec.setTypeAsAcquisition();
    rec.setData(QStringLiteral("01/02/2024"));
    rec.setOra(QStringLiteral("10:00:00"));
    rec.setSps(1000);
    rec.initialize(static_cast<int16_t>(channels), samples);
    rec.inizializzaCampioni();
    int32_t last = 0;
    for (int16_t c = 1; c <= channels; ++c) {
        rec.setAbilitato(c, true);
        rec.setCoordinataX(c, QString::number(2 * c));
        const auto s = rec.channelSamples(c);
        for (size_t j = 0; j + 1 < s.size(); j += 2) {
            s[j] = static_cast<int32_t>((j * 7919 + static_cast<size_t>(c) * 104729) % 200001) - 100000;
            s[j + 1] = last = -s[j];
        }
    }
    return last;
}

} // namespace ReaderScaling
