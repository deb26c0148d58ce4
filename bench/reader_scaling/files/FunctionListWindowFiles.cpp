// Functions lists of N NMO picks (NmoPicksList.h). The window draws each pick
// on every channel of the gather, a few hundred microseconds a pick and ten
// times that under the sanitizers: its one large seed stays at 100 KB (about
// 7,000 picks), which a fuzz run reads well within its 30 s.

#include "NmoPicksList.h"

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"function_list_window", "NMO picks", 500, nmoPicksList, {100000}};
    return r;
}
