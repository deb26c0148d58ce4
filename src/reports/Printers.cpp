/*
 * Keeps one process-wide current printer, a high-resolution QPrinter that starts in grayscale,
 * chosen by index among the printers a PrinterSystem lists. The list comes from QPrinterInfo
 * unless setPrinterSystem installs a replacement, which also discards the current printer. The
 * first query through currentPrinter, currentPrinterIndex or currentPrinterName creates the
 * printer and selects the default when it is listed.
 */
#include "Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace Printers {

namespace {

class PlatformPrinters : public PrinterSystem {
public:
    QStringList installedPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
    int defaultPrinter() const override {
        // -1 when the default name is not among the installed printers.
        return static_cast<int>(installedPrinters().indexOf(QPrinterInfo::defaultPrinterName()));
    }
    void selectPrinter(QPrinter &printer, int index) const override {
        const QStringList names = installedPrinters();
        if (index < 0 || index >= names.size())
            return;
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(names[index]);
    }
};

// replacement is not owned here and must outlive its use; index and name stay -1 and empty until a
// printer is selected.
struct State {
    PrinterSystem *replacement = nullptr;
    std::unique_ptr<QPrinter> printer;
    int index = -1;
    QString name;
};

State &state() {
    static State s;
    return s;
}

void ensureCurrent() {
    State &s = state();
    if (s.printer)
        return;
    s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    s.printer->setColorMode(QPrinter::GrayScale);
    const int d = printerSystem().defaultPrinter();
    if (d >= 0)
        setCurrentPrinter(d);
}

} // namespace

PrinterSystem &printerSystem() {
    static PlatformPrinters platform;
    return state().replacement ? *state().replacement : platform;
}

void setPrinterSystem(PrinterSystem *replacement) {
    State &s = state();
    s.replacement = replacement;
    s.printer.reset();
    s.index = -1;
    s.name.clear();
}

QPrinter &currentPrinter() {
    ensureCurrent();
    return *state().printer;
}

int currentPrinterIndex() {
    ensureCurrent();
    return state().index;
}

QString currentPrinterName() {
    ensureCurrent();
    return state().name;
}

void setCurrentPrinter(int index) {
    State &s = state();
    // This creates the printer without selecting the default. An index outside the installed list
    // leaves the previous selection as it was.
    if (!s.printer) {
        s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        s.printer->setColorMode(QPrinter::GrayScale);
    }
    const QStringList names = printerSystem().installedPrinters();
    if (index < 0 || index >= names.size())
        return;
    printerSystem().selectPrinter(*s.printer, index);
    s.index = index;
    s.name = names[index];
}

int colorMode(const QPrinter &printer) {
    // Any mode other than full colour reads as Monochrome.
    return printer.colorMode() == QPrinter::Color ? Color : Monochrome;
}

void setColorMode(QPrinter &printer, int mode) {
    printer.setColorMode(mode == Color ? QPrinter::Color : QPrinter::GrayScale);
}

} // namespace Printers
