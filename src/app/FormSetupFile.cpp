/*
 * Lays out the file-settings dialog, fills it from the shared settings on its first show and, when
 * Ok is pressed, checks both extensions, writes the choices back and saves the settings files.
 * initialize must run before the dialog is shown, because Form_Load reads the state only once, on
 * the first showEvent. Without initialize the pointer stays null, and the dialog opens and closes
 * without touching any setting. Command1_Click rejects bad input before it changes anything, so a
 * refused Ok leaves both the state and the files as they were.
 */
#include "FormSetupFile.h"

#include "ClassCommunication.h"
#include "ClassText.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleOrva.h"
#include "ModuleOrvaUtilities.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kObject = QStringLiteral("Form - FormSetupFile");

// The extension becomes part of the copy's file name.
bool isSafeExtension(const QString &extension) {
    // Rejects either kind of path separator and any parent-folder step: "sgy" passes, while
    // "../x", "a/b" and "a\\b" all fail.
    return !extension.contains(QLatin1Char('/')) && !extension.contains(QLatin1Char('\\')) &&
           !extension.contains(QStringLiteral(".."));
}

} // namespace

FormSetupFile::FormSetupFile(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Setup File"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    chkFileNameRequired = new QCheckBox(QStringLiteral("Ask file name when save"), this);
    Frame1 = new QGroupBox(QStringLiteral("SEG2 File"), this);
    Label6 = new QLabel(QStringLiteral("Extension:"), Frame1);
    TxtSeg2 = new QLineEdit(Frame1);
    ChkAutomaticConversionSeg2 = new QCheckBox(QStringLiteral("Automatic conversion"), Frame1);
    Frame2 = new QGroupBox(QStringLiteral("SEGY File"), this);
    Label7 = new QLabel(QStringLiteral("Extension:"), Frame2);
    TxtSegy = new QLineEdit(Frame2);
    ChkAutomaticConversionSegY = new QCheckBox(QStringLiteral("Automatic Conversion"), Frame2);
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter triggers Ok, and Cancel does not become the default button when it takes focus.
    Command1->setDefault(true);
    Command2->setAutoDefault(false);

    // Each group box gets the same grid: its label and text field on row 0, and its check box
    // spanning both columns of row 1.
    auto frame = [](QGroupBox *box, QLabel *label, QLineEdit *text, QCheckBox *check) {
        auto *grid = new QGridLayout(box);
        grid->addWidget(label, 0, 0);
        grid->addWidget(text, 0, 1);
        grid->addWidget(check, 1, 0, 1, 2);
    };
    frame(Frame1, Label6, TxtSeg2, ChkAutomaticConversionSeg2);
    frame(Frame2, Label7, TxtSegy, ChkAutomaticConversionSegY);
    auto *main = new QVBoxLayout(this);
    main->addWidget(chkFileNameRequired);
    auto *frames = new QHBoxLayout;
    frames->addWidget(Frame1);
    frames->addWidget(Frame2);
    main->addLayout(frames);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    main->addLayout(buttons);
    // The design size in twips divided by 15 twips per pixel gives 5970 / 15 = 398 by 2850 / 15 =
    // 190 pixels.
    resize(5970 / 15, 2850 / 15);

    connect(Command1, &QPushButton::clicked, this, &FormSetupFile::Command1_Click);
    // Cancel only rejects: the edited widgets are never read, so the state keeps its values and
    // saved() stays true.
    connect(Command2, &QPushButton::clicked, this, &FormSetupFile::reject);
}

void FormSetupFile::initialize(int language, ModuleOrva::State &state, const QString &workFolder,
                               int hideDisabledChannels, const QString &configurationName) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_string.setLingua(language);
    // Only the address is kept, so the state must outlive the dialog, since Command1_Click writes
    // into it later.
    m_state = &state;
    m_workFolder = workFolder;
    m_hideDisabledChannels = hideDisabledChannels;
    m_configurationName = configurationName;
}

