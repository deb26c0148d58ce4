// Stored NMO picks, N of them, written by the analysis' own "Store": times in
// order within the 0.3 s gather the target opens, each a microsecond apart at
// least, velocities varying. "Recall" keeps the pick already set (0.1 s, 1500
// m/s) beside them.

#include "ClassNormalMoveOut.h"
#include "ModuleNormalMoveOut.h"
#include "ReaderFiles.h"
#include "TextFile.h"

namespace {

ReaderScaling::File make(int count) {
    // Microsecond steps that spread the picks over 0.01 .. 0.25 s.
    const int step = std::max(1, 240000 / std::max(1, count - 1));
    std::vector<ClassNormalMoveOut> picks(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        picks[static_cast<size_t>(k)].initialize((10000 + k * step) / 1e6, 1500 + k % 1500);
    return {TextFile::encode(ModuleNormalMoveOut::nmosText(picks)),
            {{QStringLiteral("picks"), ReaderScaling::number(count + 1)},
             {QStringLiteral("last pick"), picks.back().toString()}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"nmo_settings", "picks", 500, make, {100000, 300000}};
    return r;
}
