#pragma once
// The printers of the system as the print road sees them: the installed
// printers by device name, in the platform's order, and the current printer
// that all print output of the run goes to. The current printer starts as the
// system's default; the printer dialog replaces it, with its copies and colour
// mode, until the next choice or the end of the run. Nothing is saved.
//
// The installed printers come through a small seam: the program uses the
// platform's printers (QPrinterInfo); tests install a list of their own, whose
// printers write PDF files.

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace Printers {

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Device names of the installed printers, in the platform's order; two
    // printers may bear one name.
    virtual QStringList installedPrinters() const = 0;
    // The position of the system's default printer in that list; -1 for none.
    virtual int defaultPrinter() const = 0;
    // Points a printer object at the installed printer at `index`.
    virtual void selectPrinter(QPrinter &printer, int index) const = 0;
};

// The seam in use: a replacement when set (tests), else the platform's.
PrinterSystem &printerSystem();
// Passing nullptr restores the platform's printers; the current printer starts
// afresh from the default of the seam in use.
void setPrinterSystem(PrinterSystem *replacement);

// The current printer of the run, made on first use from the default printer.
QPrinter &currentPrinter();
// Its position among the installed printers (-1 before any printer exists) and
// its device name.
int currentPrinterIndex();
QString currentPrinterName();
// Makes the installed printer at `index` the current printer; copies and
// colour mode carry over until set anew.
void setCurrentPrinter(int index);

// Colour modes as the print road counts them.
enum ColorMode : int { Monochrome = 1, Color = 2 };
int colorMode(const QPrinter &printer);
void setColorMode(QPrinter &printer, int mode);

} // namespace Printers
