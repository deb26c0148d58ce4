/*
 * Shows the survey's acquisition configuration read-only: rate, length and channel count in
 * labels, plus a two-column grid of channel IDs and gain texts. Form_Load rebuilds everything from
 * m_configuration on each showing. The vertical channel shown is the ID of the first channel. Next
 * leaves the step with 1 and Cancel with 0, through DownholeStepDialog's leave.
 */
#include "frmDownholeWizardConfiguration.h"

#include "AcquisitionSettings.h"
#include "ClassConfiguration.h"
#include "FlexGrid.h"
#include "GainTable.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {
const QString kObject = QStringLiteral("Form - FrmDownholeWizardConfiguration");
}

frmDownholeWizardConfiguration::frmDownholeWizardConfiguration(QWidget *parent) : DownholeStepDialog(parent) {
    setObjectName(QStringLiteral("frmDownholeWizardConfiguration"));
    setWindowTitle(QStringLiteral("Downhole: Configuration"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    lblSps = new QLabel(QStringLiteral("?"), this);
    lblTime = new QLabel(QStringLiteral("?"), this);
    lblChannels = new QLabel(QStringLiteral("?"), this);
    lblVertical = new QLabel(QStringLiteral("?"), this);
    // These two labels are drawn in the palette's highlight colours.
    for (QLabel *l : {Label4, lblVertical}) {
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Highlight);
        l->setForegroundRole(QPalette::HighlightedText);
    }
    grdChannels = new FlexGrid(this);
    // 3900 / 15 + 24 gives a minimum width of 284 pixels.
    grdChannels->setMinimumSize(3900 / 15 + 24, 160);
    cmdCancel = new QPushButton(this);
    cmdForward = new QPushButton(this);
    // Enter presses Next. Cancel is not auto-default, so focus on it does not take Enter away from
    // Next.
    cmdForward->setDefault(true);
    cmdCancel->setAutoDefault(false);
    setEscapeButton(cmdCancel);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lblSps, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(lblTime, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(lblChannels, 2, 1);
    grid->addWidget(grdChannels, 3, 0, 1, 2);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(lblVertical, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdForward);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Captions are set here as well, so the window has text before its first showing. Form_Load
    // repeats this with the language set by then.
    SetLanguageOfLabels();
    connect(cmdCancel, &QPushButton::clicked, this, &frmDownholeWizardConfiguration::cmdCancel_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmDownholeWizardConfiguration::cmdForward_Click);
}

void frmDownholeWizardConfiguration::showEvent(QShowEvent *event) {
    Form_Load();
    DownholeStepDialog::showEvent(event);
}

void frmDownholeWizardConfiguration::SetLanguageOfLabels() {
    setWindowTitle(
        ModuleStrings::getString3("Downhole: Configuration", "Downhole: Configurazione", m_language));
    cmdCancel->setText(ModuleStrings::getString3("Cancel", "Annulla", m_language));
    cmdForward->setText(ModuleStrings::getString3("Next", "Avanti", m_language));
    Label1->setText(ModuleStrings::getString3("Sampling rate (Hz)", "Frequenza (Hz)", m_language));
    Label2->setText(ModuleStrings::getString3("Recording time (s)", "Durata (s)", m_language));
    Label3->setText(ModuleStrings::getString3("Number of channels", "Numero di canali", m_language));
    Label4->setText(ModuleStrings::getString3("The ID number of channel for vertical sensor is",
                                              "ID del canale del sensore verticale", m_language));
}

void frmDownholeWizardConfiguration::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguageOfLabels();
    // With no configuration, the value labels keep what they already show, "?" on a first showing,
    // and the grid is left as it was.
    if (!m_configuration)
        return;
    const ClassConfiguration &c = *m_configuration;
    const int n = c.getNumberOfChannels();
    lblSps->setText(Vb::str(c.sps()));
    lblTime->setText(Vb::str(c.samplingLen()));
    lblChannels->setText(Vb::str(n));
    // A fresh grid object keeps the two columns from being added again on every showing.
    m_grid = ClassGrid1();
    m_grid.initControlProperty(grdChannels);
    m_grid.addColumn(ModuleStrings::getString3(QStringLiteral("ID"), QStringLiteral("Id"), m_language),
                     FlexGrid::flexAlignCenterCenter, 750);
    m_grid.addColumn(
        ModuleStrings::getString3(QStringLiteral("Gain (db)"), QStringLiteral("Guadagno (db)"), m_language),
        FlexGrid::flexAlignCenterCenter, 3050);
    // The table set through setGainTable wins; otherwise AcquisitionSettings supplies the
    // program's own.
    const GainTable &gains = m_gains ? *m_gains : AcquisitionSettings::gainTable();
    std::vector<std::vector<QString>> rows;
    int vertical = 0;
    // Channels are numbered from 1. With zero channels the grid gets no rows and the vertical
    // label shows 0.
    for (int i = 1; i <= n; ++i) {
        const ChannelPtr channel = c.getChannel(i);
        // A gain row the table does not have (a hand-edited survey) shows as unknown.
        rows.push_back({Vb::str(channel->id()), GainTable::isValidRow(channel->gain())
                                                    ? gains.stringa_guadagno(channel->gain(), false)
                                                    : QStringLiteral("?")});
        // The vertical sensor is taken to be channel 1's ID. For example, channels with IDs 7, 8
        // and 9 show 7.
        if (i == 1)
            vertical = channel->id();
    }
    // Receives the row count as int16_t, together with the rows built above.
    m_grid.populate(grdChannels, static_cast<int16_t>(n), rows);
    lblVertical->setText(Vb::str(vertical));
}

void frmDownholeWizardConfiguration::cmdCancel_Click() {
    leave(0);
}

void frmDownholeWizardConfiguration::cmdForward_Click() {
    leave(1);
}
