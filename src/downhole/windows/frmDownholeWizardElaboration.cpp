/*
 * Lets the user choose how the horizontal recordings are processed and name the two result files.
 * Each choice is written straight into the survey object `m_survey`, which the other steps of the
 * wizard share. Form_Load reloads the option and both name labels from the survey on each showing.
 * Next calls DownholeProcessing::createFiles and leaves with 1 only when it reports done;
 * otherwise the step stays open. Backward and Cancel leave with -1 and 0. With no survey set, the
 * option, file-name and Next handlers do nothing.
 */
#include "frmDownholeWizardElaboration.h"

#include "ClassFile.h"
#include "DownholeProcessing.h"
#include "DownholeWizard.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "RecordingSettings.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kObject = QStringLiteral("Form - FrmDownholeWizardElaboration");
}

frmDownholeWizardElaboration::frmDownholeWizardElaboration(QWidget *parent) : DownholeStepDialog(parent) {
    setObjectName(QStringLiteral("frmDownholeWizardElaboration"));
    fraElaboration = new QGroupBox(this);
    OptionElaborazioneInverteSomma = new QRadioButton(fraElaboration);
    OptionElaborazioneSovrapposti = new QRadioButton(fraElaboration);
    // Checked at construction so the group shows a choice even before a survey is loaded;
    // Form_Load overrides it.
    OptionElaborazioneInverteSomma->setChecked(true);
    auto *options = new QVBoxLayout(fraElaboration);
    options->addWidget(OptionElaborazioneInverteSomma);
    options->addWidget(OptionElaborazioneSovrapposti);
    fraFile = new QGroupBox(this);
    Label2 = new QLabel(fraFile);
    Label5 = new QLabel(fraFile);
    lblFileNameV = new QLabel(fraFile);
    lblFileNameH = new QLabel(fraFile);
    for (QLabel *l : {lblFileNameV, lblFileNameH}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Sunken panels at least 240 pixels wide, so long file names stay readable.
        l->setMinimumWidth(240);
    }
    cmdFileNameV = new QPushButton(fraFile);
    cmdFileNameH = new QPushButton(fraFile);
    auto *files = new QGridLayout(fraFile);
    files->addWidget(Label2, 0, 0);
    files->addWidget(lblFileNameV, 0, 1);
    files->addWidget(cmdFileNameV, 0, 2);
    files->addWidget(Label5, 1, 0);
    files->addWidget(lblFileNameH, 1, 1);
    files->addWidget(cmdFileNameH, 1, 2);
    cmdBackward = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdForward = new QPushButton(this);
    // Only Next is default. The other buttons are not auto-default, so Enter presses Next even
    // while one of them has focus.
    for (QPushButton *b : {cmdFileNameV, cmdFileNameH, cmdBackward, cmdCancel})
        b->setAutoDefault(false);
    cmdForward->setDefault(true);
    setEscapeButton(cmdCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackward);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdForward);
    auto *all = new QVBoxLayout(this);
    all->addWidget(fraElaboration);
    all->addWidget(fraFile);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);
    SetLanguageOfLabels();
    // Connected to clicked rather than toggled. setChecked in Form_Load does not emit clicked, so
    // loading never writes back into the survey.
    connect(OptionElaborazioneInverteSomma, &QRadioButton::clicked, this,
            &frmDownholeWizardElaboration::OptionElaborazioneInverteSomma_Click);
    connect(OptionElaborazioneSovrapposti, &QRadioButton::clicked, this,
            &frmDownholeWizardElaboration::OptionElaborazioneSovrapposti_Click);
    connect(cmdFileNameV, &QPushButton::clicked, this, &frmDownholeWizardElaboration::cmdFileNameV_Click);
    connect(cmdFileNameH, &QPushButton::clicked, this, &frmDownholeWizardElaboration::cmdFileNameH_Click);
    connect(cmdBackward, &QPushButton::clicked, this, &frmDownholeWizardElaboration::cmdBackward_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDownholeWizardElaboration::cmdCancel_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmDownholeWizardElaboration::cmdForward_Click);
}

void frmDownholeWizardElaboration::showEvent(QShowEvent *event) {
    Form_Load();
    DownholeStepDialog::showEvent(event);
}

