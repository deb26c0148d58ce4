/*
 * Builds the record editor and moves values between its controls and a RecordEditor. Each showing
 * runs Form_Load, which hands `risultato` to the editor and sets the radio buttons and the depth
 * box from the record's old shot, depth and enabling. Ok, Cancel and the title-bar close box all
 * end in one of two calls. AccettaModifiche encodes the checked options as "P"/"D"/"S" and
 * "Si"/"No" and passes them, with the depth text, to the editor. RifiutaModifiche tells the editor
 * to refuse. m_byButton tells closeEvent whether a button has already made that choice.
 */
#include "FormModificaDownhole.h"

#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleError.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Names this window in the ModuleError traces.
const QString kObject = QStringLiteral("Form - FormModificaDownhole");
}

FormModificaDownhole::FormModificaDownhole(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormModificaDownhole"));
    // The custom hint keeps only the title and the close box, so besides the two buttons the close
    // box is the one way out, and it leads to closeEvent's question.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Modify parameters"));
    Frame3 = new QGroupBox(QStringLiteral("Shot"), this);
    // SetLanguage never recaptions this button, so it reads "P" in both languages.
    OptionP = new QRadioButton(QStringLiteral("P"), Frame3);
    OptionDestro = new QRadioButton(QStringLiteral("Right"), Frame3);
    OptionSinistro = new QRadioButton(QStringLiteral("Left"), Frame3);
    auto *shots = new QVBoxLayout(Frame3);
    for (QRadioButton *b : {OptionP, OptionDestro, OptionSinistro})
        shots->addWidget(b);
    Frame1 = new QGroupBox(QStringLiteral("Depth"), this);
    Label3 = new QLabel(QStringLiteral("Current"), Frame1);
    TextCorrente = new QLineEdit(Frame1);
    auto *depth = new QVBoxLayout(Frame1);
    depth->addWidget(Label3);
    depth->addWidget(TextCorrente);
    depth->addStretch();
    Frame2 = new QGroupBox(QStringLiteral("Enabled"), this);
    OptionAbilitatoSi = new QRadioButton(QStringLiteral("Yes"), Frame2);
    OptionAbilitatoNo = new QRadioButton(QStringLiteral("No"), Frame2);
    auto *enabled = new QHBoxLayout(Frame2);
    enabled->addWidget(OptionAbilitatoSi);
    enabled->addWidget(OptionAbilitatoNo);
    CommandOk = new QPushButton(QStringLiteral("Ok"), this);
    CommandAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    // With no default button, Enter presses neither Ok nor Cancel.
    for (QPushButton *b : {CommandOk, CommandAnnulla}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame3, 0, 0);
    grid->addWidget(Frame1, 0, 1);
    grid->addWidget(Frame2, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOk);
    buttons->addWidget(CommandAnnulla);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The dialog takes the layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(CommandOk, &QPushButton::clicked, this, &FormModificaDownhole::CommandOk_Click);
    connect(CommandAnnulla, &QPushButton::clicked, this, &FormModificaDownhole::CommandAnnulla_Click);
}

void FormModificaDownhole::initialize(int language) {
    // A fresh ClassString is made before the language is set, so nothing from an earlier
    // initialize call carries over.
    m_language = ClassString();
    m_language.setLingua(language);
}

void FormModificaDownhole::showEvent(QShowEvent *event) {
    // Runs before Qt shows the window, so each showing reloads the controls from `risultato`,
    // which must already be set.
    Form_Load();
    QDialog::showEvent(event);
}

void FormModificaDownhole::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    // Cleared on each showing so that a reused dialog asks again when closed from the title bar.
    m_byButton = false;
    SetLanguage();
    // Cleared first so a second showing does not add the box to the collection twice.
    m_textBoxes.clear();
    ModuleControls::addTextboxToCollection(&m_textBoxes, TextCorrente, true);
    // The editor takes the record's lines, and the old values read below come from it.
    m_editor.load(risultato);
    // Exclusive groups cannot show "none selected" unless made non-exclusive
    // for the moment of clearing.
    for (QRadioButton *b : {OptionP, OptionDestro, OptionSinistro, OptionAbilitatoSi, OptionAbilitatoNo}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // Any shot code other than "P", "D" or "S", an empty one included, leaves all three options
    // unchecked.
    const QString shot = m_editor.oldShot();
    if (shot == QLatin1String("P"))
        OptionP->setChecked(true);
    else if (shot == QLatin1String("D"))
        OptionDestro->setChecked(true);
    else if (shot == QLatin1String("S"))
        OptionSinistro->setChecked(true);
    TextCorrente->setText(m_editor.oldDepth());
    // Likewise, an enabling other than "Si" or "No" leaves both options unchecked.
    if (m_editor.oldEnabled() == QLatin1String("Si"))
        OptionAbilitatoSi->setChecked(true);
    else if (m_editor.oldEnabled() == QLatin1String("No"))
        OptionAbilitatoNo->setChecked(true);
}

