/*
 * Lays out the display-setup dialog in three groups, fills it from the shared settings on its
 * first show, and writes the choices back to the state when Ok is pressed. The three fill options
 * are not auto-exclusive, so Form_Load can leave all of them unchecked for an unknown value; their
 * click handlers keep only the clicked one checked. initialize must be called before the first
 * show, because the state is read only then, and without it nothing is loaded or stored.
 */
#include "FrmGraphicSetup.h"

#include "ModuleError.h"
#include "ModuleOrva.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kObject = QStringLiteral("Form - FrmGraphicSetup");
} // namespace

FrmGraphicSetup::FrmGraphicSetup(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Graphic Setup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Frame2 = new QGroupBox(QStringLiteral("Window"), this);
    OptWindowmaximized = new QRadioButton(QStringLiteral("Maximized"), Frame2);
    OptWindownormal = new QRadioButton(QStringLiteral("Normal"), Frame2);
    auto *windowLayout = new QVBoxLayout(Frame2);
    windowLayout->addWidget(OptWindowmaximized);
    windowLayout->addWidget(OptWindownormal);

    Frame1 = new QGroupBox(QStringLiteral("Wiggle"), this);
    OptBlackareanone = new QRadioButton(QStringLiteral("without fill"), Frame1);
    OptBlackareapositive = new QRadioButton(QStringLiteral("with positive fill"), Frame1);
    OptBlackareanegative = new QRadioButton(QStringLiteral("with negative fill"), Frame1);
    // An unknown fill value selects none of the three.
    m_blackArea = new QButtonGroup(this);
    m_blackArea->setExclusive(false);
    for (QRadioButton *option : {OptBlackareanone, OptBlackareapositive, OptBlackareanegative}) {
        // With auto-exclusion off, a click would toggle a checked button off, so the handler
        // re-checks the clicked one and clears the other two; clicking "with positive fill" twice
        // leaves it checked.
        option->setAutoExclusive(false);
        connect(option, &QRadioButton::clicked, this, [this, option] {
            for (QRadioButton *other : {OptBlackareanone, OptBlackareapositive, OptBlackareanegative})
                other->setChecked(other == option);
        });
    }
    auto *fillLayout = new QVBoxLayout(Frame1);
    fillLayout->addWidget(OptBlackareanone);
    fillLayout->addWidget(OptBlackareapositive);
    fillLayout->addWidget(OptBlackareanegative);

    Frame3 = new QGroupBox(QStringLiteral("Draw"), this);
    ChkCutmode = new QCheckBox(QStringLiteral("Clip mode"), Frame3);
    ChkShowPick = new QCheckBox(QStringLiteral("Show pick"), Frame3);
    ChkEtichette = new QCheckBox(QStringLiteral("Show label"), Frame3);
    // These two radio buttons share Frame3 as their parent, so they are auto-exclusive with each
    // other; the check boxes beside them are not affected.
    OptDrawmaximized = new QRadioButton(QStringLiteral("Trace maximum"), Frame3);
    OptDrawnormal = new QRadioButton(QStringLiteral("Global maximum"), Frame3);
    ChkCanaliSuAsseX = new QCheckBox(QStringLiteral("Channels on the X axis"), Frame3);
    auto *drawLayout = new QVBoxLayout(Frame3);
    // A typed initializer list is needed because the braced list mixes check boxes and radio
    // buttons.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkCutmode, ChkShowPick, ChkEtichette,
                                                       OptDrawmaximized, OptDrawnormal, ChkCanaliSuAsseX})
        drawLayout->addWidget(w);

    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    CmdOk->setDefault(true);
    CmdAnnulla->setAutoDefault(false);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Frame2);
    main->addWidget(Frame1);
    main->addWidget(Frame3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdOk);
    buttons->addStretch(1);
    buttons->addWidget(CmdAnnulla);
    main->addLayout(buttons);
    // 3045 / 15 = 203 by 5805 / 15 = 387 pixels.
    resize(3045 / 15, 5805 / 15);

    connect(CmdOk, &QPushButton::clicked, this, &FrmGraphicSetup::CmdOk_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmGraphicSetup::reject);
}

void FrmGraphicSetup::initialize(int language, ModuleOrva::State &state) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_string.setLingua(language);
    m_state = &state;
}

