#pragma once
// Module-level bilingual texts (language 0 English, 1 Italian), the small
// bilingual message boxes of the processing windows, and the short texts that
// windows, dialogs and status bars show for times, picks, channels, offsets,
// peaks, ranges, coordinates and file-name stamps.

#include <QDateTime>
#include <QString>

namespace ModuleStrings {

// The English or the Italian text by language; empty for another code. Every
// text of the program that has only the language code is picked here, string
// literals included (they are read as UTF-8).
QString getString3(const QString &english, const QString &italian, int lingua);
// The language code to pick a text with for a setting that reads any code but 1
// as English: 1 (Italian) for 1, else 0.
int italianWhenOne(int language);

// The message for the result of an undo: -1 nothing to undo, 0 back at the data
// as loaded; empty for any other result.
QString getStringOfUndo(int undoResult, int lingua);
// Asks whether to save (Yes, No, Cancel; Yes default). Returns 6 Yes, 7 No, 2 Cancel.
int doSave(const QString &question, int lingua);
// Tells that the history of applied functions is full.
void showMessageHistoryFull(int lingua);

// Each text below is an optional label followed by the value; a part is left
// out when its flag is false, so with every flag false the text is empty.

// floor(value x 100) / 100 as plain number text, then "m" when asked.
QString getStringOfCoordinate2(double value, bool showUnit);
// "Channel:" / "Canale:" then the number.
QString getChannelString(int channel, int lingua, bool showLabel, bool showNumber);
// "Offset:" then the value with " 0.0".
QString infoOffset(double value, int lingua, bool showLabel, bool showValue);
// "Peak:" / "Picco:" then floor(value) with its leading blank (" 12", "-4").
QString infoPicco(double value, int lingua, bool showLabel, bool showValue);
// "Range:" then the value with " 0".
QString infoRange(double value, int lingua, bool showLabel, bool showValue);
// "Pick: " then the time in milliseconds with "0.00", then " ms".
QString getStringOfPick(double time, int lingua, bool showLabel, bool showValue, bool showUnit);
// "Time: " / "Tempo: " then the time (seconds) in the form of the mode:
//  0 automatic (below 1 s mode 4, below 60 s mode 1, else mode 3),
//  1 seconds to the thousandth cut ("1.234s"), 2 milliseconds with "0.000" ("12.500ms"),
//  3 minutes and whole seconds ("2m5s"), 4 whole milliseconds ("12ms"),
//  5 milliseconds, no unit ("12.5").
QString getStringOfTime(int lingua, bool showLabel, double time, int mode);
// "YYYY-MM-DD_HH-MM-SS".
QString getDateTimeString(const QDateTime &moment);

} // namespace ModuleStrings
