#pragma once
// The pieces that every processing window with an undoable function chain
// shares: the step lines of its filter and IAGC functions, the way a replayed
// switch is read, and the check that refuses filter values the trace filter
// cannot use, so that a refused step changes nothing before the first channel
// is touched.

#include <QString>

namespace FunctionSteps {

// The names of the two step lines (compared case-sensitively on replay).
inline const QString kFilters = QStringLiteral("Filters");
inline const QString kIagc = QStringLiteral("IAGC");

// The trace filter designs orders 1 to 21 only.
constexpr int kHighestFilterOrder = 21;

// A replayed switch is on when its value rounded down is not 0.
bool isSwitchOn(double value);

// "Filters;" then the three switches (1 or 0), the low-pass cut-off and order
// and the high-pass cut-off and order, each written with a leading blank or sign.
QString filtersLine(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                    int lowPassOrder, double highPassFrequency, int highPassOrder);
// "IAGC;" then the time window in ms.
QString iagcLine(double timeWindow);

// Why the filters cannot run at this sampling rate (a ticked filter's order
// outside 1..21 or its cut-off not strictly between 0 and half the rate; an
// unticked filter's order above 21, which the filter still designs with), in
// the language given; empty when usable.
QString filtersRefusal(double samplingRate, bool lowPassOn, bool highPassOn, double lowPassFrequency,
                       int lowPassOrder, double highPassFrequency, int highPassOrder, int language);

} // namespace FunctionSteps
