/*
 * Builds the survey-data dialog in code from twip coordinates: eight label and box rows plus Ok
 * and Cancel buttons. Each showing reloads the seven boxes from SurveyDataFile and the note box
 * from `note`. Ok saves the seven boxes and copies the note box back into `note`; Cancel and Esc
 * close the dialog without touching either. Texts follow m_language: 1 gives Italian, any other
 * value English.
 */
#include "frmDatiAcquisizione.h"

#include "ModuleControls.h"
#include "ModuleError.h"
#include "SurveyDataFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {
const QString kObject = QStringLiteral("frmDatiAcquisizione");
}

frmDatiAcquisizione::frmDatiAcquisizione(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDatiAcquisizione"));
    // A title bar without the default window buttons, so the dialog closes only through its
    // buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size is fixed at 5865 by 5040 twips, converted by ModuleControls.
    setFixedSize(ModuleControls::twipsRect(0, 0, 5865, 5040).size());
    QFont bold = font();
    bold.setBold(true);
    // A bold font on the dialog is inherited by every label, box and button made below.
    setFont(bold);
    struct Row {
        QLabel **label;
        QLineEdit **box;
        const char *name;
        int top;
    };
    // Rows lie 458 twips apart, the last 462. Each label is placed 45 twips below its box's top,
    // which centres a 195-twip label on a 285-twip box: (285 - 195) / 2 = 45.
    const Row rows[] = {
        {&Label1, &txtDitta, "txtDitta", 240},
        {&Label2, &txtOperatore, "txtOperatore", 698},
        {&Label3, &txtCliente, "txtCliente", 1156},
        {&Label4, &txtLuogo, "txtLuogo", 1614},
        {&Label7, &TxtCoordinate, "TxtCoordinate", 2072},
        {&Label5, &txtStrumento, "txtStrumento", 2530},
        {&Label6, &txtOffset, "txtOffset", 2988},
        {&Label8, &txtNote, "txtNote", 3450},
    };
    for (const Row &r : rows) {
        *r.label = ModuleControls::placeInTwips(new QLabel(this), 75, r.top + 45, 2325, 195);
        (*r.label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *r.box = ModuleControls::placeInTwips(new QLineEdit(this), 2550, r.top, 3135, 285);
        (*r.box)->setObjectName(QString::fromLatin1(r.name));
        (*r.box)->setMaxLength(std::numeric_limits<int>::max());
    }
    Command1 = ModuleControls::placeInTwips(new QPushButton(this), 930, 4050, 1455, 495);
    Command2 = ModuleControls::placeInTwips(new QPushButton(this), 3330, 4050, 1455, 495);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    // Enter presses Ok; Cancel never becomes the default, even when it has the focus.
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmDatiAcquisizione::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDatiAcquisizione::Command2_Click);
    // Called here with m_language still 0, so the texts are English until initialize sets a
    // language.
    SetLingua();
}

void frmDatiAcquisizione::initialize(int language) {
    m_language = language;
    SetLingua();
}

// Form_Load runs before the base class shows the dialog, so the boxes are filled before it
// appears.
void frmDatiAcquisizione::showEvent(QShowEvent *event) {
    Form_Load();
    QDialog::showEvent(event);
}

void frmDatiAcquisizione::SetLingua() {
    // Only 1 selects Italian; every other value gives English.
    const bool it = m_language == 1;
    setWindowTitle(it ? QStringLiteral("Dati acquisizione") : QStringLiteral("Sample report"));
    Command1->setText(QStringLiteral("Ok"));
    Command2->setText(it ? QStringLiteral("Annulla") : QStringLiteral("Cancel"));
    Label1->setText(it ? QStringLiteral("Ditta") : QStringLiteral("Company name"));
    Label2->setText(it ? QStringLiteral("Operatore") : QStringLiteral("Operator name"));
    Label3->setText(it ? QStringLiteral("Cliente") : QStringLiteral("Customer name"));
    Label4->setText(it ? QStringLiteral("Luogo") : QStringLiteral("Place of survey"));
    Label5->setText(it ? QStringLiteral("Strumento") : QStringLiteral("Instrument name-model"));
    Label6->setText(QStringLiteral("Offset"));
    Label7->setText(it ? QStringLiteral("Coordinate del sito") : QStringLiteral("Coordinates of place"));
    Label8->setText(QStringLiteral("Note"));
}

void frmDatiAcquisizione::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    SetLingua();
    // Every showing starts again from the file: edits made before a Cancel are gone.
    SurveyDataFile::SurveyData data;
    // The load result is not checked: a missing or unreadable file leaves the seven boxes empty.
    SurveyDataFile::load(data);
    txtDitta->setText(data.company);
    txtOperatore->setText(data.operatorName);
    txtCliente->setText(data.customer);
    TxtCoordinate->setText(data.coordinates);
    txtLuogo->setText(data.place);
    txtStrumento->setText(data.instrument);
    txtOffset->setText(data.offset);
    // The note box starts from whatever the caller put in `note`.
    txtNote->setText(note);
    // The designed widths were measured for a narrower font.
    ModuleControls::fitCaptionsToWidth(this);
}

void frmDatiAcquisizione::Command1_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("Command1_Click"));
    SurveyDataFile::SurveyData data;
    data.company = txtDitta->text();
    data.operatorName = txtOperatore->text();
    data.customer = txtCliente->text();
    data.place = txtLuogo->text();
    data.coordinates = TxtCoordinate->text();
    data.instrument = txtStrumento->text();
    data.offset = txtOffset->text();
    // A file that cannot be written is said so; the printout goes on anyway.
    SurveyDataFile::save(data, m_language);
    // The note is taken after the save, and is taken even when the save failed.
    note = txtNote->text();
    done(QDialog::Accepted);
}

void frmDatiAcquisizione::Command2_Click() {
    done(QDialog::Rejected);
}

// Esc and every other close request go through Command2_Click, so they end as Rejected and leave
// `note` as it was.
void frmDatiAcquisizione::reject() {
    Command2_Click();
}
