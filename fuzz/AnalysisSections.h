#pragma once
// The small recordings the analysis windows' fuzz targets open their inputs
// over: a few channels of a few hundred samples, so that a list line runs its
// function in well under a millisecond and the fuzzer spends its time on the
// lines rather than on the samples. The traces hold decaying wavelets over a
// trend and a hum, so that every function changes them.

#include "ClassFileOrvano.h"

#include <QString>
#include <cmath>
#include <memory>

namespace fuzzsections {

struct Section {
    int channels = 6;
    int32_t samples = 300;
    int32_t sps = 1000;
    double shotX = 25;  // receivers at 10, 20, ... m: a shot inside the spread has two sides
    bool gather = true; // a CMP gather, else a shot as acquired
};

inline std::unique_ptr<ClassFileOrvano> make(const Section &s, const QString &fullName) {
    auto r = std::make_unique<ClassFileOrvano>();
    if (s.gather)
        r->setTypeAsCmpStacking();
    else
        r->setTypeAsAcquisition();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(s.sps);
    r->setShotX(QString::number(s.shotX, 'g', 17));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    r->initialize(static_cast<int16_t>(s.channels), s.samples);
    for (int16_t c = 1; c <= s.channels; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(10.0 * c, 'g', 17));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        for (int32_t i = 0; i < s.samples; ++i) {
            const double t = i / static_cast<double>(s.sps);
            double v = 300.0 * i / s.samples + 40.0 * c;
            for (double t0 : {0.05 + 0.004 * c, 0.2 + 0.002 * c})
                if (t >= t0)
                    v += 20000.0 * std::exp(-(t - t0) * 40.0) * std::sin(2 * M_PI * 45.0 * (t - t0));
            v += 800.0 * std::sin(2 * M_PI * 180.0 * t + c);
            r->setCampione(c, i, static_cast<int32_t>(std::lround(v)));
        }
    }
    r->setNome(fullName);
    r->calcola_riferimenti();
    return r;
}

} // namespace fuzzsections
