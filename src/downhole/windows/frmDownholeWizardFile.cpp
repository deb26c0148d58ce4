/*
 * Shows and edits the survey's work folder and file name in two sunken panels, each with a Change
 * button: the folder goes through a folder browser, the name through a save-name dialog filtered
 * to .cdh. Both values live in m_workFolder and m_fileName and are set through the setters before
 * showing. Every showEvent runs Form_Load, which retitles the texts in the current language and
 * copies both values into the panels. Backward, Cancel and Next only call leave with -1, 0 or 1,
 * so neither value is checked on the way out.
 */
#include "frmDownholeWizardFile.h"

#include "ClassFile.h"
#include "DialogService.h"
#include "ModuleBrowseForFolder.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "RecordingSettings.h"
#include "TextFile.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Object name given to every ModuleError::Trace in this file, together with the method's name.
const QString kObject = QStringLiteral("Form - FrmDownholeWizardFile");
}

frmDownholeWizardFile::frmDownholeWizardFile(QWidget *parent) : DownholeStepDialog(parent) {
    setObjectName(QStringLiteral("frmDownholeWizardFile"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    lblFolder = new QLabel(this);
    lblFileName = new QLabel(this);
    // Both value panels are sunken frames at least 360 pixels wide, which gives room for a full
    // folder path.
    for (QLabel *l : {lblFolder, lblFileName}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(360);
    }
    cmdFolder = new QPushButton(this);
    cmdFileName = new QPushButton(this);
    cmdBackward = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdForward = new QPushButton(this);
    // With auto-default off, giving one of these buttons the focus does not make it the default,
    // so Enter keeps pressing Next.
    for (QPushButton *b : {cmdFolder, cmdFileName, cmdBackward, cmdCancel})
        b->setAutoDefault(false);
    cmdForward->setDefault(true);
    setEscapeButton(cmdCancel);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(lblFolder, 0, 1);
    grid->addWidget(cmdFolder, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(lblFileName, 1, 1);
    grid->addWidget(cmdFileName, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackward);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdForward);
    grid->addLayout(buttons, 2, 0, 1, 3);
    // SetFixedSize makes the dialog take the layout's size hint and stops the user from resizing
    // it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The texts are set here so the buttons have captions from the start; Form_Load sets them
    // again on each show, after setLanguage may have changed m_language.
    SetLanguageOfLabels();
    connect(cmdFolder, &QPushButton::clicked, this, &frmDownholeWizardFile::cmdFolder_Click);
    connect(cmdFileName, &QPushButton::clicked, this, &frmDownholeWizardFile::cmdFileName_Click);
    connect(cmdBackward, &QPushButton::clicked, this, &frmDownholeWizardFile::cmdBackward_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDownholeWizardFile::cmdCancel_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmDownholeWizardFile::cmdForward_Click);
}

void frmDownholeWizardFile::showEvent(QShowEvent *event) {
    // Form_Load runs before the base class's showEvent, so the panels and texts are current when
    // the window appears.
    Form_Load();
    DownholeStepDialog::showEvent(event);
}

void frmDownholeWizardFile::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguageOfLabels();
    updateWorkFolderLabel();
    updateFileNameLabel();
}

void frmDownholeWizardFile::SetLanguageOfLabels() {
    setWindowTitle(ModuleStrings::getString3("Downhole: File", "Downhole: File", m_language));
    cmdBackward->setText(ModuleStrings::getString3("Backward", "Indietro", m_language));
    cmdCancel->setText(ModuleStrings::getString3("Cancel", "Annulla", m_language));
    cmdForward->setText(ModuleStrings::getString3("Next", "Avanti", m_language));
    cmdFolder->setText(ModuleStrings::getString3("Change", "Cambia", m_language));
    cmdFileName->setText(ModuleStrings::getString3("Change", "Cambia", m_language));
    Label2->setText(ModuleStrings::getString3("Work folder", "Cartella di lavoro", m_language));
    Label1->setText(ModuleStrings::getString3("File name", "Nome del file", m_language));
}

void frmDownholeWizardFile::updateWorkFolderLabel() {
    lblFolder->setText(QDir::toNativeSeparators(m_workFolder));
}

void frmDownholeWizardFile::updateFileNameLabel() {
    lblFileName->setText(m_fileName);
}

void frmDownholeWizardFile::cmdFolder_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdFolder_Click"));
    QString chosen = ModuleBrowseForFolder::BrowseForFolder(
        this,
        ModuleStrings::getString3("Select the work folder:", "Seleziona la cartella di lavoro:", m_language),
        m_workFolder);
    // An empty answer means no folder was chosen, and the old folder stays.
    if (chosen.isEmpty())
        return;
    // The folder is kept with forward slashes and one trailing slash: C:\Data\Survey becomes
    // C:/Data/Survey/. Only the label shows it with native separators.
    chosen = QDir::fromNativeSeparators(chosen);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    m_workFolder = chosen;
    updateWorkFolderLabel();
}

void frmDownholeWizardFile::cmdFileName_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdFileName_Click"));
    // The proposal joins the current folder and name with getFullFileName, so the dialog opens on
    // the present file.
    const QString proposal = ClassFile().getFullFileName(m_workFolder, m_fileName);
    const QString answer = ModuleFormSave::selectFileNameToSave(
        proposal, QStringLiteral("*.cdh"), QStringLiteral(".cdh"), true, static_cast<int16_t>(m_language),
        RecordingSettings::fileNameRequired() != 0);
    // An empty answer leaves the name unchanged.
    if (answer.isEmpty())
        return;
    // Only the name part of the answer is kept, since the folder is chosen on its own. A name that
    // fails isSafeFileName is refused with a message, and the old name stays.
    const QString name = ModuleOrva::EstraiNomefile(QDir::fromNativeSeparators(answer));
    if (!TextFile::isSafeFileName(name)) {
        Dialogs::msgBox(ModuleStrings::getString3("Write a file name without a folder.",
                                                  "Scrivi un nome di file senza cartella.", m_language),
                        Dialogs::vbExclamation, windowTitle());
        return;
    }
    m_fileName = name;
    updateFileNameLabel();
}

// The three buttons differ only in the answer they hand to leave: -1 for Backward, 0 for Cancel, 1
// for Next.
void frmDownholeWizardFile::cmdBackward_Click() {
    leave(-1);
}

void frmDownholeWizardFile::cmdCancel_Click() {
    leave(0);
}

void frmDownholeWizardFile::cmdForward_Click() {
    leave(1);
}
