// H/V average files of N rows in the window's own layout (a Geopsy heading,
// then frequency, average, lower and upper curve): frequencies up to 10 Hz in
// equal steps, averages varying.

#include "ModuleHV.h"
#include "ReaderFiles.h"

#include <cmath>

namespace {

ReaderScaling::File make(int rows) {
    QStringList text{QStringLiteral("# GEOPSY output version")};
    QString average;
    for (int k = 0; k < rows; ++k) {
        const auto number = [](double v) { return ModuleHV::DoubleToString(v, 6, false); };
        average = number(1 + (k % 100) / 100.0);
        text << number(10.0 * (k + 1) / rows) + QLatin1Char('\t') + average + QLatin1Char('\t') +
                    number(0.8 + (k % 100) / 100.0) + QLatin1Char('\t') + number(1.2 + (k % 100) / 100.0);
    }
    // The last frequency is 10 Hz: its logarithm, as the reference keeps it, is 1.
    return {ReaderScaling::crLfLines(text),
            {{QStringLiteral("rows"), ReaderScaling::number(rows)},
             {QStringLiteral("last row"), QStringLiteral("1 ") + ReaderScaling::number(average.toDouble())}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"hv_file", "rows", 500, make, {100000, 1000000}};
    return r;
}
