/*
 * Edits the recording settings of a configuration: the automatic gain mode (0 none, 1 refraction,
 * 2 MASW), the number of sequential recordings, DC removal and the digital filters with their
 * cutoff values and orders. The constructor builds the controls and wires them; initialize must
 * run before the dialog is shown, because Form_Load fills the controls from the configuration on
 * the first show. The enabled state of the filter controls follows the check boxes both at load
 * and on every click. cmdOk_Click writes each control back into the configuration and accepts,
 * while Cancel rejects without writing anything.
 */
#include "FrmRecordingSetup.h"

#include "ClassConfiguration.h"
#include "ClassText.h"
#include "ModuleError.h"
#include "Vb.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const QString kObject = QStringLiteral("Form - FrmRecordingSetup");
} // namespace

FrmRecordingSetup::FrmRecordingSetup(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Recording Setup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    FrameAutomaticGain = new QGroupBox(QStringLiteral("Automatic Gain Level"), this);
    OptAutomaticGainNone = new QRadioButton(QStringLiteral("None"), FrameAutomaticGain);
    OptAutomaticGainRefraction = new QRadioButton(QStringLiteral("for Refraction"), FrameAutomaticGain);
    OptAutomaticGainMasw = new QRadioButton(QStringLiteral("for MASW"), FrameAutomaticGain);
    // A configuration may hold a mode that none of the options stands for.
    OptAutomaticGainNone->setAutoExclusive(false);
    OptAutomaticGainRefraction->setAutoExclusive(false);
    OptAutomaticGainMasw->setAutoExclusive(false);
    // The options are not auto-exclusive, so exclusivity is done here: a click checks only the
    // clicked option. Form_Load can therefore leave all three unchecked for a mode other than 0 to
    // 2, and Ok then leaves that mode as it was.
    for (QRadioButton *option : {OptAutomaticGainNone, OptAutomaticGainRefraction, OptAutomaticGainMasw}) {
        connect(option, &QRadioButton::clicked, this, [this, option] {
            for (QRadioButton *other :
                 {OptAutomaticGainNone, OptAutomaticGainRefraction, OptAutomaticGainMasw})
                other->setChecked(other == option);
        });
    }
    auto *gainLayout = new QHBoxLayout(FrameAutomaticGain);
    gainLayout->addWidget(OptAutomaticGainNone);
    gainLayout->addWidget(OptAutomaticGainRefraction);
    gainLayout->addWidget(OptAutomaticGainMasw);

    LabelSamplingNumber = new QLabel(QStringLiteral("Number of sequential recording"), this);
    TxtSamplingNumber = new QLineEdit(this);
    HScrollSamplingNumber = new QScrollBar(Qt::Horizontal, this);
    // The bar works as a pair of spin arrows. At rest its value is 0, and an arrow moves it to 1
    // or -1; HScrollSamplingNumber_Change steps the count and puts the value back to 0.
    HScrollSamplingNumber->setRange(-1, 1);
    HScrollSamplingNumber->setValue(0);
    HScrollSamplingNumber->setFixedWidth(40);

    FrameFilters = new QGroupBox(QStringLiteral("Digital Filters Setup"), this);
    ChkAutoOffset = new QCheckBox(QStringLiteral("DC Removal"), FrameFilters);
    ChkApplyFilters = new QCheckBox(QStringLiteral("Apply Digital Filters"), FrameFilters);
    ChkZeroPhase = new QCheckBox(QStringLiteral("Zero Phase Filter"), FrameFilters);
    chkPassaBasso = new QCheckBox(QStringLiteral("Low Pass"), FrameFilters);
    Label = new QLabel(QStringLiteral("Hz"), FrameFilters);
    TxtLPFilter = new QLineEdit(FrameFilters);
    Label2 = new QLabel(QStringLiteral("Filter Order"), FrameFilters);
    TxtLPOrder = new QLineEdit(FrameFilters);
    chkPassaAlto = new QCheckBox(QStringLiteral("High Pass"), FrameFilters);
    Label3 = new QLabel(QStringLiteral("Hz"), FrameFilters);
    TxtHPFilter = new QLineEdit(FrameFilters);
    Label4 = new QLabel(QStringLiteral("Filter Order"), FrameFilters);
    TxtHPOrder = new QLineEdit(FrameFilters);
    auto *filters = new QGridLayout(FrameFilters);
    filters->addWidget(ChkApplyFilters, 0, 0, 1, 2);
    filters->addWidget(ChkZeroPhase, 0, 2, 1, 2);
    filters->addWidget(chkPassaBasso, 1, 0, 1, 2);
    filters->addWidget(chkPassaAlto, 1, 2, 1, 2);
    filters->addWidget(Label, 2, 0);
    filters->addWidget(TxtLPFilter, 2, 1);
    filters->addWidget(Label3, 2, 2);
    filters->addWidget(TxtHPFilter, 2, 3);
    filters->addWidget(Label2, 3, 0);
    filters->addWidget(TxtLPOrder, 3, 1);
    filters->addWidget(Label4, 3, 2);
    filters->addWidget(TxtHPOrder, 3, 3);
    filters->addWidget(ChkAutoOffset, 4, 0, 1, 4);

    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // As the default button, Ok takes Enter pressed in any of the text boxes.
    cmdOk->setDefault(true);
    cmdCancel->setAutoDefault(false);

    auto *main = new QVBoxLayout(this);
    main->addWidget(FrameAutomaticGain);
    auto *count = new QHBoxLayout;
    count->addWidget(LabelSamplingNumber);
    count->addWidget(TxtSamplingNumber);
    count->addWidget(HScrollSamplingNumber);
    main->addLayout(count);
    main->addWidget(FrameFilters);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    main->addLayout(buttons);
    // The starting size works out to 420 by 360 pixels.
    resize(6300 / 15, 5400 / 15);

    connect(cmdOk, &QPushButton::clicked, this, &FrmRecordingSetup::cmdOk_Click);
    // Cancel goes straight to reject, so nothing is written to the configuration.
    connect(cmdCancel, &QPushButton::clicked, this, &FrmRecordingSetup::reject);
    connect(HScrollSamplingNumber, &QScrollBar::valueChanged, this,
            &FrmRecordingSetup::HScrollSamplingNumber_Change);
    // Switching the master box can change both text groups, so all three enabling rules run again.
    connect(ChkApplyFilters, &QCheckBox::clicked, this, [this] {
        ImpostaAbilitazioniControlliFiltri();
        ImpostaAbilitazioniTestiFiltroAlto();
        ImpostaAbilitazioniTestiFiltroBasso();
    });
    connect(chkPassaAlto, &QCheckBox::clicked, this, [this] { ImpostaAbilitazioniTestiFiltroAlto(); });
    connect(chkPassaBasso, &QCheckBox::clicked, this, [this] { ImpostaAbilitazioniTestiFiltroBasso(); });
}

