/*
 * Lays out a fixed-size modal dialog, places each widget by twip coordinates, and edits a
 * velocity-spectrum settings object in place. The constructor builds the widgets with English
 * captions and wires the buttons. initialize() must run before exec(): it stores the settings
 * pointer and the language, then Form_Load translates the captions, fills every list and selects
 * the items that match the stored values. cmdApply_Click reads the selections back, falls back to
 * the stored value for any list with no selection, converts milliseconds back to seconds and
 * writes everything in a single initialize call on the settings object.
 */
#include "FrmVelocitySpectraSetup.h"

#include "ClassVelocitySpectraParameters.h"
#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The item whose text is the number, or -1.
int itemOf(const QComboBox *list, double value) {
    // A NaN or infinite stored value is not formatted or looked up; -1 leaves the list with no
    // selection.
    if (!std::isfinite(value))
        return -1;
    // Every item comes from QString::number on a whole number, so only a value whose text equals
    // one exactly is found; a value with a fraction or outside the list gives -1.
    return list->findText(Vb::cstr(value), Qt::MatchExactly);
}

int16_t toInt16(double value) {
    const double r = std::nearbyint(value);
    return static_cast<int16_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

} // namespace

FrmVelocitySpectraSetup::FrmVelocitySpectraSetup(QWidget *parent) : QDialog(parent) {
    using ModuleControls::placeInTwips;
    setObjectName(QStringLiteral("FrmVelocitySpectraSetup"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // At 15 twips per pixel, 4725 by 4410 twips gives a fixed 315 by 294 pixel client area.
    setFixedSize(4725 / 15, 4410 / 15);
    // Every label goes in the left column at x 180 twips, 2625 wide and 195 high, and the new
    // widget is written into the member passed by reference.
    auto label = [this](QLabel *&slot, const char *name, const char *caption, int top) {
        slot = placeInTwips(new QLabel(QString::fromUtf8(caption), this), 180, top, 2625, 195);
        slot->setObjectName(QString::fromLatin1(name));
    };
    // Every list goes in the right column at x 3015 twips, 1500 by 315. The lists are not
    // editable, so Apply only ever parses texts that Form_Load put there.
    auto list = [this](QComboBox *&slot, const char *name, int top) {
        slot = placeInTwips(new QComboBox(this), 3015, top, 1500, 315);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setEditable(false);
    };
    // Each label sits 45 twips below the top of its list, so its text lines up with the list's
    // text; the rows are about 450 to 495 twips apart.
    label(lblMode, "lblMode", "Mode", 225);
    list(cboMode, "cboMode", 180);
    chkAbsValue = placeInTwips(new QCheckBox(QStringLiteral("Abs value"), this), 180, 675, 4335, 195);
    chkAbsValue->setObjectName(QStringLiteral("chkAbsValue"));
    // Caption on the left, box on the right.
    chkAbsValue->setLayoutDirection(Qt::RightToLeft);
    label(lblWindowTime, "lblWindowTime", "Window time (ms)", 1125);
    list(cboWindowTime, "cboWindowTime", 1080);
    label(lblLowestVelocity, "lblLowestVelocity", "Lowest velocity to draw (m/s)", 1620);
    list(cboLowestVelocity, "cboLowestVelocity", 1575);
    label(lblHighestVelocity, "lblHighestVelocity", "Highest velocity to draw (m/s)", 2115);
    list(cboHighestVelocity, "cboHighestVelocity", 2070);
    label(lblStepVelocity, "lblStepVelocity", "Velocity step to compute (m/s)", 2610);
    list(cboStepVelocity, "cboStepVelocity", 2565);
    label(Label1, "Label1", "Time step to compute (ms)", 3105);
    list(cboTimeStep, "cboTimeStep", 3060);
    cmdApply = placeInTwips(new QPushButton(QStringLiteral("Apply"), this), 1305, 3735, 1500, 465);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // Enter triggers Apply; Cancel is not auto-default, so Enter still goes to Apply while Cancel
    // has the focus.
    cmdApply->setDefault(true);
    cmdCancel = placeInTwips(new QPushButton(QStringLiteral("Cancel"), this), 3015, 3735, 1500, 465);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    setWindowTitle(QStringLiteral("Setup of velocity spectra"));
    // Apply is not wired to accept: cmdApply_Click decides, and it may keep the dialog open.
    connect(cmdApply, &QPushButton::clicked, this, &FrmVelocitySpectraSetup::cmdApply_Click);
    // Cancel, Esc and the close box all reject.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the address is kept, so the settings object must outlive every later use of this dialog.
void FrmVelocitySpectraSetup::initialize(ClassVelocitySpectraParameters &velocitySpectraSetup, int language) {
    m_setup = &velocitySpectraSetup;
    m_language = language;
    Form_Load();
}

// The captions come first, then the lists are rebuilt from scratch, so calling this again does not
// duplicate items.
void FrmVelocitySpectraSetup::Form_Load() {
    setLanguage();
    cboMode->clear();
    cboMode->addItems({ModuleStrings::getString3("Simply", "Semplice", m_language),
                       ModuleStrings::getString3("Normalized", "Normalizzata", m_language)});
    auto fill = [](QComboBox *list, std::initializer_list<int> values) {
        list->clear();
        for (int v : values)
            list->addItem(QString::number(v));
    };
    auto fillRange = [](QComboBox *list, int first, int last) {
        list->clear();
        for (int v = first; v <= last; ++v)
            list->addItem(QString::number(v));
    };
    // Window time offers 0 to 25 ms (26 items) and time step offers 1 to 10 ms; the velocity lists
    // take fixed sets.
    fillRange(cboWindowTime, 0, 25);
    fill(cboLowestVelocity, {0, 100, 200, 300, 400, 500});
    fill(cboHighestVelocity, {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000});
    fill(cboStepVelocity, {5, 10, 25, 50, 100});
    fillRange(cboTimeStep, 1, 10);
    // Without initialize the lists are filled but nothing is selected, and Apply then does
    // nothing.
    if (!m_setup)
        return;
    const ClassVelocitySpectraParameters &p = *m_setup;
    // Stored mode 0 selects "Simply" and mode 2 selects "Normalized"; any other mode selects
    // nothing, and Apply would then store 0.
    cboMode->setCurrentIndex(p.mode() == 0 ? 0 : (p.mode() == 2 ? 1 : -1));
    chkAbsValue->setChecked(p.doUseAbsValue());
    // Times are shown in whole milliseconds: 0.001 s is "1".
    cboWindowTime->setCurrentIndex(
        itemOf(cboWindowTime, std::nearbyint(p.windowTime() * 1000.0 * 1e6) / 1e6));
    // Seconds are multiplied by 1000 and rounded to six decimals, so a product such as
    // 7.0000000001 becomes 7 and matches the item "7".
    cboTimeStep->setCurrentIndex(itemOf(cboTimeStep, std::nearbyint(p.timeStep() * 1000.0 * 1e6) / 1e6));
    // Velocities are matched as stored: 150 m/s is not in the list, so that list is left without a
    // selection.
    cboLowestVelocity->setCurrentIndex(itemOf(cboLowestVelocity, p.velocityLowestRange()));
    cboHighestVelocity->setCurrentIndex(itemOf(cboHighestVelocity, p.velocityHighestRange()));
    cboStepVelocity->setCurrentIndex(itemOf(cboStepVelocity, p.velocityStepRange()));
}

void FrmVelocitySpectraSetup::setLanguage() {
    setWindowTitle(ModuleStrings::getString3("Setup of velocity spectra", "Impostazioni spettro di velocità",
                                             m_language));
    lblMode->setText(ModuleStrings::getString3("Mode", "Modalità", m_language));
    chkAbsValue->setText(ModuleStrings::getString3("Abs value", "Valore assoluto", m_language));
    lblWindowTime->setText(
        ModuleStrings::getString3("Window time (ms)", "Finestra del tempo (ms)", m_language));
    lblLowestVelocity->setText(ModuleStrings::getString3("Lowest velocity to draw (m/s)",
                                                         "Velocità minima da disegnare (m/s)", m_language));
    lblHighestVelocity->setText(ModuleStrings::getString3("Highest velocity to draw (m/s)",
                                                          "Velocità massima da disegnare (m/s)", m_language));
    lblStepVelocity->setText(ModuleStrings::getString3(
        "Velocity step to compute (m/s)", "Intervallo di velocità del calcolo (m/s)", m_language));
    Label1->setText(ModuleStrings::getString3("Time step to compute (ms)",
                                              "Intervallo di tempo del calcolo (ms)", m_language));
    cmdApply->setText(ModuleStrings::getString3("Apply", "Applica", m_language));
    cmdCancel->setText(ModuleStrings::getString3("Cancel", "Annulla", m_language));
}

// Writes only after the equality check passes. A refused Apply leaves both the settings object and
// m_doApply as they were.
void FrmVelocitySpectraSetup::cmdApply_Click() {
    if (!m_setup)
        return;
    const ClassVelocitySpectraParameters &p = *m_setup;
    // A list left without a selection keeps the stored value.
    auto chosen = [](const QComboBox *list, double stored) {
        // Vb::val parses the selected item's text; the stored value is used only when nothing is
        // selected.
        return list->currentIndex() >= 0 ? Vb::val(list->currentText()) : stored;
    };
    const double highest = chosen(cboHighestVelocity, p.velocityHighestRange());
    const double lowest = chosen(cboLowestVelocity, p.velocityLowestRange());
    // Only equal values are refused. For example, 500 chosen in both lists (each list offers it)
    // shows the warning and keeps the dialog open.
    if (highest == lowest) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The lowest and highest velocity can't have the same value.",
                            "La velocità minima e massima non possono avere lo stesso valore", m_language),
                        Dialogs::vbOKOnly | Dialogs::vbExclamation,
                        ModuleStrings::getString3("Velocity setup", "Impostazione velocità", m_language));
        return;
    }
    // Only "Normalized" (index 1) stores mode 2; "Simply" and no selection both store 0.
    const int16_t mode = cboMode->currentIndex() == 1 ? 2 : 0;
    // A chosen time of "7" becomes 0.007 s. An unselected list yields stored seconds times 1000
    // here, which is divided by 1000 again, so the stored value is kept. A partially checked box
    // counts as checked.
    m_setup->initialize(mode, chosen(cboWindowTime, p.windowTime() * 1000.0) / 1000.0, toInt16(lowest),
                        toInt16(highest), toInt16(chosen(cboStepVelocity, p.velocityStepRange())),
                        chkAbsValue->checkState() != Qt::Unchecked,
                        chosen(cboTimeStep, p.timeStep() * 1000.0) / 1000.0);
    // This is the only place the flag is set, so doApply stays false after Cancel, Esc, the close
    // box or a refused Apply.
    m_doApply = true;
    accept();
}