void FormSetupFile::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The fields are filled once, on the first show, after the base class has handled the event;
    // showing the dialog again keeps what the user typed.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void FormSetupFile::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    ClassText::wrap(TxtSeg2, false);
    ClassText::wrap(TxtSegy, false);
    // Captions are set before the null check, so the dialog is translated even when there is no
    // state to edit.
    SetLanguage();
    if (!m_state)
        return;
    TxtSeg2->setText(m_state->settingSeg2Extension);
    TxtSegy->setText(m_state->settingSegyExtension);
    // Any nonzero stored flag checks its box; Command1_Click writes 1 or 0 back.
    ChkAutomaticConversionSeg2->setChecked(m_state->settingSeg2AutomaticConversion != 0);
    ChkAutomaticConversionSegY->setChecked(m_state->settingSegyAutomaticConversion != 0);
    chkFileNameRequired->setChecked(m_state->settingFileNameRequired != 0);
}

void FormSetupFile::SetLanguage() {
    // The current title serves as the English text, so seleziona picks between it and the Italian
    // one.
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Impostazioni file")));
    m_string.setCaption(chkFileNameRequired, QStringLiteral("Chiedi il nome del file da salvare"));
    m_string.setCaption(Frame1, QStringLiteral("File SEG2"));
    m_string.setCaption(Label6, QStringLiteral("Estensione:"));
    m_string.setCaption(ChkAutomaticConversionSeg2, QStringLiteral("Conversione automatica"));
    m_string.setCaption(Frame2, QStringLiteral("File SEGY"));
    m_string.setCaption(Label7, QStringLiteral("Estensione:"));
    m_string.setCaption(ChkAutomaticConversionSegY, QStringLiteral("Conversione automatica"));
    m_string.setCaption(Command1, QStringLiteral("Ok"));
    m_string.setCaption(Command2, QStringLiteral("Annulla"));
}

void FormSetupFile::Command1_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("Command1_Click"));
    // Joining the two texts tests both fields in one call: "dat" and "s,gy" give "dats,gy", which
    // is refused, and the dialog stays open.
    if ((TxtSeg2->text() + TxtSegy->text()).contains(QLatin1Char(','))) {
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("The character ',' not allowed"),
                                           QStringLiteral("Il carattere ',' non è permesso")),
                        Dialogs::vbCritical);
        return;
    }
    // This check runs before anything is stored, so a refused extension leaves the state
    // untouched.
    if (!isSafeExtension(TxtSeg2->text()) || !isSafeExtension(TxtSegy->text())) {
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("The extension cannot contain '/', '\\' or '..'"),
                                           QStringLiteral("L'estensione non può contenere '/', '\\' o '..'")),
                        Dialogs::vbCritical);
        return;
    }
    if (m_state) {
        m_state->settingSeg2Extension = TxtSeg2->text();
        m_state->settingSegyExtension = TxtSegy->text();
        // The check boxes become the 1/0 integers that the state and the settings file hold.
        m_state->settingSeg2AutomaticConversion = ChkAutomaticConversionSeg2->isChecked() ? 1 : 0;
        m_state->settingSegyAutomaticConversion = ChkAutomaticConversionSegY->isChecked() ? 1 : 0;
        m_state->settingFileNameRequired = chkFileNameRequired->isChecked() ? 1 : 0;
        // The file names the link in use now, which the instrument setup may
        // have changed since the start.
        if (m_state->globalCommunication)
            ModuleOrva::readLinkSettings(*m_state, *m_state->globalCommunication);
        // Passing true writes "work.ini" as well as "orvano.ini"; SaveIni adds to unwritten the
        // path of each file it fails to write.
        QStringList unwritten;
        m_saved = ModuleOrva::SaveIni(*m_state, m_workFolder, m_hideDisabledChannels, m_configurationName,
                                      true, &unwritten);
        // The settings are kept for this run; the user learns which file was not written.
        if (!m_saved)
            ModuleOrva::showMessageErrorOfUnwritableSettings(unwritten, m_string.lingua());
    }
    // The dialog closes with accept even when a file was not written; callers tell the two cases
    // apart through saved().
    accept();
}
