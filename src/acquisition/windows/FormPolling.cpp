/*
 * Noise monitor window. initializeForPolling binds the communication, configuration and events
 * objects and subscribes to the noise-level signal. Form_Load builds the resize layout, loads the
 * full-scale table and restores the saved scale. Form_Activate then runs
 * ModuleAcquisition::polling2 and unloads the window when it returns. While it runs, each noise
 * answer reaches lCommunication_channelNoiseLevelChanged, and disegna draws it as a bar in the
 * slot given by the module's position among the enabled IDs; pctLabel prints those IDs under the
 * slots. The buttons, Esc and the close box only report continued or closed to the events object.
 */
#include "FormPolling.h"

#include "AcquisitionSettings.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "ClassLabels.h"
#include "ClassSystem.h"
#include "ModuleAcquisition.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "NoiseScale.h"
#include "PictureBox.h"
#include "RepaintThrottle.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

const QString kObject = QStringLiteral("Form - FormPolling");

} // namespace

FormPolling::FormPolling(QWidget *parent)
    : StepDialog(parent), m_labels(new ClassLabels(this)), m_throttle(new RepaintThrottle(this)) {
    setWindowTitle(QStringLiteral("Noise Monitor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Sizes are written in twips and divided by 15 to get pixels, so 6375 by 3930 twips becomes
    // 425 by 262 pixels.
    resize(6375 / 15, 3930 / 15);
    QFont f(PictureBox::mapFontFamily(QStringLiteral("Microsoft Sans Serif")));
    f.setPointSizeF(8.25);

    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(ModuleControls::twipsRect(90, 90, 5235, 2715));
    pctLabel = new PictureBox(this);
    pctLabel->setObjectName(QStringLiteral("pctLabel"));
    pctLabel->setGeometry(ModuleControls::twipsRect(90, 2880, 5235, 285));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(ModuleControls::twipsRect(5445, 90, 825, 195));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(f);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(ModuleControls::twipsRect(5445, 405, 840, 2415));
    VScroll1->setMinimum(0);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    // With tracking off, valueChanged fires only when the slider is released; during a drag only
    // sliderMoved arrives, and it updates just the label and the saved setting.
    VScroll1->setTracking(false);
    cmdShot = new QPushButton(QStringLiteral("Shot"), this);
    cmdShot->setObjectName(QStringLiteral("cmdShot"));
    cmdShot->setGeometry(ModuleControls::twipsRect(90, 3285, 1680, 555));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(ModuleControls::twipsRect(1890, 3285, 1680, 555));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(ModuleControls::twipsRect(3675, 3285, 1680, 555));
    // Auto-default is off so a focused button does not take Enter; only cmdExit is made default,
    // and only outside pre-shot mode.
    for (QPushButton *b : {cmdShot, cmdExit, cmdCancel}) {
        b->setFont(f);
        b->setAutoDefault(false);
    }
    for (PictureBox *p : {Picture1, pctLabel}) {
        // Pixel scale makes scaleWidth and scaleHeight pixel counts, which disegna and Form_Resize
        // use to place slots and labels.
        p->setScaleMode(PictureBox::vbPixels);
        p->setAutoRedraw(true);
    }
    Picture1->setBackColor(Picture1->palette().color(QPalette::Base));
    Picture1->setForeColor(Picture1->palette().color(QPalette::Text));
    pctLabel->setBackColor(pctLabel->palette().color(QPalette::Window));

    connect(cmdShot, &QPushButton::clicked, this, &FormPolling::cmdShot_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FormPolling::cmdExitOrCancel_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FormPolling::cmdExitOrCancel_Click);
    connect(VScroll1, &QScrollBar::sliderMoved, this, &FormPolling::VScroll1_Scroll);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FormPolling::VScroll1_Change);
}

FormPolling::~FormPolling() {
    unsubscribe();
}

void FormPolling::initializeForPolling(ClassCommunication *communication, ClassConfiguration *configuration,
                                       ClassEvents *events, int language, bool isPreShotMode) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeForPolling"));
    // Connecting again without this would deliver each noise answer twice, because Qt keeps
    // duplicate connections.
    unsubscribe();
    lCommunication = communication;
    if (communication)
        connect(communication, &ClassCommunication::channelNoiseLevelChanged, this,
                &FormPolling::lCommunication_channelNoiseLevelChanged);
    m_configuration = configuration;
    m_string.setLingua(language);
    m_isPreShotMode = isPreShotMode;
    m_events = events;
}

