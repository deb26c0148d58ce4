// Functions lists of the ZUL window (".ZULfun") that set N picks: a filter
// step, then one "Picks" line of N picks in the form the window writes it,
// times on the window's 0.01 ms grid, in order within the 0.3 s shot the
// target opens; velocities and picked waveforms varying.

#include "ClassZULPick.h"
#include "ReaderFiles.h"
#include "Vb.h"

namespace {

ReaderScaling::File make(int count) {
    // Steps of 0.01 ms that spread the picks over 0.01 .. 0.28 s.
    const int step = std::max(1, 27000 / std::max(1, count - 1));
    QString line = QStringLiteral("Picks");
    ClassZULPick last;
    for (int k = 0; k < count; ++k) {
        last.initialize((1000 + k * step) / 100000.0, QString::number(1200 + k % 1300), k % 3 != 0);
        line += QLatin1Char(';') + Vb::str(last.valueOfTime()) + QLatin1Char(';') + last.velocity() +
                QLatin1Char(';') + Vb::str(last.isPickOnPositiveWaveform() ? 1 : 0);
    }
    return {ReaderScaling::crLfLines({QStringLiteral("Filters; 1; 1; 0; 100; 4; 5; 2"), line}),
            {{QStringLiteral("picks"), ReaderScaling::number(count)},
             {QStringLiteral("last pick"), last.toString()}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    // A 0.01 ms grid holds some 27,000 picks: the largest seed stays below.
    static const Reader r{"function_list_zul", "picks", 500, make, {100000, 300000}};
    return r;
}
