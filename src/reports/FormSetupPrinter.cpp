/*
 * A small dialog that picks the printer, the number of copies and colour printing, laid out in
 * twips. Each showing runs Form_Load, which resets copies to "1", unticks colour and refills the
 * list with the installed printers, proposing the current one. Ok turns a comma in the copies into
 * a point and passes the choice to PrinterSelection::check. A refusal shows its message and leaves
 * the dialog open. Otherwise PrinterSelection::apply changes the current printer, which
 * selectedPrinter then points to. Cancel, Esc and the close request all go through CmdEsci_Click,
 * which leaves selectedPrinter null.
 */
#include "FormSetupPrinter.h"

#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "PrinterSelection.h"
#include "Printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Object name that each ModuleError::Trace in this file reports.
const QString kObject = QStringLiteral("FormSetupPrinter");
}

FormSetupPrinter::FormSetupPrinter(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSetupPrinter"));
    // A tool window without close box: Ok or Cancel end it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size is given in twips like the control positions, and the dialog cannot be resized.
    setFixedSize(ModuleControls::twipsRect(0, 0, 4065, 2250).size());
    Label1 = ModuleControls::placeInTwips(new QLabel(this), 180, 240, 915, 195);
    Label2 = ModuleControls::placeInTwips(new QLabel(this), 180, 720, 915, 195);
    CmbStampanti = ModuleControls::placeInTwips(new QComboBox(this), 1380, 180, 2355, 315);
    CmbStampanti->setEditable(false);
    TxtCopie = ModuleControls::placeInTwips(new QLineEdit(this), 1380, 720, 675, 285);
    ChkColore = ModuleControls::placeInTwips(new QCheckBox(this), 2940, 720, 795, 255);
    // Its caption stands to the left of the box.
    ChkColore->setLayoutDirection(Qt::RightToLeft);
    cmdOk = ModuleControls::placeInTwips(new QPushButton(this), 1230, 1500, 1035, 495);
    CmdEsci = ModuleControls::placeInTwips(new QPushButton(this), 2730, 1500, 1035, 495);
    // Enter presses Ok. Cancel is not auto-default, so giving it focus does not make Enter cancel.
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);
    CmdEsci->setAutoDefault(false);
    CmbStampanti->setObjectName(QStringLiteral("CmbStampanti"));
    TxtCopie->setObjectName(QStringLiteral("TxtCopie"));
    ChkColore->setObjectName(QStringLiteral("ChkColore"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    CmdEsci->setObjectName(QStringLiteral("CmdEsci"));
    connect(cmdOk, &QPushButton::clicked, this, &FormSetupPrinter::cmdOk_Click);
    connect(CmdEsci, &QPushButton::clicked, this, &FormSetupPrinter::CmdEsci_Click);
    // Until initialize is called, m_language is 0 and the captions are English.
    SetLanguage();
}

void FormSetupPrinter::initialize(int language) {
    m_language = language;
    SetLanguage();
}

void FormSetupPrinter::showEvent(QShowEvent *event) {
    // Runs on every showing, so a dialog opened again starts from the reset values, not from the
    // last entries.
    Form_Load();
    QDialog::showEvent(event);
}

void FormSetupPrinter::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    // The collection is rebuilt from empty at each showing, so the copies box is in it once.
    m_textBoxes.clear();
    ModuleControls::addTextboxToCollection(&m_textBoxes, TxtCopie, true);
    SetLanguage();
    TxtCopie->setText(QStringLiteral("1"));
    ChkColore->setChecked(false);
    CmbStampanti->clear();
    CmbStampanti->addItems(Printers::printerSystem().installedPrinters());
    // Of two printers with one name, the list shows the current one.
    const int current = Printers::currentPrinterIndex();
    // An index outside the refilled list, for example 3 when only two printers remain, leaves no
    // printer selected.
    if (current >= 0 && current < CmbStampanti->count())
        CmbStampanti->setCurrentIndex(current);
    else
        CmbStampanti->setCurrentIndex(-1);
    // The designed widths were measured for a narrower font.
    ModuleControls::fitCaptionsToWidth(this);
}

void FormSetupPrinter::SetLanguage() {
    const bool it = m_language == 1;
    setWindowTitle(it ? QStringLiteral("Impostazione stampanti") : QStringLiteral("Select a printer"));
    ChkColore->setText(it ? QStringLiteral("Colore") : QStringLiteral("Color"));
    CmdEsci->setText(it ? QStringLiteral("Annulla") : QStringLiteral("Cancel"));
    cmdOk->setText(QStringLiteral("Ok"));
    Label1->setText(it ? QStringLiteral("Stampante") : QStringLiteral("Printer"));
    Label2->setText(it ? QStringLiteral("Copie") : QStringLiteral("Copies"));
}

void FormSetupPrinter::cmdOk_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdOk_Click"));
    t.step(0, [&] {
        // The comma of the copies box becomes a point as the box is validated.
        TxtCopie->setText(TxtCopie->text().replace(QLatin1Char(','), QLatin1Char('.')));
        // check rules on the printer name and the copies text. It returns either a refusal or the
        // number of copies to use.
        const PrinterSelection::Choice choice =
            PrinterSelection::check(CmbStampanti->currentText(), TxtCopie->text());
        if (choice.refusal != PrinterSelection::Refusal::None) {
            // After a refusal the dialog stays open with the user's entries.
            Dialogs::msgBox(PrinterSelection::message(choice.refusal, m_language), Dialogs::vbExclamation);
            return;
        }
        // apply runs first, so currentPrinter is read after it already carries the new copies and
        // colour setting.
        PrinterSelection::apply(CmbStampanti->currentText(), choice.copies, ChkColore->isChecked());
        selectedPrinter = &Printers::currentPrinter();
        done(QDialog::Accepted);
    });
}

void FormSetupPrinter::CmdEsci_Click() {
    // Clears any printer set by an earlier Ok of the same dialog.
    selectedPrinter = nullptr;
    done(QDialog::Rejected);
}

// Esc and the close request take the same path as Cancel.
void FormSetupPrinter::reject() {
    CmdEsci_Click();
}