void FormPolling::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguage();
    setScaleY();
    // The layout first records the starting form size and then registers each control; Form_Resize
    // later hands each new size to resize2.
    m_layout.setParentFormDimensions(ClassControls::twipsWidth(this), ClassControls::twipsHeight(this));
    m_layout.add2(Label1, 1, 0, 0, 0);
    m_layout.add2(Picture1, 0, 1, 0, 1);
    m_layout.add2(VScroll1, 1, 0, 0, 1);
    for (QPushButton *b : {cmdShot, cmdExit, cmdCancel})
        m_layout.add2(b, 0.5, 0, 1, 0);
    m_layout.add2(pctLabel, 0, 1, 1, 0);
    // setScaleY must run first so that m_fullScales exists for validIndex; the corrected index is
    // written back so the saved setting stays inside the table.
    const int index = NoiseScale::validIndex(AcquisitionSettings::noiseMonitorScale(), m_fullScales);
    AcquisitionSettings::setNoiseMonitorScale(index);
    {
        // Without the blocker, setValue would emit valueChanged into VScroll1_Change, which clears
        // Picture1 and saves the setting again; showFullScale is called directly instead.
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(index);
    }
    showFullScale(index);
    // Before a shot the user chooses Shot or Cancel; on its own the window has only Exit, made
    // default so Enter closes it.
    if (m_isPreShotMode) {
        cmdExit->hide();
    } else {
        cmdShot->hide();
        cmdCancel->hide();
        cmdExit->setDefault(true);
    }
    // resizeEvent calls Form_Resize only once isLoaded is true, so the first layout and labels are
    // drawn here.
    Form_Resize();
}

void FormPolling::SetLanguage() {
    if (m_string.lingua() == 1)
        setWindowTitle(QStringLiteral("Monitor del rumore"));
    m_string.setCaption(cmdShot, QStringLiteral("Battuta"));
    m_string.setCaption(cmdExit, QStringLiteral("Esce"));
    m_string.setCaption(cmdCancel, QStringLiteral("Annulla"));
}

void FormPolling::setScaleY() {
    const ClassSystem *system = AcquisitionSettings::globalSystem();
    // With no global system, the table is built for version 0; the scroll bar's maximum is the
    // last index of the table.
    m_fullScales = NoiseScale::fullScaleTable(system ? system->getFirstChannelVersionValue() : 0);
    VScroll1->setMaximum(static_cast<int>(m_fullScales.size()) - 1);
}

// Returns 0 when the scroll position is outside the table, for example when the table is empty.
int32_t FormPolling::fullScale() const {
    const int index = VScroll1->value();
    return index >= 0 && index < static_cast<int>(m_fullScales.size())
               ? m_fullScales[static_cast<size_t>(index)]
               : 0;
}

QColor FormPolling::barColor() const {
    return Picture1->foreColor();
}

QColor FormPolling::backgroundColor() const {
    return Picture1->backColor();
}

// An index outside the table leaves the label's previous text.
void FormPolling::showFullScale(int index) {
    if (index >= 0 && index < static_cast<int>(m_fullScales.size()))
        Label1->setText(QString::number(m_fullScales[static_cast<size_t>(index)]));
}

void FormPolling::resizeEvent(QResizeEvent *event) {
    StepDialog::resizeEvent(event);
    // Resize events also arrive during construction, before Form_Load has built the layout and
    // labels.
    if (isLoaded())
        Form_Resize();
}

void FormPolling::Form_Resize() {
    m_layout.resize2(ClassControls::twipsWidth(this), ClassControls::twipsHeight(this));
    Picture1->cls();
    const std::vector<int16_t> ids = enabledIds();
    m_labels->initialize(pctLabel, true);
    m_labels->clear();
    m_labels->setGraphicScale(0, pctLabel->scaleWidth());
    m_labels->setValueScale(0.5, static_cast<double>(ids.size()) + 0.5);
    for (size_t k = 0; k < ids.size(); ++k)
        m_labels->addOnPicturebox(static_cast<double>(k + 1), QString::number(ids[k]), true, false, false,
                                  true, false, false);
    m_labels->drawOnPicturebox(false);
    Picture1->refresh();
    pctLabel->refresh();
}