void frmDownholeWizardElaboration::SetLanguageOfLabels() {
    setWindowTitle(ModuleStrings::getString3("Downhole: Elaboration", "Downhole: Elaborazione", m_language));
    fraElaboration->setTitle(ModuleStrings::getString3("Processing horizontal recordings as...",
                                                       "Elabora le registrazioni orizzontali", m_language));
    OptionElaborazioneInverteSomma->setText(
        ModuleStrings::getString3("Invert and sum", "Inverte e somma", m_language));
    OptionElaborazioneSovrapposti->setText(ModuleStrings::getString3("Overlap", "Sovrapposti", m_language));
    fraFile->setTitle(ModuleStrings::getString3("Name of files will create",
                                                "Nome dei files che saranno creati", m_language));
    Label2->setText(ModuleStrings::getString3("Recording of vertical shots",
                                              "Registrazione acquisizioni verticali", m_language));
    Label5->setText(ModuleStrings::getString3("Recording of horizontal shots",
                                              "Registrazione acquisizioni orizzontali", m_language));
    cmdFileNameV->setText(ModuleStrings::getString3("Change", "Cambia", m_language));
    cmdFileNameH->setText(ModuleStrings::getString3("Change", "Cambia", m_language));
    cmdBackward->setText(ModuleStrings::getString3("Backward", "Indietro", m_language));
    cmdCancel->setText(ModuleStrings::getString3("Cancel", "Annulla", m_language));
    cmdForward->setText(ModuleStrings::getString3("Next", "Avanti", m_language));
}

void frmDownholeWizardElaboration::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguageOfLabels();
    // Without a survey, only the captions are refreshed and the name labels keep their text.
    if (!m_survey)
        return;
    (m_survey->elaborationInvertAndSum ? OptionElaborazioneInverteSomma : OptionElaborazioneSovrapposti)
        ->setChecked(true);
    updateFileNameVLabel();
    updateFileNameHLabel();
}

void frmDownholeWizardElaboration::updateFileNameVLabel() {
    // With no survey, the label is emptied.
    lblFileNameV->setText(m_survey ? m_survey->fileNameV : QString());
}

void frmDownholeWizardElaboration::updateFileNameHLabel() {
    lblFileNameH->setText(m_survey ? m_survey->fileNameH : QString());
}

void frmDownholeWizardElaboration::OptionElaborazioneInverteSomma_Click() {
    if (m_survey)
        m_survey->elaborationInvertAndSum = true;
}

void frmDownholeWizardElaboration::OptionElaborazioneSovrapposti_Click() {
    if (m_survey)
        m_survey->elaborationInvertAndSum = false;
}

// Proposes the current name's full path in the survey's work folder with a *.orv filter. An empty
// answer, such as a cancelled save box, leaves `name` unchanged. Callers make sure m_survey is
// set.
void frmDownholeWizardElaboration::chooseName(QString &name) {
    const QString answer = ModuleFormSave::selectFileNameToSave(
        ClassFile().getFullFileName(m_survey->workFolder, name), QStringLiteral("*.orv"),
        QStringLiteral(".orv"), true, static_cast<int16_t>(m_language),
        RecordingSettings::fileNameRequired() != 0);
    if (answer.isEmpty())
        return;
    // Separators are made forward slashes before EstraiNomefile takes the bare name from the
    // chosen path.
    const QString chosen = ModuleOrva::EstraiNomefile(QDir::fromNativeSeparators(answer));
    // A name that isn't a result file name brings up the message and keeps the previous name.
    // `name` changes only on a valid choice.
    if (!ModuleDownhole::isResultFileName(chosen)) {
        ModuleDownhole::showMessageResultNameRequired(m_language);
        return;
    }
    name = chosen;
}

void frmDownholeWizardElaboration::cmdFileNameV_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdFileNameV_Click"));
    if (!m_survey)
        return;
    // Writes through the reference into the survey's field, then refreshes the label from it.
    chooseName(m_survey->fileNameV);
    updateFileNameVLabel();
}

void frmDownholeWizardElaboration::cmdFileNameH_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdFileNameH_Click"));
    if (!m_survey)
        return;
    chooseName(m_survey->fileNameH);
    updateFileNameHLabel();
}

void frmDownholeWizardElaboration::cmdForward_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdForward_Click"));
    if (!m_survey)
        return;
    // If createFiles does not report done, the step stays open for another try.
    if (DownholeProcessing::createFiles(*m_survey, m_language).done)
        leave(1);
}

void frmDownholeWizardElaboration::cmdBackward_Click() {
    // -1 goes back to the previous step and 0 below ends the wizard, both through
    // DownholeStepDialog's leave.
    leave(-1);
}

void frmDownholeWizardElaboration::cmdCancel_Click() {
    leave(0);
}
