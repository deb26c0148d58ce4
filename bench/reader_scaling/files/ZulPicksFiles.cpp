// Stored ZUL picks, N of them, written by the analysis' own "Store": times on
// the analysis' 0.01 ms grid, in order, within the 0.25 s shot the target
// opens; velocities and picked waveforms varying.

#include "ClassZULPick.h"
#include "ReaderFiles.h"
#include "ZulAnalysis.h"

#include <QFile>

namespace {

ReaderScaling::File make(int count) {
    // Steps of 0.01 ms that spread the picks over 0.01 .. 0.24 s.
    const int step = std::max(1, 23000 / std::max(1, count - 1));
    std::vector<ClassZULPick> picks(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        picks[static_cast<size_t>(k)].initialize((1000 + k * step) / 100000.0,
                                                 QString::number(1200 + k % 1300), k % 3 != 0);
    if (!ZulAnalysis::savePicks(picks))
        return {};
    return {ReaderScaling::takeMadeFile(ZulAnalysis::picksFileName()),
            {{QStringLiteral("picks"), ReaderScaling::number(count)},
             {QStringLiteral("last pick"), picks.back().toString()}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"zul_picks", "picks", 500, make, {100000, 300000}};
    return r;
}
