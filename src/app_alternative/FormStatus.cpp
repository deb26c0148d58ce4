/*
 * Shows the alternative shell's status: a battery voltage box with five level bars and eight
 * booster lamps, laid out in design units. After initialize connects the window to the link and
 * instrument objects, their health signals repaint the controls through ModuleGauges. A timer,
 * started on the first show, asks for one health reading per poll period, and ClassApplication
 * pauses and resumes it around acquisitions through setEnable. The window refuses every close
 * except the one unload starts, and it widens itself whenever its title would not fit the title
 * bar.
 */
#include "FormStatus.h"

#include "ClassCommunication.h"
#include "ClassString.h"
#include "ClassSystem.h"
#include "HealthRead.h"
#include "ModuleError.h"
#include "ShapeControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

const QString kObject = QStringLiteral("Form - FormStatus");
// Every design value is divided by this, so the design width of 1575 becomes 105 pixels and the
// height of 3570 becomes 238.
constexpr int kTwips = 15;
// The designed width, and the room a title bar takes beside its title (a
// window manager may show its icon and three buttons whatever the window asks).
constexpr int kDesignWidth = 1575 / kTwips;
constexpr int kTitleBarRoom = 160;

// Integer division truncates: tw(90, 90, 1365, 195) gives the rectangle (6, 6, 91, 13).
QRect tw(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

QLabel *centredLabel(QWidget *parent, const QString &text, const QRect &r) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

FormStatus::FormStatus(int pollIntervalMs, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormStatus"));
    setWindowTitle(QStringLiteral("Status"));
    // Fixed single border without a control box: no close, minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setFixedSize(kDesignWidth, 3570 / kTwips);
    Label14 = centredLabel(this, QStringLiteral("Battery"), tw(90, 90, 1365, 195));
    lblTensione = centredLabel(this, QStringLiteral("?"), tw(270, 360, 1005, 240));
    lblTensione->setFrameShape(QFrame::Box);
    ShapeC = new ShapeControl(this, false);
    ShapeC->setGeometry(tw(135, 675, 1275, 420));
    // The five bars grow in height while their bottoms all end at 1050 (990+60, 930+120, up to
    // 735+315), so they read as a rising level. The table has five rows, so Shape2 may hold no
    // more than five bars.
    const int bars[5][4] = {{210, 990, 195, 60},
                            {450, 930, 195, 120},
                            {690, 870, 195, 180},
                            {930, 795, 195, 255},
                            {1170, 735, 195, 315}};
    for (size_t i = 0; i < Shape2.size(); ++i) {
        Shape2[i] = new ShapeControl(this);
        Shape2[i]->setGeometry(tw(bars[i][0], bars[i][1], bars[i][2], bars[i][3]));
    }
    Label1 = centredLabel(this, QStringLiteral("Power boosters"), tw(90, 1215, 1365, 195));
    // Four rows of two: odd boosters on the left, even ones on the right.
    const int rows[4] = {1485, 1755, 2025, 2295};
    // For example, n = 4 goes to the right column and the second row: lamp x 1125, number x 900,
    // top 1755. Each lamp starts grey.
    for (int n = 1; n <= 8; ++n) {
        const bool left = n % 2 == 1;
        const int top = rows[(n - 1) / 2];
        auto *lamp = new ShapeControl(this);
        lamp->setGeometry(tw(left ? 315 : 1125, top, 375, 195));
        lamp->setFillColor(QColor(128, 128, 128));
        shpBooster[static_cast<size_t>(n - 1)] = lamp;
        lblBoosterNumber[static_cast<size_t>(n - 1)] =
            centredLabel(this, QString::number(n), tw(left ? 90 : 900, top, 165, 195));
    }
    cmdHide = new QPushButton(QStringLiteral("Hide"), this);
    cmdHide->setGeometry(tw(90, 3150, 1365, 330));
    tmrMaster = new QTimer(this);
    tmrMaster->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    tmrMaster->setInterval(pollIntervalMs);
    connect(cmdHide, &QPushButton::clicked, this, &FormStatus::cmdHide_Click);
    connect(tmrMaster, &QTimer::timeout, this, &FormStatus::TmrMaster_Timer);
    // This runs after every child exists, so all of them are shifted with the widening.
    fitTitle();
}

void FormStatus::fitTitle() {
    // The window is narrower than most title bars: it widens so that the window
    // manager shows its title whole beside the bar's icon and buttons (in the
    // bold face title bars use), and its controls stay centred.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int width =
        std::max(kDesignWidth, QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarRoom);
    // The shift is the wanted offset (half the widening) minus the offset already applied. For
    // example, a title needing 145 pixels gives an offset of 20 on the first call, and a later
    // title needing 165 moves the children by only 10 more.
    const int shift = (width - kDesignWidth) / 2 - m_contentShift;
    if (width == this->width() && shift == 0)
        return;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(shift, 0));
    m_contentShift += shift;
    setFixedSize(width, height());
}