void FrmRecordingSetup::initialize(ClassConfiguration *configuration, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_configuration = configuration;
    m_string.setLingua(language);
}

// m_loaded is set before Form_Load, so the controls are filled from the configuration only on the
// first show.
void FrmRecordingSetup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void FrmRecordingSetup::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    ClassText::wrap(TxtSamplingNumber, false);
    ClassText::wrap(TxtLPFilter, true);
    ClassText::wrap(TxtLPOrder, true);
    ClassText::wrap(TxtHPFilter, true);
    ClassText::wrap(TxtHPOrder, true);
    SetLingua();
    // Without a configuration, the controls keep what the constructor gave them, apart from their
    // language.
    if (!m_configuration)
        return;
    const ClassConfiguration &c = *m_configuration;
    // A mode outside 0 to 2 checks none of the three options.
    OptAutomaticGainNone->setChecked(c.automaticGain() == 0);
    OptAutomaticGainRefraction->setChecked(c.automaticGain() == 1);
    OptAutomaticGainMasw->setChecked(c.automaticGain() == 2);
    TxtSamplingNumber->setText(QString::number(c.samplingNumber()));
    ChkAutoOffset->setChecked(c.automaticOffsetApplied());
    ChkApplyFilters->setChecked(c.doesFiltersApply());
    ChkZeroPhase->setChecked(c.doesZeroPhaseFilterApply());
    chkPassaBasso->setChecked(c.doesLowFilterApply());
    chkPassaAlto->setChecked(c.doesHighFilterApply());
    TxtLPFilter->setText(Vb::cstr(c.valueOfLowFilter()));
    TxtLPOrder->setText(QString::number(c.numberOfLowFilterPoles()));
    TxtHPFilter->setText(Vb::cstr(c.valueOfHighFilter()));
    TxtHPOrder->setText(QString::number(c.numberOfHighFilterPoles()));
    // setChecked does not emit clicked, so the enabling rules must run here once the boxes hold
    // their loaded state.
    ImpostaAbilitazioniControlliFiltri();
    ImpostaAbilitazioniTestiFiltroAlto();
    ImpostaAbilitazioniTestiFiltroBasso();
}

