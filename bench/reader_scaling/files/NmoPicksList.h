#pragma once
// A functions list of the reflection processing window (".PLOVfun") that sets
// N NMO picks: a filter step, then one "NMOs" line of N picks in the form the
// window writes it, times in order within the 0.3 s gather the targets open,
// each a microsecond apart at least. The answer: the window holds those picks.

#include "ClassNormalMoveOut.h"
#include "ReaderFiles.h"
#include "Vb.h"

namespace ReaderScaling {

inline File nmoPicksList(int count) {
    const int step = std::max(1, 240000 / std::max(1, count - 1));
    QString nmos = QStringLiteral("NMOs");
    ClassNormalMoveOut last;
    for (int k = 0; k < count; ++k) {
        last.initialize((10000 + k * step) / 1e6, 1500 + k % 1500);
        nmos += QLatin1Char(';') + Vb::str(last.time0()) + QLatin1Char(';') + Vb::str(last.velocity());
    }
    return {crLfLines({QStringLiteral("Filters; 1; 1; 0; 100; 4; 5; 2"), nmos}),
            {{QStringLiteral("picks"), number(count)}, {QStringLiteral("last pick"), last.toString()}}};
}

} // namespace ReaderScaling
