/*
 * Validates the printer dialog's printer name and copies text into a Choice. Once the Choice is
 * accepted, the chosen printer becomes current with its copies and colour mode. check returns at
 * the first failing test, message gives the warning for each refusal, and apply performs the
 * accepted Choice.
 */
#include "PrinterSelection.h"

#include "ModuleStrings.h"
#include "Printers.h"
#include "Vb.h"

#include <QLocale>
#include <QPrinter>
#include <cmath>

namespace PrinterSelection {

bool isNumeric(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The user's locale is tried first, then the C locale; infinite or NaN results are refused.
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v);
}

Choice check(const QString &printerName, const QString &copiesText) {
    Choice c;
    if (printerName.isEmpty()) {
        c.refusal = Refusal::NoPrinter;
        return c;
    }
    if (!isNumeric(copiesText)) {
        c.refusal = Refusal::NotANumber;
        return c;
    }
    // "0.4" rounds to 0 and is refused as NotAboveZero; the negated test also refuses a NaN.
    const double copies = Vb::round(Vb::val(copiesText));
    // Rounding below one would hand the printer no copy at all.
    if (!(copies >= 1)) {
        c.refusal = Refusal::NotAboveZero;
        return c;
    }
    // More than 32767 copies gets the NotANumber refusal, the same warning as a non-numeric text.
    if (copies > 32767) {
        c.refusal = Refusal::NotANumber;
        return c;
    }
    c.copies = static_cast<int>(copies);
    return c;
}

QString message(Refusal refusal, int language) {
    switch (refusal) {
    case Refusal::NoPrinter:
        return ModuleStrings::getString3(QStringLiteral("Set a printer."),
                                         QStringLiteral("Selezionare una stampante."), language);
    case Refusal::NotANumber:
        return ModuleStrings::getString3(QStringLiteral("Set number of copies."),
                                         QStringLiteral("Indicare il numero di copie."), language);
    case Refusal::NotAboveZero:
        return ModuleStrings::getString3(QStringLiteral("Set number of copies."),
                                         QStringLiteral("Il numero di copie deve essere positivo."),
                                         language);
    case Refusal::None:
        break;
    }
    return {};
}

bool apply(const QString &printerName, int copies, bool colour) {
    const QStringList names = Printers::printerSystem().installedPrinters();
    // Of identically named printers the last is chosen, and its index is passed on to
    // setCurrentPrinter.
    const int index = static_cast<int>(names.lastIndexOf(printerName));
    if (index < 0)
        return false;
    Printers::setCurrentPrinter(index);
    QPrinter &printer = Printers::currentPrinter();
    printer.setCopyCount(copies);
    Printers::setColorMode(printer, colour ? Printers::Color : Printers::Monochrome);
    return true;
}

} // namespace PrinterSelection