void FrmRecordingSetup::SetLingua() {
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Impostazioni di registrazione")));
    m_string.setCaption(FrameAutomaticGain, QStringLiteral("Guadagno automatico"));
    m_string.setCaption(OptAutomaticGainNone, QStringLiteral("No"));
    m_string.setCaption(OptAutomaticGainRefraction, QStringLiteral("per Rifrazione"));
    m_string.setCaption(OptAutomaticGainMasw, QStringLiteral("per MASW"));
    m_string.setCaption(LabelSamplingNumber, QStringLiteral("Numero di registrazioni consecutive"));
    m_string.setCaption(FrameFilters, QStringLiteral("Impostazione dei filtri digitali"));
    m_string.setCaption(ChkAutoOffset, QStringLiteral("Rimuovi la componente continua"));
    m_string.setCaption(ChkApplyFilters, QStringLiteral("Applica i filtri digitali"));
    m_string.setCaption(ChkZeroPhase, QStringLiteral("Applica il filtro a fase zero"));
    m_string.setCaption(chkPassaBasso, QStringLiteral("Passa basso"));
    m_string.setCaption(chkPassaAlto, QStringLiteral("Passa alto"));
    m_string.setCaption(Label, QStringLiteral("Frequenza di taglio"));
    m_string.setCaption(Label2, QStringLiteral("Ordine del filtro"));
    m_string.setCaption(Label3, QStringLiteral("Frequenza di taglio"));
    m_string.setCaption(Label4, QStringLiteral("Ordine del filtro"));
    m_string.setCaption(cmdOk, QStringLiteral("Ok"));
    m_string.setCaption(cmdCancel, QStringLiteral("Annulla"));
}

// The low pass and high pass boxes depend only on the master box; the cutoff and order fields
// below need both the master box and their own box.
void FrmRecordingSetup::ImpostaAbilitazioniControlliFiltri() {
    const bool on = ChkApplyFilters->isChecked();
    chkPassaAlto->setEnabled(on);
    chkPassaBasso->setEnabled(on);
}

void FrmRecordingSetup::ImpostaAbilitazioniTestiFiltroAlto() {
    const bool on = ChkApplyFilters->isChecked() && chkPassaAlto->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(TxtHPFilter), static_cast<QWidget *>(TxtHPOrder),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4)})
        w->setEnabled(on);
}

void FrmRecordingSetup::ImpostaAbilitazioniTestiFiltroBasso() {
    const bool on = ChkApplyFilters->isChecked() && chkPassaBasso->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(TxtLPFilter), static_cast<QWidget *>(TxtLPOrder),
                       static_cast<QWidget *>(Label), static_cast<QWidget *>(Label2)})
        w->setEnabled(on);
}

// A value of 0 is the resting state and is ignored, which also ends the call that the reset to 0
// below triggers. The step is taken first and clamped afterwards; for example, 100 plus one
// becomes 101 and is then set back to 100.
void FrmRecordingSetup::HScrollSamplingNumber_Change(int value) {
    if (value == 0)
        return;
    const double count = Vb::val(TxtSamplingNumber->text());
    TxtSamplingNumber->setText(Vb::cstr(value > 0 ? count + 1 : count - 1));
    HScrollSamplingNumber->setValue(0);
    if (Vb::val(TxtSamplingNumber->text()) > 100)
        TxtSamplingNumber->setText(QStringLiteral("100"));
    if (Vb::val(TxtSamplingNumber->text()) < 1)
        TxtSamplingNumber->setText(QStringLiteral("1"));
}

// Without a configuration, the dialog just accepts. No checked option leaves the automatic gain
// unchanged.
void FrmRecordingSetup::cmdOk_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdOk_Click"));
    if (!m_configuration) {
        accept();
        return;
    }
    ClassConfiguration &c = *m_configuration;
    if (OptAutomaticGainNone->isChecked())
        c.setAutomaticGain(0);
    else if (OptAutomaticGainRefraction->isChecked())
        c.setAutomaticGain(1);
    else if (OptAutomaticGainMasw->isChecked())
        c.setAutomaticGain(2);
    trace.step(20, [&] {
        // A typed count is only raised to at least 1; it has no upper limit here, unlike the
        // arrows, which stop at 100.
        int16_t count = Vb::cint(Vb::val(TxtSamplingNumber->text()));
        if (count < 1)
            count = 1;
        c.setSamplingNumber(count);
    });
    // The check boxes are stored as they stand, and the filter values below are written even when
    // their boxes are disabled.
    c.setAutomaticOffsetApplied(ChkAutoOffset->isChecked());
    c.setDoesFiltersApply(ChkApplyFilters->isChecked());
    c.setDoesHighFilterApply(chkPassaAlto->isChecked());
    c.setDoesLowFilterApply(chkPassaBasso->isChecked());
    c.setDoesZeroPhaseFilterApply(ChkZeroPhase->isChecked());
    // A box that holds no number stops with the error box; Ignore leaves that one field as it was.
    auto number = [](const QLineEdit *box) {
        const QString text = box->text().trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            throw ModuleError::RuntimeError(13, QStringLiteral("Type mismatch"));
        return v;
    };
    // The check box settings above are already stored when one of these fields fails.
    trace.step(40, [&] { c.setValueOfLowFilter(number(TxtLPFilter)); });
    trace.step(50, [&] { c.setNumberOfLowFilterPoles(Vb::cint(number(TxtLPOrder))); });
    trace.step(60, [&] { c.setValueOfHighFilter(number(TxtHPFilter)); });
    trace.step(70, [&] { c.setNumberOfHighFilterPoles(Vb::cint(number(TxtHPOrder))); });
    accept();
}