void FrmGraphicSetup::showEvent(QShowEvent *event) {
    // The base class handles the event first; the widgets are filled only on the first show, so a
    // later show keeps the user's edits.
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void FrmGraphicSetup::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // Captions are set even when no state was given.
    SetLingua();
    if (!m_state)
        return;
    // A stored 0 selects the Normal window and Global maximum scaling; any other value selects
    // Maximized and Trace maximum.
    const ModuleOrva::State &s = *m_state;
    (s.settingWindow == 0 ? OptWindownormal : OptWindowmaximized)->setChecked(true);
    (s.settingDraw == 0 ? OptDrawnormal : OptDrawmaximized)->setChecked(true);
    // Exactly one fill option is checked for 0, 1 or -1; any other value, such as 2, checks none
    // of them.
    OptBlackareanone->setChecked(s.settingBlackArea == 0);
    OptBlackareapositive->setChecked(s.settingBlackArea == 1);
    OptBlackareanegative->setChecked(s.settingBlackArea == -1);
    ChkCutmode->setChecked(s.settingCutMode != 0);
    ChkShowPick->setChecked(s.settingShowPick != 0);
    ChkEtichette->setChecked(s.settingShowLabel != 0);
    // This field is a bool, unlike the integer flags above, which count any nonzero value as on.
    ChkCanaliSuAsseX->setChecked(s.settingChannelsOnXAxis);
}

void FrmGraphicSetup::SetLingua() {
    // The current English title is passed as the first choice, so seleziona returns either it or
    // the Italian text.
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Impostazioni di visualizzazione")));
    m_string.setCaption(Frame2, QStringLiteral("Finestra"));
    m_string.setCaption(OptWindowmaximized, QStringLiteral("Ingrandita"));
    m_string.setCaption(OptWindownormal, QStringLiteral("Normale"));
    m_string.setCaption(Frame1, QStringLiteral("Semionda nera"));
    m_string.setCaption(OptBlackareanone, QStringLiteral("Nessuna"));
    m_string.setCaption(OptBlackareapositive, QStringLiteral("Positiva"));
    m_string.setCaption(OptBlackareanegative, QStringLiteral("Negativa"));
    m_string.setCaption(Frame3, QStringLiteral("Sismogramma"));
    m_string.setCaption(ChkCutmode, QStringLiteral("Modalità clip"));
    m_string.setCaption(ChkShowPick, QStringLiteral("Mostra picking"));
    m_string.setCaption(ChkEtichette, QStringLiteral("Mostra etichette"));
    m_string.setCaption(OptDrawmaximized, QStringLiteral("Massimo su canale"));
    m_string.setCaption(OptDrawnormal, QStringLiteral("Massimo su globale"));
    m_string.setCaption(ChkCanaliSuAsseX, QStringLiteral("Canali su asse X"));
    m_string.setCaption(CmdOk, QStringLiteral("Ok"));
    m_string.setCaption(CmdAnnulla, QStringLiteral("Annulla"));
}

void FrmGraphicSetup::CmdOk_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdOk_Click"));
    // Without a state the dialog just closes and stores nothing.
    if (m_state) {
        ModuleOrva::State &s = *m_state;
        // Any nonzero stored window or draw value is normalised to 1 here.
        s.settingWindow = OptWindownormal->isChecked() ? 0 : 1;
        s.settingDraw = OptDrawnormal->isChecked() ? 0 : 1;
        // If no fill option is checked, this chain sets nothing, so an unknown stored value such
        // as 2 survives the dialog.
        if (OptBlackareanone->isChecked())
            s.settingBlackArea = 0;
        else if (OptBlackareapositive->isChecked())
            s.settingBlackArea = 1;
        else if (OptBlackareanegative->isChecked())
            s.settingBlackArea = -1;
        // The flags are stored as 1 or 0 in the integer fields.
        s.settingCutMode = ChkCutmode->isChecked() ? 1 : 0;
        s.settingShowPick = ChkShowPick->isChecked() ? 1 : 0;
        s.settingShowLabel = ChkEtichette->isChecked() ? 1 : 0;
        s.settingChannelsOnXAxis = ChkCanaliSuAsseX->isChecked();
    }
    accept();
}