FormStatus::~FormStatus() = default;

void FormStatus::initialize(ClassSystem *system, ClassCommunication *communication, int language,
                            Settings settings) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    // Re-initializing drops every connection from the previous objects to this window, so signals
    // are not delivered twice.
    if (lSystem)
        disconnect(lSystem, nullptr, this, nullptr);
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lSystem = system;
    lCommunication = communication;
    m_settings = std::move(settings);
    m_language = std::make_unique<ClassString>();
    m_language->setLingua(language);
    if (lSystem)
        connect(lSystem, &ClassSystem::disconnected, this, &FormStatus::lSystem_disconnected);
    if (lCommunication) {
        connect(lCommunication, &ClassCommunication::masterHealthChanged, this,
                &FormStatus::lCommunication_masterHealthChanged);
        connect(lCommunication, &ClassCommunication::boosterHealthChanged, this,
                &FormStatus::lCommunication_boosterHealthChanged);
    }
}

// Form_Load does its work only on the first show, so a later show does not restart a timer that
// setEnable(false) stopped.
void FormStatus::showEvent(QShowEvent *event) {
    Form_Load();
    QWidget::showEvent(event);
}

void FormStatus::Form_Load() {
    if (m_loaded)
        return;
    m_loaded = true;
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    // Without a prior initialize, a default text object still exists for setLanguage to use.
    if (!m_language)
        m_language = std::make_unique<ClassString>();
    setEnable(true);
    setLanguage();
}

// Calling start on a running timer restarts it, so the next poll comes a full interval later.
void FormStatus::setEnable(bool enable) {
    m_enable = enable;
    if (enable)
        tmrMaster->start();
    else
        tmrMaster->stop();
}

void FormStatus::setLanguage() {
    // Only language 1 changes the texts; any other value keeps the captions set in the
    // constructor.
    if (m_language->lingua() != 1)
        return;
    setWindowTitle(QStringLiteral("Stato"));
    fitTitle();
    m_language->setCaption(Label14, QStringLiteral("Batteria"));
    m_language->setCaption(Label1, QStringLiteral("Booster"));
    m_language->setCaption(cmdHide, QStringLiteral("Nascondi"));
}

void FormStatus::cmdHide_Click() {
    showMinimized();
}

void FormStatus::TmrMaster_Timer() {
    if (!lSystem || !lCommunication)
        return;
    ModuleError::Trace t(kObject, QStringLiteral("TmrMaster_Timer"));
    // Without a getter, the buzzer is treated as on. The voltage reference is the state's string
    // when one is bound, else the window's own.
    const bool buzzer = m_settings.headUnitArmBuzzer ? m_settings.headUnitArmBuzzer() : true;
    QString &voltage =
        m_settings.lastInternalVoltage ? *m_settings.lastInternalVoltage : m_lastVoltageWhenUnbound;
    HealthRead::readOnce(*lSystem, *lCommunication, buzzer, voltage);
}

void FormStatus::lSystem_disconnected() {
    // The booster lamps keep their last colours.
    ModuleGauges::resetMasterHealthControls(Shape2, lblTensione, Label14);
}

void FormStatus::lCommunication_masterHealthChanged(int communicationResult, const QString &,
                                                    const QString &internalVoltage, const QString &) {
    // Of the master reading, only the result and the internal voltage are used.
    ModuleGauges::updateBatteryStatus(communicationResult, internalVoltage, lblTensione, Label14, Shape2);
}

void FormStatus::lCommunication_boosterHealthChanged(int communicationResult, int id, const QString &,
                                                     const QString &, const QString &voltage) {
    ModuleGauges::updateBoosterLamp(communicationResult, id, voltage, shpBooster);
}

void FormStatus::unload() {
    // The flag is set before close so that closeEvent accepts this one close.
    m_unloading = true;
    setEnable(false);
    close();
}

void FormStatus::closeEvent(QCloseEvent *event) {
    // Without a control box the window goes only with the program.
    if (!m_unloading) {
        // Any close not started by unload, such as one from the window manager, is refused.
        event->ignore();
        return;
    }
    tmrMaster->stop();
    event->accept();
}
