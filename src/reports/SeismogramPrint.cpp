/*
 * Runs the seismogram print command as a fixed sequence: a check for installed printers, the
 * printer dialog, the survey-data dialog, then a FrmStampa page that prints the renderer's
 * recording on the chosen printer with the edited note. When setModale is given, it is called with
 * false before each dialog runs and with true after it returns.
 */
#include "SeismogramPrint.h"

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "DialogService.h"
#include "FormSetupPrinter.h"
#include "FrmStampa.h"
#include "ModuleStrings.h"
#include "Printers.h"
#include "WaitCursor.h"
#include "frmDatiAcquisizione.h"

namespace SeismogramPrint {

void printSeismogram(QWidget *owner, ClassGraficaOrvano *renderer, int measure, int language,
                     const std::function<void(bool)> &setModale) {
    // Without a renderer or without a recording the command ends silently.
    if (!renderer || !renderer->fileOrvano())
        return;
    if (Printers::printerSystem().installedPrinters().isEmpty()) {
        Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("None printer installed in the system."),
                                                  QStringLiteral("Nessuna stampante istallata nel sistema"),
                                                  language),
                        Dialogs::vbCritical,
                        ModuleStrings::getString3(QStringLiteral("Printing not available"),
                                                  QStringLiteral("Stampa non disponibile"), language));
        return;
    }
    auto modale = [&](bool on) {
        if (setModale)
            setModale(on);
    };

    // Each dialog lives in its own block, so it is destroyed before the next step begins.
    QPrinter *printer = nullptr;
    {
        FormSetupPrinter dialog(owner);
        dialog.initialize(language);
        modale(false);
        dialog.exec();
        modale(true);
        printer = dialog.selectedPrinter;
    }
    // A null selectedPrinter after the dialog ends the command with nothing printed.
    if (!printer)
        return;

    QString note;
    {
        frmDatiAcquisizione dialog(owner);
        // The note goes in from the recording and is read back whether the dialog ends with Ok or
        // Cancel; the recording is not written.
        dialog.note = renderer->fileOrvano()->note();
        dialog.initialize(language);
        modale(false);
        dialog.exec();
        modale(true);
        note = dialog.note;
    }

    // The wait cursor stays until the function returns, covering the whole of printForm.
    WaitCursor wait;
    FrmStampa page;
    page.initialize(language);
    page.selectedPrinter = printer;
    page.GraficaOrvano = renderer;
    page.note = note;
    page.setMeasureToPrint(measure);
    page.printForm();
    // The page lets go of the printer and the renderer right after printing, before it is
    // destroyed at the end of the function.
    page.selectedPrinter = nullptr;
    page.GraficaOrvano = nullptr;
}

} // namespace SeismogramPrint
