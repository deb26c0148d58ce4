#pragma once
// The pieces that every processing window with an undoable function chain
// shares: the step lines of its filter and IAGC functions, the way a replayed
// switch is read, and the check that refuses filter values the trace filter
// cannot use, so that a refused step changes nothing before the first channel
// is touched. Also the function-list file each such window opens and saves.

#include <QString>

#include <optional>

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
// unticked filter's order above 21, which the filter still designs with; a
// cut-off too low for the filter of that order to be designed, zero phase
// halving the order), in the language given; empty when usable.
QString filtersRefusal(double samplingRate, bool lowPassOn, bool highPassOn, bool zeroPhase,
                       double lowPassFrequency, int lowPassOrder, double highPassFrequency, int highPassOrder,
                       int language);

// ---- The function-list file -------------------------------------------------------------

// Asks for a list file to open (in the recording's folder) and reads it as the
// program's 8-bit text. Nothing when the user cancels; an unreadable file is
// told in the language given and gives nothing either.
std::optional<QString> chooseAndReadList(const QString &title, const QString &filter, const QString &folder,
                                         int language, QString &chosen);

// Saves the applied list, proposing the current name or a dated one with the
// extension given (".PLOVfun") in the recording's folder. The chosen name, or
// empty when cancelled or when the write failed (told with the file's path).
QString saveList(const QString &appliedList, const QString &currentName, const QString &extension,
                 const QString &folder, int language);

// The applied list differs from the one in the file (a missing file counts as
// empty); an empty list is never changed.
bool isListChanged(const QString &appliedList, const QString &fileName);

} // namespace FunctionSteps
