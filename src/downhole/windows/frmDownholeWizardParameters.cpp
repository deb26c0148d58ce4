/*
 * Edits the maximum depth, the step between depths and the shooting order. Each showEvent runs
 * Form_Load, which retitles the texts, registers both boxes in m_textBoxes and copies m_depth,
 * m_orderDownTop and m_step into the controls, so the setters must be called before showing. The
 * depth box writes m_depth when editing ends, and a radio click writes m_orderDownTop. txtStep is
 * read only by Next, which checks the step and the depth together before leaving with 1.
 */
#include "frmDownholeWizardParameters.h"

#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Object name given to every ModuleError::Trace in this file, together with the method's name.
const QString kObject = QStringLiteral("Form - FrmDownholeWizardParameters");
}

frmDownholeWizardParameters::frmDownholeWizardParameters(QWidget *parent) : DownholeStepDialog(parent) {
    setObjectName(QStringLiteral("frmDownholeWizardParameters"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    txtDepth = new QLineEdit(this);
    txtStep = new QLineEdit(this);
    Frame2 = new QGroupBox(this);
    // The order texts are fixed and never translated. The Down -> Top check set here lasts only
    // until Form_Load, where updateOrderOptions follows m_orderDownTop. That flag starts false, so
    // Top -> Down shows unless setOrderDownTop(true) was called.
    OptionDownTop = new QRadioButton(QStringLiteral("Down -> Top"), Frame2);
    OptionTopDown = new QRadioButton(QStringLiteral("Top -> Down"), Frame2);
    OptionDownTop->setChecked(true);
    auto *order = new QVBoxLayout(Frame2);
    order->addWidget(OptionDownTop);
    order->addWidget(OptionTopDown);
    cmdBackward = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdForward = new QPushButton(this);
    cmdBackward->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdForward->setDefault(true);
    setEscapeButton(cmdCancel);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtDepth, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(txtStep, 3, 0);
    // The order group spans the four rows of labels and boxes, in the second column.
    grid->addWidget(Frame2, 0, 1, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackward);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdForward);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    SetLanguageOfLabels();
    connect(OptionDownTop, &QRadioButton::clicked, this, &frmDownholeWizardParameters::OptionDownTop_Click);
    connect(OptionTopDown, &QRadioButton::clicked, this, &frmDownholeWizardParameters::OptionTopDown_Click);
    // Only the depth box is read when editing ends; txtStep is read only in cmdForward_Click.
    connect(txtDepth, &QLineEdit::editingFinished, this, &frmDownholeWizardParameters::txtDepth_Validate);
    connect(cmdBackward, &QPushButton::clicked, this, &frmDownholeWizardParameters::cmdBackward_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDownholeWizardParameters::cmdCancel_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmDownholeWizardParameters::cmdForward_Click);
}

void frmDownholeWizardParameters::showEvent(QShowEvent *event) {
    Form_Load();
    DownholeStepDialog::showEvent(event);
}

void frmDownholeWizardParameters::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguageOfLabels();
    // The collection is emptied first, so each show registers the two boxes afresh instead of
    // adding them again.
    m_textBoxes.clear();
    ModuleControls::addTextboxToCollection(&m_textBoxes, txtDepth, false);
    ModuleControls::addTextboxToCollection(&m_textBoxes, txtStep, true);
    // The boxes are refilled from the stored values, so a step that was typed but never accepted
    // by Next is lost when the window is shown again.
    updateDepthText();
    updateOrderOptions();
    updateStepText();
}

void frmDownholeWizardParameters::SetLanguageOfLabels() {
    setWindowTitle(ModuleStrings::getString3("Downhole: Parameters", "Downhole: Parametri", m_language));
    cmdBackward->setText(ModuleStrings::getString3("Backward", "Indietro", m_language));
    cmdCancel->setText(ModuleStrings::getString3("Cancel", "Annulla", m_language));
    cmdForward->setText(ModuleStrings::getString3("Next", "Avanti", m_language));
    Frame2->setTitle(ModuleStrings::getString3("Order", "Sequenza", m_language));
    Label1->setText(ModuleStrings::getString3("Max depth", "Massima profondità", m_language));
    Label2->setText(ModuleStrings::getString3("Step", "Passo", m_language));
}

void frmDownholeWizardParameters::updateDepthText() {
    txtDepth->setText(Vb::str(m_depth));
}

void frmDownholeWizardParameters::updateStepText() {
    txtStep->setText(Vb::str(m_step));
}

void frmDownholeWizardParameters::updateOrderOptions() {
    // Both buttons are set, so the pair always matches m_orderDownTop whichever one was clicked.
    OptionDownTop->setChecked(m_orderDownTop);
    OptionTopDown->setChecked(!m_orderDownTop);
}

void frmDownholeWizardParameters::OptionDownTop_Click() {
    m_orderDownTop = true;
    updateOrderOptions();
}

void frmDownholeWizardParameters::OptionTopDown_Click() {
    m_orderDownTop = false;
    updateOrderOptions();
}

void frmDownholeWizardParameters::txtDepth_Validate() {
    // The text goes through replaceCommaOnTextBox before Vb::val parses it. The result is stored
    // with no range check; Next checks it together with the step.
    ModuleControls::replaceCommaOnTextBox(txtDepth);
    m_depth = Vb::val(txtDepth->text());
}

void frmDownholeWizardParameters::cmdBackward_Click() {
    leave(-1);
}

void frmDownholeWizardParameters::cmdCancel_Click() {
    leave(0);
}

void frmDownholeWizardParameters::cmdForward_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdForward_Click"));
    // Enter may press Next while a box still has the focus: its entry counts.
    txtDepth_Validate();
    ModuleControls::replaceCommaOnTextBox(txtStep);
    const double value = Vb::val(txtStep->text());
    // The negated test rejects zero, negative values and NaN, since any comparison with NaN is
    // false. The window stays open and m_step keeps its old value.
    if (!(value > 0.0)) {
        Dialogs::msgBox(
            ModuleStrings::getString3("The step value must be > 0", "Il passo deve essere > 0", m_language),
            Dialogs::vbExclamation, ModuleStrings::getString3("Error: bad value", "Errore", m_language));
        return;
    }
    // The stored depth is checked against the new step by isDepthSequenceValid, and the message
    // gives the limit as kMaximumDepths - 1 steps. Nothing is stored on failure.
    if (!ModuleDownhole::isDepthSequenceValid(m_depth, value)) {
        Dialogs::msgBox(ModuleStrings::getString3("The maximum depth must be at most %1 steps.",
                                                  "La massima profondità deve essere al "
                                                  "più %1 passi.",
                                                  m_language)
                            .arg(ModuleDownhole::kMaximumDepths - 1),
                        Dialogs::vbExclamation,
                        ModuleStrings::getString3("Error: bad value", "Errore", m_language));
        return;
    }
    // m_step changes only here, after both checks pass, just before the step is left with 1.
    m_step = value;
    leave(1);
}
