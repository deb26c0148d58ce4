#pragma once
// What the printer dialog checks and does on Ok, without its widgets. A refused
// choice shows its message and changes nothing; an accepted one makes the
// chosen printer the current printer with its copies and colour mode.

#include <QString>

namespace PrinterSelection {

enum class Refusal {
    None,
    NoPrinter,    // no printer chosen
    NotANumber,   // the copies text is no number, or too many copies for a printer
    NotAboveZero, // the copies round below 1
};

struct Choice {
    Refusal refusal = Refusal::None;
    int copies = 0; // the copies to print when accepted
};

// The platform's numeric test: the whole text (blanks around it allowed) is a
// number in the user's locale or with "." as separator.
bool isNumeric(const QString &text);

// The checks in their order: a printer name; a numeric copies text; its leading
// number, read with "." as separator and rounded half to even, from 1 to 32767.
Choice check(const QString &printerName, const QString &copiesText);

// The warning text of a refusal; empty for None.
QString message(Refusal refusal, int language);

// The accepted choice: of the installed printers that bear exactly this name
// (case-sensitive) the last one listed becomes the current printer; then its
// copies and its colour mode (colour or monochrome). False, with nothing
// changed, when no installed printer bears the name.
bool apply(const QString &printerName, int copies, bool colour);

} // namespace PrinterSelection