void FormModificaDownhole::SetLanguage() {
    setWindowTitle(
        m_language.seleziona(QStringLiteral("Modify parameters"), QStringLiteral("Modifica DownHole")));
    // Group boxes take the "title" property and the other controls take "text". fromUtf8 keeps
    // accented captions such as "Profondità" intact.
    const auto caption = [this](QObject *c, const char *english, const char *italian) {
        c->setProperty(c->inherits("QGroupBox") ? "title" : "text",
                       m_language.seleziona(QString::fromUtf8(english), QString::fromUtf8(italian)));
    };
    caption(Frame3, "Shot", "Battuta");
    caption(OptionDestro, "Right", "Destra");
    caption(OptionSinistro, "Left", "Sinistra");
    caption(Frame1, "Depth", "Profondità");
    caption(Label3, "Current", "Corrente");
    caption(Frame2, "Enabled", "Abilitato");
    caption(OptionAbilitatoSi, "Yes", "Si");
    caption(OptionAbilitatoNo, "No", "No");
    caption(CommandOk, "Ok", "Ok");
    caption(CommandAnnulla, "Cancel", "Annulla");
}

void FormModificaDownhole::AccettaModifiche() {
    // Runs before the text is read, so accept gets the box as replaceCommaOnTextBox leaves it.
    ModuleControls::replaceCommaOnTextBox(TextCorrente);
    // With no option checked, the code passed for that field is an empty string.
    const QString shot = OptionP->isChecked()          ? QStringLiteral("P")
                         : OptionDestro->isChecked()   ? QStringLiteral("D")
                         : OptionSinistro->isChecked() ? QStringLiteral("S")
                                                       : QString();
    const QString enabled = OptionAbilitatoSi->isChecked()   ? QStringLiteral("Si")
                            : OptionAbilitatoNo->isChecked() ? QStringLiteral("No")
                                                             : QString();
    m_editor.accept(shot, TextCorrente->text(), enabled);
}

void FormModificaDownhole::RifiutaModifiche() {
    m_editor.refuse();
}

void FormModificaDownhole::CommandOk_Click() {
    AccettaModifiche();
    // Set before accept() so that if closeEvent is reached on the way out it closes without
    // asking.
    m_byButton = true;
    accept();
}

void FormModificaDownhole::CommandAnnulla_Click() {
    RifiutaModifiche();
    m_byButton = true;
    reject();
}

void FormModificaDownhole::keyPressEvent(QKeyEvent *event) {
    // Neither button answers Enter or Esc.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ignored rather than passed to QDialog, so Esc cannot reject the dialog without
        // RifiutaModifiche, and Enter cannot press a button.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormModificaDownhole::closeEvent(QCloseEvent *event) {
    // Ok and Cancel have already accepted or refused, so the close goes ahead without a question.
    if (m_byButton) {
        QDialog::closeEvent(event);
        return;
    }
    const int answer = Dialogs::msgBox(
        m_language.seleziona(QStringLiteral("Do you confirm the changes?"),
                             QStringLiteral("Confermi le modifiche?")),
        Dialogs::vbYesNoCancel | Dialogs::vbQuestion,
        m_language.seleziona(QStringLiteral("Modify parameters"), QStringLiteral("Modifica parametri")));
    // Cancel ignores the close event and leaves the dialog open with its controls unchanged.
    if (answer == Dialogs::vbCancel) {
        event->ignore();
        return;
    }
    // Yes keeps the controls' values and No refuses them; either way the dialog then closes.
    if (answer == Dialogs::vbYes)
        AccettaModifiche();
    else
        RifiutaModifiche();
    QDialog::closeEvent(event);
}
