// Functions lists of N NMO picks (NmoPicksList.h).

#include "NmoPicksList.h"

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"function_list_reflection", "NMO picks", 500, nmoPicksList, {100000, 300000}};
    return r;
}