// IDs come in configuration channel order, and a module's index here is its slot. The list is
// empty when no configuration is bound, for example after unsubscribe.
std::vector<int16_t> FormPolling::enabledIds() const {
    std::vector<int16_t> ids;
    if (m_configuration)
        for (const ChannelPtr &c : m_configuration->channels())
            if (c->enabling())
                ids.push_back(c->id());
    return ids;
}

// Only visible label entries are returned, in the order they were added, which is slot order.
QStringList FormPolling::channelLabels() const {
    QStringList out;
    for (const ClassLabel &l : m_labels->entries())
        if (l.labelVisibility())
            out << l.labelString();
    return out;
}

// If any dependency is missing, the window unloads at once. polling2 runs the whole polling loop,
// so unload happens only after it returns. The throttle is flushed so the last bars are painted. A
// result other than resultOk goes through waitForClose before unloading.
void FormPolling::Form_Activate() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Activate"));
    if (!m_configuration || !lCommunication || !m_events) {
        unload();
        return;
    }
    m_resultAcquisition = ModuleAcquisition::polling2(*lCommunication, *m_configuration, *m_events);
    m_throttle->flush();
    if (m_resultAcquisition != ModuleAcquisition::resultOk)
        waitForClose(m_events);
    unload();
}

// Shot only reports continued; it does not close the window.
void FormPolling::cmdShot_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdShot_Click"));
    if (m_events)
        m_events->continued();
}

// Exit and Cancel share this handler and both report closed, so the trace name is cmdExit_Click
// for either button.
void FormPolling::cmdExitOrCancel_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdExit_Click"));
    if (m_events)
        m_events->closed();
}

// Esc does not call QDialog::reject, so the dialog does not close directly; it only reports
// closed.
void FormPolling::reject() {
    cmdExitOrCancel_Click();
}

void FormPolling::closeBox() {
    cmdExitOrCancel_Click();
}

// Removes every connection from the communication object to this window. It also clears the events
// and configuration pointers, so later button clicks report nothing and enabledIds returns no
// slots.
void FormPolling::unsubscribe() {
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lCommunication = nullptr;
    m_events = nullptr;
    m_configuration = nullptr;
}

// Called during a drag: the bars keep the old scale until release, when VScroll1_Change redraws.
void FormPolling::VScroll1_Scroll(int value) {
    AcquisitionSettings::setNoiseMonitorScale(value);
    showFullScale(value);
}

// Bars drawn against the old full scale are wiped; new answers redraw them at the new scale.
void FormPolling::VScroll1_Change(int value) {
    AcquisitionSettings::setNoiseMonitorScale(value);
    Picture1->cls();
    Picture1->refresh();
    showFullScale(value);
}

// Only resultOk draws a level. Timeout or a bad noise answer draws a failure cross. Any other
// result leaves the slot unchanged.
void FormPolling::lCommunication_channelNoiseLevelChanged(int communicationResult, int id, int level) {
    if (communicationResult == ClassCommunication::resultOk)
        disegna(id, false, level);
    else if (communicationResult == ClassCommunication::resultTimeout ||
             communicationResult == ClassCommunication::resultBadNoiseAnswer)
        disegna(id, true, 0);
}

// An answer from an ID that is not enabled is ignored. NoiseScale::slot returns the slot's x1 and
// x2 and the bar's top, using level 0 for a failure. A failure blanks the whole slot and crosses
// it. A success paints background above top and the bar colour from top down to h; when top
// reaches h, there is no bar. The repaint is requested from the throttle rather than done
// immediately.
void FormPolling::disegna(int id, bool failure, int32_t level) {
    if (!isLoaded())
        return;
    const std::vector<int16_t> ids = enabledIds();
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return;
    const int position = static_cast<int>(found - ids.begin());
    const double w = Picture1->scaleWidth();
    const double h = Picture1->scaleHeight();
    const NoiseScale::Slot s =
        NoiseScale::slot(w, h, static_cast<int>(ids.size()), position, failure ? 0 : level, fullScale());
    if (failure) {
        Picture1->box(s.x1, 0, s.x2, h, backgroundColor(), true);
        Picture1->line(s.x1, 0, s.x2, h, failureColor());
        Picture1->line(s.x1, h, s.x2, 0, failureColor());
    } else {
        Picture1->box(s.x1, 0, s.x2, s.top, backgroundColor(), true);
        if (s.top < h)
            Picture1->box(s.x1, s.top, s.x2, h, barColor(), true);
    }
    m_throttle->request(Picture1);
}
