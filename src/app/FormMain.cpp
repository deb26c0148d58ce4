/*
 * The program's main window builds its controls and menus in code from twip rectangles. It fills
 * them from the settings, the configuration list and the selected configuration when first shown,
 * and saves them again when closed. The live ClassConfiguration is the shared state: user handlers
 * write into it, and its change signals write back into the controls. controlEventsEnabled and
 * channelEventsEnabled mute the handlers during those write-backs. Connection colours, health
 * gauges and the repeating poll follow signals of the ClassCommunication and ClassSystem held in
 * the program state. The recording and survey commands hand the configuration to the workspace,
 * stacking, downhole, PLOV and H/V windows.
 */
#include "FormMain.h"

#include "AppWindows.h"
#include "ApplicationHvPort.h"
#include "AutomaticGain.h"
#include "ChannelAddition.h"
#include "ClassApplication.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassGrid.h"
#include "ClassString.h"
#include "ClassSystem.h"
#include "Clock.h"
#include "DialogService.h"
#include "FlexGrid.h"
#include "FormDownhole.h"
#include "FormReflection.h"
#include "FrmAbout.h"
#include "FrmLingua.h"
#include "GainTable.h"
#include "HealthRead.h"
#include "KeyPreview.h"
#include "MDIFrmGraphic.h"
#include "MainWindowLayout.h"
#include "ModuleAcquisition.h"
#include "ModuleBrowseForFolder.h"
#include "ModuleChannel.h"
#include "ModuleConfigurationMatch.h"
#include "ModuleControls.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleGraphic2.h"
#include "ModuleOrva.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleSeriale.h"
#include "ModuleStrings.h"
#include "ModuleUpdate.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "ShapeControl.h"
#include "Vb.h"
#include "WindowOwner.h"
#include "WindowPlacement.h"
#include "classForm.h"
#include "classReflection.h"
#include "frmConfiguration.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Object name that every ModuleError::Trace of this window is recorded under.
const QString kObject = QStringLiteral("Form - FormMain");
// Twips per pixel: every designed position is divided by it, so the 9810-twip client width becomes
// 654 pixels.
constexpr int kTwips = 15;
// The designed client area, below the menu bar, in twips.
constexpr int kDesignedWidth = 9810;
constexpr int kDesignedHeight = 7350;

// Each part is truncated on its own: (135, 315, 1380, 375) becomes (9, 21, 92, 25).
QRect tw(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The colour goes into a dynamic property as well as the style sheet, so backOf can read it back
// later. Form_Load reads the two connection colours this way before anything changes them.
void setBack(QPushButton *b, const QColor &c) {
    b->setProperty("backColor", c);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); border: 1px solid gray; }")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue()));
}

// An invalid QColor when setBack never ran on the button, since the property is then absent.
QColor backOf(const QPushButton *b) {
    return b->property("backColor").value<QColor>();
}

template <class T> T *place(QWidget *parent, const QRect &r) {
    auto *w = new T(parent);
    w->setGeometry(r);
    return w;
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &r) {
    auto *b = place<QPushButton>(parent, r);
    b->setText(text);
    return b;
}

// With a width the label takes the twip rectangle. Without one it is placed at the twip point and
// sized to its text, and height is unused.
QLabel *label(QWidget *parent, const QString &text, int left, int top, int width = 0, int height = 240) {
    auto *l = new QLabel(text, parent);
    if (width > 0)
        l->setGeometry(tw(left, top, width, height));
    else {
        l->move(left / kTwips, top / kTwips);
        l->adjustSize();
    }
    return l;
}

QCheckBox *check(QWidget *parent, const QString &text, const QRect &r) {
    auto *c = place<QCheckBox>(parent, r);
    c->setText(text);
    return c;
}

} // namespace

// Delegates with a default-constructed variant.
FormMain::FormMain(ModuleOrva::State &state, QWidget *parent)
    : FormMain(state, MainWindowVariant(), parent) {}

FormMain::FormMain(ModuleOrva::State &state, const MainWindowVariant &variant, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_variant(variant) {
    // Form_Initialize: the current configuration lives as long as the window.
    setObjectName(m_variant.name);
    // The program's other windows open over this one.
    WindowOwner::setMainWindow(this);
    lConfiguration = std::make_unique<ClassConfiguration>();
    // The serial port and the socket are children of this window. Form_Load hands both to the
    // shared communication object, and the diagnostic and instrument setup use them too.
    comBoard = new QSerialPort(this);
    WinsockMaster = new QTcpSocket(this);
    buildControls();
    buildMenus();
    // The designed size holds the menu bar: its height is known once it has its menus.
    resize(kDesignedWidth / kTwips, kDesignedHeight / kTwips + menuBar()->sizeHint().height());
}

FormMain::~FormMain() = default;

// Form_Load creates a ClassString only when this was never called, so a language set here before
// the first show is kept.
void FormMain::initialize(int language) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_language = std::make_unique<ClassString>();
    m_language->setLingua(language);
}

// 0 before any ClassString exists. Language 1 is the one SetLingua translates captions into.
int FormMain::language() const {
    return m_language ? m_language->lingua() : 0;
}
QString FormMain::workFolder() const {
    return TextWorksFolder->text();
}
// The check state as the 0/1 number that SaveIni and the setup dialogs take.
int FormMain::hideDisabledChannels() const {
    return ChkNascondiCanaliDisabilitati->isChecked() ? 1 : 0;
}
QString FormMain::configurationName() const {
    return CboGainconfiguration->currentText();
}

// Every control gets a fixed geometry from its designed twip rectangle, and MainWindowLayout later
// grows the channel frame and grid only. The health variant adds the gauges beside the connection
// buttons. Without it the status button and the booster check box move into that room.
void FormMain::buildControls() {
    setWindowTitle(QStringLiteral("Orvano"));
    // No maximize button: the window keeps its width.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont f = QApplication::font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    QFont big = f;
    big.setPointSizeF(9.75);

    // The central widget's minimum is the designed client area, so the window cannot be made
    // smaller than its design.
    auto *central = new QWidget(this);
    setCentralWidget(central);
    central->setMinimumSize(kDesignedWidth / kTwips, kDesignedHeight / kTwips);

    // Communication.
    fraCommunication = place<QGroupBox>(central, tw(30, 45, 9750, 870));
    fraCommunication->setTitle(QStringLiteral("Communication"));
    cmdConnect = button(fraCommunication, QStringLiteral("Connect"), tw(135, 315, 1380, 375));
    cmdConnect->setFont(big);
    setBack(cmdConnect, QColor(192, 255, 192));
    // Decides the layout of the whole Communication frame, and which signals Form_Load connects.
    const bool health = m_variant.healthDisplay;
    // Without the gauge the status button takes its place.
    cmdDisconnect =
        button(fraCommunication, QStringLiteral("Disconnect"), tw(health ? 1485 : 1665, 315, 1380, 375));
    cmdDisconnect->setFont(big);
    setBack(cmdDisconnect, QColor(255, 128, 128));
    cmdHealthSystem =
        button(fraCommunication, QStringLiteral("System status"), tw(health ? 2970 : 5445, 315, 2010, 375));
    chkPowerBoosters = check(fraCommunication, QStringLiteral("Power boosters"), tw(7740, 270, 1900, 240));
    QFont plain = QApplication::font();
    plain.setPointSizeF(8.25);
    chkPowerBoosters->setFont(plain);
    if (health)
        buildHealthDisplay();
    else {
        // The box stands right of its caption.
        chkPowerBoosters->setLayoutDirection(Qt::RightToLeft);
        chkPowerBoosters->move(7830 / kTwips, 405 / kTwips);
    }

    // Work folder and Save.
    fraWorkFolder = place<QGroupBox>(central, tw(30, 915, 8685, 690));
    fraWorkFolder->setTitle(QStringLiteral("Work Folder"));
    // Read-only: the folder changes only through Change Folder, which saves the settings under the
    // old folder first.
    TextWorksFolder = place<QLineEdit>(fraWorkFolder, tw(120, 210, 6645, 360));
    TextWorksFolder->setReadOnly(true);
    TextWorksFolder->setFont(big);
    TextWorksFolder->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
    CmdChange = button(fraWorkFolder, QStringLiteral("Change Folder"), tw(6885, 225, 1665, 345));
    CmdSave = button(central, QStringLiteral("Save"), tw(8775, 1005, 990, 525));
    setBack(CmdSave, QColor(192, 255, 192));

    // Sampling setup.
    fraSamplingSetup = place<QGroupBox>(central, tw(30, 1620, 9750, 1845));
    fraSamplingSetup->setTitle(QStringLiteral("Sampling Setup"));
    Label7 = label(fraSamplingSetup, QStringLiteral("Configuration"), 135, 240);
    CboGainconfiguration = place<QComboBox>(fraSamplingSetup, tw(135, 480, 3000, 330));
    CmdNuovaconfigurazione =
        button(fraSamplingSetup, QStringLiteral("New config."), tw(3240, 465, 1500, 360));
    setBack(CmdNuovaconfigurazione, QColor(192, 255, 192));
    CommandSalvaconNome = button(fraSamplingSetup, QStringLiteral("Name and Save"), tw(4800, 465, 1500, 360));
    setBack(CommandSalvaconNome, QColor(192, 255, 192));
    cmdDeleteConfig = button(fraSamplingSetup, QStringLiteral("Delete config."), tw(6360, 465, 1560, 360));
    setBack(cmdDeleteConfig, QColor(255, 128, 128));
    cmdRenameConfig = button(fraSamplingSetup, QStringLiteral("Rename config."), tw(7980, 465, 1650, 360));
    setBack(cmdRenameConfig, QColor(255, 255, 192));
    Label3 = label(fraSamplingSetup,
                   health ? QStringLiteral("Recording Time") : QStringLiteral("Recording time"), 135, 915);
    // The three sampling lists stay empty here; Form_Load fills them from the sampling tables.
    CboLen = place<QComboBox>(fraSamplingSetup, tw(135, 1140, 1200, 330));
    lblSeconds = label(fraSamplingSetup, QStringLiteral("s"), 1395, 1185);
    Label1 = label(fraSamplingSetup,
                   health ? QStringLiteral("Sampling Rate / Step") : QStringLiteral("Sampling rate / Step"),
                   1650, 915);
    CboSps = place<QComboBox>(fraSamplingSetup, tw(1650, 1140, 1100, 330));
    lblHz = label(fraSamplingSetup, QStringLiteral("Hz"), 2790, 1185);
    CboPeriod = place<QComboBox>(fraSamplingSetup, tw(3090, 1140, 1150, 330));
    // The periods are those of the rate table only: the list offers no typing.
    CboPeriod->setEditable(false);
    const QColor grey(192, 192, 192);
    CmdPresetMicrotremor = button(fraSamplingSetup, QStringLiteral("Microtremor"), tw(4380, 915, 1200, 330));
    CmdPresetMASW = button(fraSamplingSetup, QStringLiteral("MASW"), tw(5640, 915, 1200, 330));
    CmdPresetRefraction = button(fraSamplingSetup, QStringLiteral("Refraction"), tw(4380, 1320, 1200, 330));
    CmdPresetReflection = button(fraSamplingSetup, QStringLiteral("Reflection"), tw(5640, 1320, 1200, 330));
    for (auto *b : {CmdPresetMicrotremor, CmdPresetMASW, CmdPresetRefraction, CmdPresetReflection})
        setBack(b, grey);
    LblFiltri = label(fraSamplingSetup, QStringLiteral("Digital filters"), 6960, 915, 2670, 300);
    LblFiltri->setStyleSheet(QStringLiteral("QLabel { background-color: rgb(255, 255, 0); }"));
    LblFiltri->setAlignment(Qt::AlignCenter);
    // The memory gauge: updateGraMemory draws the used share into it. The label over it lets mouse
    // events pass to the gauge.
    graMemory = place<PictureBox>(fraSamplingSetup, tw(6960, 1305, 2670, 375));
    graMemory->setBackColor(QColor(192, 192, 192));
    LblSamplingMemory = label(graMemory, QStringLiteral("Used sampling memory"), 0, 0, 2670, 375);
    LblSamplingMemory->setAlignment(Qt::AlignCenter);
    LblSamplingMemory->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Recording.
    fraRecording = place<QGroupBox>(central, tw(45, 3510, 3450, 3705));
    fraRecording->setTitle(QStringLiteral("Recording"));
    CmdRecordingOptions = button(fraRecording, QStringLiteral("Options"), tw(135, 300, 1500, 375));
    ChkStartfrompc = check(fraRecording, QStringLiteral("Start from PC"), tw(135, 780, 1600, 255));
    ChkNoiseMonitor = check(fraRecording, QStringLiteral("Noise monitor"), tw(1740, 780, 1600, 255));
    // The three commands of a survey: F3 beside "Options", F1 and F2 below the
    // check boxes.
    CmdVisual = button(fraRecording, QStringLiteral("F3 - Seismograms"), tw(1740, 300, 1575, 375));
    setBack(CmdVisual, QColor(255, 128, 0));
    CmdAuto = button(fraRecording, QStringLiteral("F1 - Start"), tw(135, 1110, 1560, 420));
    setBack(CmdAuto, QColor(0, 192, 0));
    CmdAutostacking = button(fraRecording, QStringLiteral("F2 - Stacking"), tw(1755, 1110, 1560, 420));
    setBack(CmdAutostacking, QColor(0, 192, 0));
    Label10 = label(fraRecording, QStringLiteral("Label"), 135, 1620);
    TxtLabel = place<QLineEdit>(fraRecording, tw(135, 1860, 3180, 330));
    // The recording label is limited to 26 characters as typed.
    TxtLabel->setMaxLength(26);
    Label6 = label(fraRecording, QStringLiteral("Notes"), 135, 2280);
    TxtNote = place<QPlainTextEdit>(fraRecording, tw(135, 2520, 3180, 1050));

    // Channel setup.
    fraChannelSetup = place<QGroupBox>(central, tw(3555, 3510, 6240, 3705));
    fraChannelSetup->setTitle(QStringLiteral("Channel Setup"));
    CmdAggiungi = button(fraChannelSetup, QStringLiteral("Add"), tw(135, 270, 1050, 375));
    CmdElimina = button(fraChannelSetup, QStringLiteral("Remove"), tw(1245, 270, 1050, 375));
    Label2 =
        label(fraChannelSetup, QStringLiteral("Number of channels (Enabled / Total)"), 2400, 240, 2500, 450);
    Label2->setWordWrap(true);
    // Shows "enabled / total", written by updateLabelNumberOfChannels.
    lblCanali = label(fraChannelSetup, QString(), 4950, 300, 1110, 300);
    lblCanali->setFrameShape(QFrame::Box);
    lblCanali->setAlignment(Qt::AlignCenter);
    ChkNascondiCanaliDisabilitati =
        check(fraChannelSetup, QStringLiteral("Hide disabled channels"), tw(2400, 750, 3660, 255));
    ChkNascondiCanaliDisabilitati->setLayoutDirection(Qt::RightToLeft);
    // The grids take the frame's width, so that every column shows beside the
    // vertical scroll bar.
    grdBattuta = place<FlexGrid>(fraChannelSetup, tw(135, 1080, 6060, 345));
    grdCanali = place<FlexGrid>(fraChannelSetup, tw(135, 1440, 6060, 2190));
    // A fixed-width font lines the numbers up. initializeChannelsGrid measures its column widths
    // in the grid's font, so the font must be set before Form_Load builds the grid.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(8.25);
    grdCanali->setFont(mono);
    grdBattuta->setFont(mono);

    connect(cmdConnect, &QPushButton::clicked, this, &FormMain::cmdConnect_Click);
    connect(cmdDisconnect, &QPushButton::clicked, this, &FormMain::cmdDisconnect_Click);
    connect(cmdHealthSystem, &QPushButton::clicked, this, &FormMain::cmdHealthSystem_Click);
    connect(chkPowerBoosters, &QCheckBox::clicked, this, &FormMain::chkPowerBoosters_Click);
    // activated fires only on a user's choice, not on setCurrentIndex. Code that wants the
    // configuration loaded emits it itself, as selectConfiguration and the delete command do.
    connect(CboGainconfiguration, &QComboBox::activated, this, &FormMain::CboGainconfiguration_Click);
    connect(CmdNuovaconfigurazione, &QPushButton::clicked, this, &FormMain::CmdNuovaconfigurazione_Click);
    connect(cmdRenameConfig, &QPushButton::clicked, this, &FormMain::cmdRenameConfig_Click);
    connect(cmdDeleteConfig, &QPushButton::clicked, this, &FormMain::cmdDeleteConfig_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FormMain::cmdSave_Click);
    connect(CommandSalvaconNome, &QPushButton::clicked, this, &FormMain::CommandSalvaconNome_Click);
    connect(CmdChange, &QPushButton::clicked, this, &FormMain::cmdChange_Click);
    connect(CboSps, &QComboBox::activated, this, &FormMain::cboSps_Click);
    connect(CboLen, &QComboBox::activated, this, &FormMain::CboLen_Click);
    connect(CboPeriod, &QComboBox::activated, this, &FormMain::CboPeriod_Click);
    connect(ChkStartfrompc, &QCheckBox::clicked, this, &FormMain::ChkStartfrompc_Click);
    connect(ChkNoiseMonitor, &QCheckBox::clicked, this, &FormMain::ChkNoiseMonitor_Click);
    // textChanged fires on setText as well. lConfiguration_memoLabelChanged mutes
    // controlEventsEnabled around its setText, so the label is not written back into the
    // configuration that sent it.
    connect(TxtLabel, &QLineEdit::textChanged, this, &FormMain::TxtLabel_Change);
    // The note has no change handler: eventFilter commits it through TxtNote_Validate when the box
    // loses focus.
    TxtNote->installEventFilter(this);
    connect(CmdRecordingOptions, &QPushButton::clicked, this, &FormMain::CmdRecordingOptions_Click);
    connect(CmdAuto, &QPushButton::clicked, this, &FormMain::CmdAuto_Click);
    connect(CmdAutostacking, &QPushButton::clicked, this, &FormMain::CmdAutostacking_Click);
    connect(CmdVisual, &QPushButton::clicked, this, &FormMain::CmdVisual_Click);
    // toggled, unlike clicked, also fires when Form_Load sets the saved state.
    // controlEventsEnabled is false then, and the grid is filled later anyway.
    connect(ChkNascondiCanaliDisabilitati, &QCheckBox::toggled, this,
            &FormMain::ChkNascondiCanaliDisabilitati_Click);
    connect(CmdAggiungi, &QPushButton::clicked, this, &FormMain::CmdAggiungi_Click);
    connect(CmdElimina, &QPushButton::clicked, this, &FormMain::CmdElimina_Click);
    // Each preset passes length, rate, the gain row set on every channel, and Start from PC.
    // changePresetParameters asks before changing anything.
    connect(CmdPresetRefraction, &QPushButton::clicked, this, [this] {
        changePresetParameters(
            QStringLiteral("0.25"), QStringLiteral("5000"), 12, false,
            m_language->seleziona(QStringLiteral("Refraction"), QStringLiteral("Rifrazione")));
    });
    connect(CmdPresetReflection, &QPushButton::clicked, this, [this] {
        changePresetParameters(
            QStringLiteral("0.5"), QStringLiteral("10000"), 13, false,
            m_language->seleziona(QStringLiteral("Reflection"), QStringLiteral("Riflessione")));
    });
    connect(CmdPresetMASW, &QPushButton::clicked, this, [this] {
        changePresetParameters(QStringLiteral("2"), QStringLiteral("1000"), 11, false,
                               QStringLiteral("MASW"));
    });
    connect(CmdPresetMicrotremor, &QPushButton::clicked, this, [this] {
        // The longest length whose memory fits one module at 500 samples per second.
        QString len = QStringLiteral("60");
        // Without a system or without channels the 2-byte length of 60 s stands. Any other byte
        // count per sample gives 40 s.
        if (lSystem && !lSystem->channels().empty() &&
            lSystem->channels().front()->getMemoryBytesForSample() != 2)
            len = QStringLiteral("40");
        changePresetParameters(
            len, QStringLiteral("500"), 14, true,
            m_language->seleziona(QStringLiteral("Microtremor"), QStringLiteral("Microtremori")));
    });

    // The configuration's signals keep the controls in step with it. Most of these handlers mute
    // controlEventsEnabled while they write, so the write does not come back as a user change.
    ClassConfiguration *c = lConfiguration.get();
    connect(c, &ClassConfiguration::spsChanged, this, &FormMain::lConfiguration_spsChanged);
    connect(c, &ClassConfiguration::samplingLenChanged, this, &FormMain::lConfiguration_samplingLenChanged);
    connect(c, &ClassConfiguration::startFromPcChanged, this, &FormMain::lConfiguration_startFromPcChanged);
    connect(c, &ClassConfiguration::noiseMonitorChanged, this, &FormMain::lConfiguration_noiseMonitorChanged);
    connect(c, &ClassConfiguration::memoLabelChanged, this, &FormMain::lConfiguration_memoLabelChanged);
    connect(c, &ClassConfiguration::noteChanged, this, &FormMain::lConfiguration_noteChanged);
    connect(c, &ClassConfiguration::filtersChanged, this, &FormMain::lConfiguration_filtersChanged);
    connect(c, &ClassConfiguration::shotCoordinateChanged, this,
            &FormMain::lConfiguration_shotCoordinateChanged);
    connect(c, &ClassConfiguration::numberOfChannelsChanged, this,
            &FormMain::lConfiguration_numberOfChannelsChanged);
}

// Built only for the health variant: the battery outline, its five bars, the voltage label, eight
// booster lamps and the timer that repeats the health poll every 15 s.
void FormMain::buildHealthDisplay() {
    ShapeC = new ShapeControl(fraCommunication, false);
    ShapeC->setGeometry(tw(5130, 270, 1275, 420));
    // Each bar is left, top, width and height in twips. Tops fall as heights grow, so every bar
    // ends at 645, e.g. 330 + 315 and 585 + 60.
    const int bars[5][4] = {{5205, 585, 195, 60},
                            {5445, 525, 195, 120},
                            {5685, 465, 195, 180},
                            {5925, 390, 195, 255},
                            {6165, 330, 195, 315}};
    for (int i = 0; i < 5; ++i) {
        Shape2[static_cast<size_t>(i)] = new ShapeControl(fraCommunication);
        Shape2[static_cast<size_t>(i)]->setGeometry(tw(bars[i][0], bars[i][1], bars[i][2], bars[i][3]));
    }
    Label14 = label(fraCommunication, QStringLiteral("Battery"), 6525, 180);
    lblTensione = label(fraCommunication, QStringLiteral("?"), 6525, 450, 660, 240);
    lblTensione->setFrameShape(QFrame::Box);
    lblTensione->setAlignment(Qt::AlignCenter);
    lblBooster1 = label(fraCommunication, QStringLiteral("1"), 7515, 270);
    lblBooster8 = label(fraCommunication, QStringLiteral("8"), 9450, 270);
    // The booster row sits under the check box so that both stay readable.
    for (int i = 0; i < 8; ++i) {
        shpBooster[static_cast<size_t>(i)] = new ShapeControl(fraCommunication);
        // Lamps stand 270 twips apart, so the eighth starts at 7560 + 1890 = 9450.
        shpBooster[static_cast<size_t>(i)]->setGeometry(tw(7560 + 270 * i, 540, 150, 150));
    }
    // Each number label sits just above its lamp, lifted by its own height, which is known only
    // once the label has been sized.
    lblBooster1->move(7560 / kTwips, 540 / kTwips - lblBooster1->height());
    lblBooster8->move((7560 + 270 * 7) / kTwips, 540 / kTwips - lblBooster8->height());
    chkPowerBoosters->move(7740 / kTwips, 180 / kTwips);
    // TmrMaster exists only in the health variant; every later use checks it for null.
    TmrMaster = new QTimer(this);
    TmrMaster->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    TmrMaster->setInterval(15000);
    connect(TmrMaster, &QTimer::timeout, this, &FormMain::TmrMaster_Timer);
}

// F1, F2 and F3 reach the same handlers as the three recording buttons. The Diagnostic entry keeps
// working through its handler while hidden.
void FormMain::buildMenus() {
    mnuSetup = menuBar()->addMenu(QStringLiteral("Setup"));
    mnuSetupfile = mnuSetup->addAction(QStringLiteral("File"), this, &FormMain::mnuSetupfile_Click);
    mnuSetupInstrument =
        mnuSetup->addAction(QStringLiteral("Instrument"), this, &FormMain::mnuSetupInstrument_Click);
    mnuSetupWaveformdisplay =
        mnuSetup->addAction(QStringLiteral("Graphic"), this, &FormMain::mnuSetupWaveformdisplay_Click);
    mnuSetupProgramLanguage =
        mnuSetup->addAction(QStringLiteral("Language"), this, &FormMain::mnuSetupProgramLanguage_Click);
    mnuSetupRecording =
        mnuSetup->addAction(QStringLiteral("Recording"), this, &FormMain::mnuSetupRecording_Click);
    mnuTools = menuBar()->addMenu(QStringLiteral("Tools"));
    mnuDownhole = mnuTools->addMenu(QStringLiteral("Downhole"));
    mnuDownholeNuovo = mnuDownhole->addAction(QStringLiteral("New"), this, &FormMain::mnuDownholeNuovo_Click);
    mnuDownholeApri = mnuDownhole->addAction(QStringLiteral("Open"), this, &FormMain::mnuDownholeApri_Click);
    mnuReflection = mnuTools->addMenu(QStringLiteral("PLOV"));
    mnuReflectionNew =
        mnuReflection->addAction(QStringLiteral("New"), this, &FormMain::mnuReflectionNew_Click);
    mnuReflectionOpen =
        mnuReflection->addAction(QStringLiteral("Open"), this, &FormMain::mnuReflectionOpen_Click);
    mnuHv = mnuTools->addMenu(QStringLiteral("H/V"));
    mnuHvNew = mnuHv->addAction(QStringLiteral("New"), this, &FormMain::mnuHvNew_Click);
    mnuCommand = menuBar()->addMenu(QStringLiteral("Commands"));
    mnuCommandStart = mnuCommand->addAction(QStringLiteral("Start"), this, &FormMain::mnuCommandStart_Click);
    mnuCommandStart->setShortcut(Qt::Key_F1);
    mnuCommandStacking =
        mnuCommand->addAction(QStringLiteral("Stacking"), this, &FormMain::mnuCommandStacking_Click);
    mnuCommandStacking->setShortcut(Qt::Key_F2);
    mnuCommandSeismogram =
        mnuCommand->addAction(QStringLiteral("Seismogram"), this, &FormMain::mnuCommandSeismogram_Click);
    mnuCommandSeismogram->setShortcut(Qt::Key_F3);
    mnuPolling = mnuCommand->addAction(QStringLiteral("Noise Monitor"), this, &FormMain::mnuPolling_Click);
    mnuAbout = menuBar()->addMenu(QStringLiteral("?"));
    mnuAboutUpload = mnuAbout->addAction(QStringLiteral("Update"), this, &FormMain::mnuAboutUpload_Click);
    // The diagnostic bench is a service tool: its entry stays hidden.
    mnuDiagnostic = mnuAbout->addAction(QStringLiteral("Diagnostic"), this, &FormMain::mnuDiagnostic_Click);
    mnuDiagnostic->setVisible(false);
    mnuAboutAbout = mnuAbout->addAction(QStringLiteral("About"), this, &FormMain::mnuAboutAbout_Click);
}

// Form_Load runs before the base show event, so the controls are filled before the window first
// appears.
void FormMain::showEvent(QShowEvent *event) {
    if (!m_loadStarted)
        Form_Load();
    QMainWindow::showEvent(event);
}

void FormMain::Form_Load() {
    // Loaded once; a load that an error cut short leaves m_loaded false, so that
    // closing never writes the settings of a window that never read them.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    channelEventsEnabled = true;
    if (!m_language)
        m_language = std::make_unique<ClassString>();
    // The label and note boxes select their whole text when entered; a typed
    // "," stays a comma.
    textBoxes.clear();
    ModuleControls::addTextboxToCollection(&textBoxes, TxtLabel, false);
    ModuleControls::addTextboxToCollection(&textBoxes, TxtNote, false);
    // The designed colours are kept here. resetCommunicationControls and a successful master
    // answer restore them after setBack has changed them.
    connectBackColor = backOf(cmdConnect);
    disconnectBackColor = backOf(cmdDisconnect);
    resetCommunicationControls();
    if (m_variant.healthDisplay)
        ModuleGauges::resetMasterHealthControls(Shape2, lblTensione, Label14);
    controlEventsEnabled = true;
    // The communication and system objects come from the shared program state and may be null;
    // every later use checks them.
    lCommunication = m_state.globalCommunication;
    lSystem = m_state.globalSystem;
    if (lCommunication) {
        lCommunication->setControlForEthernet(WinsockMaster);
        lCommunication->setControlForSerial(comBoard);
        connect(lCommunication, &ClassCommunication::masterVersionChanged, this,
                &FormMain::lCommunication_masterVersionChanged);
        // The health signals are connected only in the variant that has gauges to show them.
        if (m_variant.healthDisplay) {
            connect(lCommunication, &ClassCommunication::masterHealthChanged, this,
                    &FormMain::lCommunication_masterHealthChanged);
            connect(lCommunication, &ClassCommunication::boosterHealthChanged, this,
                    &FormMain::lCommunication_boosterHealthChanged);
        }
        connect(lCommunication, &ClassCommunication::boosterVersionChanged, this,
                &FormMain::lCommunication_boosterVersionChanged);
        connect(lCommunication, &ClassCommunication::connectionLost, this,
                &FormMain::lCommunication_connectionLost);
    }
    if (lSystem) {
        connect(lSystem, &ClassSystem::disconnected, this, &FormMain::lSystem_disconnected);
        connect(lSystem, &ClassSystem::systemChanged, this, &FormMain::lSystem_systemChanged);
    }
    // The size before any stored position is applied becomes the layout's reference size.
    initialHeight = height();
    initialWidth = width();
    // The rate and period lists come from one pair of tables and are kept index-aligned:
    // CboPeriod_Click selects the rate at the period's index.
    CboSps->clear();
    CboSps->addItems(m_state.samplingTables.samplingRateTable());
    CboPeriod->clear();
    CboPeriod->addItems(m_state.samplingTables.samplingPeriodTable());
    CboLen->clear();
    CboLen->addItems(m_state.samplingTables.samplingLenTable());

    // Only the hide-disabled setting is read from orvano.ini here.
    ClassFile ini;
    ini.setNome(programFolder() + QStringLiteral("/orvano.ini"));
    if (ini.esiste()) {
        ini.legge();
        controlEventsEnabled = false;
        // Muted, so the toggle handler does not redraw a grid that does not exist yet.
        ChkNascondiCanaliDisabilitati->setChecked(
            ModuleOrva::settingNumber(ini.valore(QStringLiteral("Hide disabled channels")), 0) != 0);
        controlEventsEnabled = true;
    }
    TextWorksFolder->setText(ModuleOrva::getWorkFolderFromFile());

    // The layout compares the window's first size with the designed client area. The channel frame
    // and its grid are the only controls that grow with the client area.
    m_layout = std::make_unique<MainWindowLayout>(QSize(initialWidth, initialHeight),
                                                  QSize(kDesignedWidth / kTwips, kDesignedHeight / kTwips));
    m_layout->addGrowing(fraChannelSetup);
    m_layout->addGrowing(grdCanali);
    // The controls follow the client area itself, as the window's layout sizes
    // it below the menu bar, in whatever order the window hears of a new size
    // and a new state: the frame and the grid end inside it.
    centralWidget()->installEventFilter(this);
    // Laid out once now, at the size the window has before any resize event arrives.
    layOutForClientArea();
    m_position = std::make_unique<classForm>();
    m_position->loadLastPosition(this);
    SetLingua();
    // The list must be filled before CaricaLavoro picks a name in it, and carica_parametri then
    // loads the picked name.
    updateConfigurationsList();
    initializeChannelsGrid();
    updateChannelsGrid();

    // The shot grid is one row with the channel grid's seven column widths. The first four columns
    // are spanned into one "Shot location" cell, and the last three show the shot coordinates.
    m_gridShot = std::make_unique<ClassGrid>();
    m_gridShot->initialize(grdBattuta, 1, 0, 7, 0, false, false, false, false, true);
    for (int col : {0, 3, 1, 2, 4, 5, 6})
        m_gridShot->initializeColumn(col, QString(), 0, grdCanali->colWidth(col));
    const QString shot =
        m_language->seleziona(QStringLiteral("Shot location"), QStringLiteral("Posizione battuta"));
    for (int col : {0, 3, 1, 2})
        m_gridShot->printOnCell(0, col, shot);
    grdBattuta->setSpan(0, 0, 1, 4);
    connect(m_gridShot.get(), &ClassGrid::modifyCell, this, &FormMain::gridShot_modifyCell);

    // An empty loaded name tells CboGainconfiguration_Click that nothing is loaded yet, so the
    // first switch saves nothing.
    m_state.configurations.loadedConfiguration().name.clear();
    CaricaLavoro();
    carica_parametri();
    // Setting 1 recognizes the instrument at start; any other value waits for Connect.
    if (m_state.settingAutomaticComSearch == 1)
        recognizeSystem();
    chkPowerBoosters->setChecked(m_state.settingBoosterEnabled);
    // Key presses on the channel grid reach keyOfChannelGrid through eventFilter.
    grdCanali->installEventFilter(this);
    // The window sees every key before its controls; its one key of its own is
    // Ctrl+Alt+L, which the focused control still receives.
    new KeyPreview(this, [this](QKeyEvent *ke) {
        // Shift must be up and the press must not repeat. The log opens on the next turn of the
        // event loop, after the key event has been delivered.
        if (ke->key() == Qt::Key_L &&
            (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) ==
                (Qt::ControlModifier | Qt::AltModifier) &&
            !ke->isAutoRepeat())
            QTimer::singleShot(0, this, [this] { ModuleOrva::showRecordingsLog(language()); });
        // Returning false lets the key go on to the focused control.
        return false;
    });
    // Only here does the window count as loaded, which lets Form_Unload save.
    m_loaded = true;
}

// Only language 1 changes anything. The captions are built in English and translated in place.
void FormMain::SetLingua() {
    if (m_language->lingua() != 1)
        return;
    const std::pair<QWidget *, const char *> captions[] = {
        {fraCommunication, "Comunicazione"},
        {cmdConnect, "Connetti"},
        {cmdDisconnect, "Disconnetti"},
        {cmdHealthSystem, "Stato del sistema"},
        {Label14, "Batteria"},
        {chkPowerBoosters, "Abilita booster"},
        {fraWorkFolder, "Cartella di lavoro"},
        {CmdChange, "Cambia cartella"},
        {CmdSave, "Salva"},
        {fraSamplingSetup, "Impostazioni del campionamento"},
        {Label7, "Configurazione"},
        {CmdNuovaconfigurazione, "Nuova config."},
        {CommandSalvaconNome, "Salva con nome"},
        {cmdDeleteConfig, "Cancella config."},
        {cmdRenameConfig, "Rinomina config."},
        {Label3, "Durata"},
        {Label1, "Frequenza / Passo"},
        {LblSamplingMemory, "Memoria usata"},
        {CmdPresetMicrotremor, "Microtremori"},
        {CmdPresetRefraction, "Rifrazione"},
        {CmdPresetReflection, "Riflessione"},
        {fraRecording, "Registrazione"},
        {CmdVisual, "F3 - Sismogrammi"},
        {CmdRecordingOptions, "Impostazioni"},
        {ChkStartfrompc, "Start da PC"},
        {ChkNoiseMonitor, "Test rumore"},
        {Label10, "Etichetta"},
        {Label6, "Note"},
        {fraChannelSetup, "Impostazioni dei canali"},
        {CmdAggiungi, "Aggiungi"},
        {CmdElimina, "Elimina"},
        {Label2, "Numero di canali (Abilitati / Totali)"},
        {ChkNascondiCanaliDisabilitati, "Nascondi canali disabilitati"},
    };
    // Without the health display there is no "Battery" label.
    for (const auto &c : captions)
        if (c.first)
            m_language->setCaption(c.first, QString::fromUtf8(c.second));
    // Auto-sized labels are fitted to their new text; labels given a fixed rectangle keep it.
    for (QLabel *l : {Label14, Label7, Label3, Label1, Label10, Label6})
        if (l)
            l->adjustSize();
    mnuSetup->setTitle(QStringLiteral("Impostazioni"));
    mnuSetupfile->setText(QStringLiteral("File"));
    mnuSetupInstrument->setText(QStringLiteral("Strumento"));
    mnuSetupWaveformdisplay->setText(QStringLiteral("Visualizzazione"));
    mnuSetupProgramLanguage->setText(QStringLiteral("Lingua"));
    mnuSetupRecording->setText(QStringLiteral("Registrazione"));
    mnuTools->setTitle(QStringLiteral("Strumenti"));
    mnuDownholeNuovo->setText(QStringLiteral("Nuovo"));
    mnuDownholeApri->setText(QStringLiteral("Apri"));
    mnuReflectionNew->setText(QStringLiteral("Nuovo"));
    mnuReflectionOpen->setText(QStringLiteral("Apri"));
    mnuHvNew->setText(QStringLiteral("Nuovo"));
    mnuCommand->setTitle(QStringLiteral("Comandi"));
    mnuCommandSeismogram->setText(QStringLiteral("Sismogrammi"));
    mnuPolling->setText(QStringLiteral("Test rumore"));
    mnuAboutUpload->setText(QStringLiteral("Aggiornamento"));
    mnuDiagnostic->setText(QStringLiteral("Diagnostico"));
    mnuAboutAbout->setText(QStringLiteral("Informazioni"));
}

// Three watched objects: the note commits on focus loss, the channel grid's keys add or remove
// channels, and the central widget's resizes rerun the layout. This filter never consumes an event
// itself.
bool FormMain::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == TxtNote)
            TxtNote_Validate();
    }
    if (event->type() == QEvent::KeyPress && watched == grdCanali)
        keyOfChannelGrid(static_cast<QKeyEvent *>(event)->key());
    if (event->type() == QEvent::Resize && watched == centralWidget())
        layOutForClientArea();
    return QMainWindow::eventFilter(watched, event);
}

// Full screen counts as maximized.
MainWindowLayout::Shown FormMain::shown() const {
    if (windowState() & Qt::WindowMinimized)
        return MainWindowLayout::Shown::Minimized;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return MainWindowLayout::Shown::Maximized;
    return MainWindowLayout::Shown::Normal;
}

// Does nothing before Form_Load has built the layout.
void FormMain::layOutForClientArea() {
    if (m_layout)
        m_layout->clientResized(shown(), centralWidget()->size());
}

// Nothing is snapped before the load, or when the stored-position helper says no.
void FormMain::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    // While the stored place is applied the window is not sent back to its
    // designed size; the controls follow the client area all the same.
    if (!m_loadStarted || !m_position || !m_position->resizeEvent() || !m_layout)
        return;
    // A corrected size comes only when the layout finds one for the current state. The resize it
    // causes comes back through here.
    if (const std::optional<QSize> snapped = m_layout->snappedSize(shown(), size()))
        resize(*snapped);
}

void FormMain::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // Activation and deactivation are ignored until the first load has started.
    if (event->type() == QEvent::ActivationChange && m_loadStarted) {
        // The poll talks to the instrument and waits: it runs after the
        // activation has been delivered to every window, never inside it.
        if (isActiveWindow())
            QTimer::singleShot(0, this, [this] {
                // Checked again because the window may have lost activation before the queued call
                // runs.
                if (isActiveWindow())
                    Form_Activate();
            });
        else if (m_variant.healthDisplay)
            Form_Deactivate();
    }
}

// An ignored close leaves the window and everything open intact.
void FormMain::closeEvent(QCloseEvent *event) {
    // Disabled, this window waits for another window of the program: the
    // window manager's close (close box, Alt+F4, window menu) would end the
    // program under it, and what is open there would be lost.
    if (event->spontaneous() && !isEnabled()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Runs once, and only for a window whose load finished. In order it saves the settings, saves the
// configuration with a question, closes the seismogram workspace and stores the window position.
void FormMain::Form_Unload() {
    if (m_unloaded || !m_loaded)
        return;
    m_unloaded = true;
    ModuleError::Trace t(kObject, QStringLiteral("Form_Unload"));
    // Stopped first, so no health poll runs while the saves talk to the user.
    if (TmrMaster)
        TmrMaster->stop();
    t.step(10, [&] { saveSettings(); });
    t.step(20, [&] { saveConfiguration(true); });
    t.step(30, [&] {
        if (MDIFrmGraphic *workspace = MDIFrmGraphic::instance(false))
            workspace->close();
    });
    t.step(40, [&] {
        m_position->saveLastPosition(this);
        m_position.reset();
    });
    // Only variants that end through the application call endApp, after everything else is saved.
    if (m_variant.endsThroughApplication && m_state.application)
        t.step(50, [&] { m_state.application->endApp(); });
}

// --- settings and configurations ----------------------------------------------

void FormMain::saveSettings() {
    // The link settings are copied from the communication object into the state before SaveIni
    // writes them.
    if (lCommunication)
        ModuleOrva::readLinkSettings(m_state, *lCommunication);
    // The settings stay as they are for this run; the user learns which file kept its old content.
    QStringList unwritten;
    if (!ModuleOrva::SaveIni(m_state, workFolder(), hideDisabledChannels(), configurationName(), true,
                             &unwritten))
        ModuleOrva::showMessageErrorOfUnwritableSettings(unwritten, language());
}

// Copies the live ClassConfiguration into the working struct, then hands the working and loaded
// structs to SaveConfigurazione. ask decides whether the user is asked first.
void FormMain::saveConfiguration(bool ask) {
    auto &cfg = m_state.configurations;
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*lConfiguration,
                                                                    cfg.workingConfiguration());
    cfg.SaveConfigurazione(ask, cfg.workingConfiguration(), cfg.loadedConfiguration(), language());
}

// The list is sorted without regard to case and left with no selection. The previous muting is
// restored, so a caller that had muted the handlers stays muted.
void FormMain::updateConfigurationsList() {
    ModuleError::Trace t(kObject, QStringLiteral("updateConfigurationsList"));
    const bool previous = controlEventsEnabled;
    controlEventsEnabled = false;
    CboGainconfiguration->clear();
    QStringList names = m_state.configurations.getConfigurationList();
    names.sort(Qt::CaseInsensitive);
    CboGainconfiguration->addItems(names);
    CboGainconfiguration->setCurrentIndex(-1);
    controlEventsEnabled = previous;
}

// Picks the configuration to select: first the program folder's work.ini when it has a Version
// key, then the work folder's work.ini, then "Default".
void FormMain::CaricaLavoro() {
    ModuleError::Trace t(kObject, QStringLiteral("CaricaLavoro"));
    QString wanted = QStringLiteral("Default");
    ClassFile work;
    work.setNome(programFolder() + QStringLiteral("/work.ini"));
    bool found = false;
    if (work.esiste()) {
        work.legge();
        if (!work.valore(QStringLiteral("Version")).isEmpty()) {
            // '^' in the stored name is read back as ','.
            wanted = work.valore(QStringLiteral("Configuration")).replace(QLatin1Char('^'), QLatin1Char(','));
            found = true;
        }
    }
    if (!found) {
        ClassFile inFolder;
        inFolder.setNome(workFolder() + QStringLiteral("/work.ini"));
        if (inFolder.esiste()) {
            inFolder.legge();
            wanted =
                inFolder.valore(QStringLiteral("Configuration")).replace(QLatin1Char('^'), QLatin1Char(','));
        }
    }
    // A name not in the list selects the first entry. With duplicates the last match wins, e.g.
    // wanted "B" in A, B, C selects index 1.
    int position = 0;
    for (int i = 0; i < CboGainconfiguration->count(); ++i)
        if (CboGainconfiguration->itemText(i) == wanted)
            position = i;
    // The selection is muted; carica_parametri, called next, does the loading.
    controlEventsEnabled = false;
    CboGainconfiguration->setCurrentIndex(CboGainconfiguration->count() > 0 ? position : -1);
    controlEventsEnabled = true;
}

// Loads the selected name's struct into the working configuration and copies it into the live
// ClassConfiguration. It then matches it with a connected instrument and records it as the loaded
// configuration under the list's name.
void FormMain::carica_parametri() {
    ModuleError::Trace t(kObject, QStringLiteral("carica_parametri"));
    auto &cfg = m_state.configurations;
    cfg.workingConfiguration() = cfg.caricaConfigurazione(configurationName());
    // Muted so the copy does not redraw the grid per channel; the grid and the count are refreshed
    // once after it.
    channelEventsEnabled = false;
    ModuleConfiguration::copyStructConfiguration2ClassConfiguration(cfg.workingConfiguration(),
                                                                    *lConfiguration);
    updateChannelsGrid();
    updateLabelNumberOfChannels();
    channelEventsEnabled = true;
    // The match runs only while an instrument is connected.
    if (lSystem && lSystem->connected())
        ModuleConfigurationMatch::checkToMatchChannels(*lSystem, *lConfiguration, language());
    cfg.loadedConfiguration() = cfg.workingConfiguration();
    cfg.loadedConfiguration().name = configurationName();
}

// mode 0 titles the error for a new name, any other mode for a rename. Returns true, after showing
// the error, when the name exists.
bool FormMain::configurazioneEsiste(const QString &name, int mode) {
    ModuleError::Trace t(kObject, QStringLiteral("configurazioneEsiste"));
    const bool exists = m_state.configurations.doesConfigurationExist(name);
    if (exists) {
        const QString title = mode == 0 ? m_language->seleziona(QStringLiteral("New configuration"),
                                                                QStringLiteral("Nuova configurazione"))
                                        : m_language->seleziona(QStringLiteral("Rename configuration"),
                                                                QStringLiteral("Rinomina la configurazione"));
        Dialogs::msgBox(m_language->seleziona(QStringLiteral("Configuration name already exists"),
                                              QString::fromUtf8("Nome di configurazione già esistente")),
                        Dialogs::vbCritical, title);
    }
    return exists;
}

// The configuration being left is saved first, with a question, unless nothing was loaded yet.
void FormMain::CboGainconfiguration_Click() {
    if (!controlEventsEnabled)
        return;
    ModuleError::Trace t(kObject, QStringLiteral("CboGainconfiguration_Click"));
    // Empty after load, delete, rename or create, so those paths never save over the file they
    // just changed.
    if (!m_state.configurations.loadedConfiguration().name.isEmpty()) {
        saveSettings();
        saveConfiguration(true);
    }
    carica_parametri();
}

// Selects a name in the list the way setting the list's text does: loading it
// through the click handler.
static void selectConfiguration(QComboBox *combo, const QString &name) {
    // An exact-case match is preferred, then one that ignores case, since MatchFixedString alone
    // compares without case.
    const int i = combo->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    const int j = i >= 0 ? i : combo->findText(name, Qt::MatchFixedString);
    combo->setCurrentIndex(j);
    emit combo->activated(j);
}

// Validates the name, refuses an existing one, saves the current configuration with a question,
// creates the file, refills the list and selects the new name.
void FormMain::CmdNuovaconfigurazione_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CmdNuovaconfigurazione_Click"));
    const auto answer = Dialogs::inputBox(
        m_language->seleziona(QStringLiteral("Configuration name:"),
                              QStringLiteral("Nome della configurazione")),
        m_language->seleziona(QStringLiteral("New configuration"), QStringLiteral("Nuova configurazione")));
    if (!answer || answer->isEmpty())
        return;
    const QString name = *answer;
    if (!ModuleConfiguration::checkConfigurationName(name, language()))
        return;
    if (configurazioneEsiste(name, 0))
        return;
    // Saved before the new file exists, so the switch below has nothing left to save.
    saveConfiguration(true);
    if (!m_state.configurations.createNewConfiguration(name, language()))
        return;
    updateConfigurationsList();
    // Cleared so the click handler loads the new configuration without saving the old one again.
    m_state.configurations.loadedConfiguration().name.clear();
    selectConfiguration(CboGainconfiguration, name);
    saveSettings();
}

// Settings and the current configuration are saved before the new name is checked, so a refused
// name still leaves them saved.
void FormMain::cmdRenameConfig_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdRenameConfig_Click"));
    const QString current = configurationName();
    const auto answer = Dialogs::inputBox(
        m_language->seleziona(QStringLiteral("New name for "), QStringLiteral("Nuovo nome per ")) + current,
        m_language->seleziona(QStringLiteral("Rename configuration"),
                              QStringLiteral("Rinomina la configurazione")),
        current);
    if (!answer || answer->isEmpty())
        return;
    const QString name = *answer;
    saveSettings();
    saveConfiguration(true);
    if (!ModuleConfiguration::checkConfigurationName(name, language()))
        return;
    if (configurazioneEsiste(name, 1))
        return;
    auto &cfg = m_state.configurations;
    // The files are renamed by the file names derived from the two display names.
    cfg.renameConfiguration(cfg.getConfigurationFileName(current), cfg.getConfigurationFileName(name),
                            language());
    cfg.loadedConfiguration().name.clear();
    updateConfigurationsList();
    selectConfiguration(CboGainconfiguration, name);
}

// At least one configuration must remain. After deletion the first name of the sorted list is
// loaded through the click handler.
void FormMain::cmdDeleteConfig_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdDeleteConfig_Click"));
    auto &cfg = m_state.configurations;
    if (cfg.configurationsNumber() <= 1) {
        Dialogs::msgBox(m_language->seleziona(
                            QStringLiteral("Delete impossible when there is only one configuration file"),
                            QStringLiteral("Impossibile cancellare l'unica configurazione presente")),
                        Dialogs::vbCritical);
        return;
    }
    const int answer =
        Dialogs::msgBox(m_language->seleziona(QStringLiteral("Are you sure?"), QStringLiteral("Sei sicuro?")),
                        Dialogs::vbYesNo | Dialogs::vbQuestion,
                        m_language->seleziona(QStringLiteral("Delete configuration"),
                                              QStringLiteral("Cancella la configurazione")));
    if (answer != Dialogs::vbYes)
        return;
    saveSettings();
    cfg.deleteConfiguration(cfg.getConfigurationFileName(configurationName()));
    // Cleared so the click handler does not save the deleted configuration again.
    cfg.loadedConfiguration().name.clear();
    updateConfigurationsList();
    if (CboGainconfiguration->count() > 0) {
        CboGainconfiguration->setCurrentIndex(0);
        emit CboGainconfiguration->activated(0);
    }
}

// Saves without asking, then reloads the same name from its file, so the working and loaded copies
// match what was written.
void FormMain::cmdSave_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdSave_Click"));
    saveSettings();
    saveConfiguration(false);
    carica_parametri();
}

// A name equal to the current one, ignoring case, is a plain Save. Any other name is validated,
// refused if it exists, and saved as a new configuration.
void FormMain::CommandSalvaconNome_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CommandSalvaconNome_Click"));
    const QString current = configurationName();
    const auto answer =
        Dialogs::inputBox(m_language->seleziona(QStringLiteral("Name:"), QStringLiteral("Nome:")),
                          m_language->seleziona(QStringLiteral("Save configuration"),
                                                QStringLiteral("Salva la configurazione")),
                          current);
    if (!answer || answer->isEmpty())
        return;
    const QString name = *answer;
    if (name.compare(current, Qt::CaseInsensitive) == 0) {
        cmdSave_Click();
        return;
    }
    if (!ModuleConfiguration::checkConfigurationName(name, language()))
        return;
    if (configurazioneEsiste(name, 0))
        return;
    auto &cfg = m_state.configurations;
    // The save runs with the loaded name set to the new one.
    cfg.loadedConfiguration().name = name;
    saveSettings();
    saveConfiguration(false);
    // Cleared so selecting the new name loads it without a second save.
    cfg.loadedConfiguration().name.clear();
    updateConfigurationsList();
    selectConfiguration(CboGainconfiguration, name);
}

void FormMain::cmdChange_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdChange_Click"));
    const QString folder = ModuleBrowseForFolder::BrowseForFolder(
        this,
        m_language->seleziona(QStringLiteral("Select the work folder:"),
                              QStringLiteral("Seleziona la cartella di lavoro:")),
        workFolder());
    if (folder.isEmpty())
        return;
    // Saved with the old folder still in the box.
    saveSettings();
    TextWorksFolder->setText(folder);
}

// --- sampling setup -----------------------------------------------------------

void FormMain::cboSps_Click() {
    // A negative index means no selection, as right after clear(). The text is read as a number,
    // so "5000" gives 5000.
    if (!controlEventsEnabled || CboSps->currentIndex() < 0)
        return;
    lConfiguration->setSps(Vb::clng(Vb::val(CboSps->currentText())));
}

void FormMain::CboLen_Click() {
    if (!controlEventsEnabled || CboLen->currentIndex() < 0)
        return;
    lConfiguration->setSamplingLen(Vb::val(CboLen->currentText()));
}

// Periods and rates share indices: the third period picks the third rate, and the rate handler
// writes it into the configuration.
void FormMain::CboPeriod_Click() {
    if (!controlEventsEnabled || CboPeriod->currentIndex() < 0)
        return;
    CboSps->setCurrentIndex(CboPeriod->currentIndex());
    cboSps_Click();
}

void FormMain::ChkStartfrompc_Click() {
    if (controlEventsEnabled)
        lConfiguration->setStartFromPc(ChkStartfrompc->isChecked());
}

void FormMain::ChkNoiseMonitor_Click() {
    if (controlEventsEnabled)
        lConfiguration->setNoiseMonitor(ChkNoiseMonitor->isChecked());
}

void FormMain::TxtLabel_Change() {
    if (controlEventsEnabled)
        lConfiguration->setMemoLabel(TxtLabel->text());
}

// The configuration keeps CRLF line ends, while the text box works with \n. Converting before
// comparing sends no change signal for an unchanged note.
void FormMain::TxtNote_Validate() {
    QString note = TxtNote->toPlainText();
    note.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (note != lConfiguration->note())
        lConfiguration->setNote(note);
}

void FormMain::CmdRecordingOptions_Click() {
    mnuSetupRecording_Click();
}

// Finds the rate whose numeric value equals the new rate and selects both lists at that index. An
// unlisted rate leaves both lists as they were. The memory gauge is then redrawn with the current
// length.
void FormMain::lConfiguration_spsChanged(int32_t sps) {
    controlEventsEnabled = false;
    const QStringList &rates = m_state.samplingTables.samplingRateTable();
    for (int i = 0; i < rates.size(); ++i) {
        if (Vb::val(rates[i]) == sps) {
            CboSps->setCurrentIndex(i);
            CboPeriod->setCurrentIndex(i);
            break;
        }
    }
    controlEventsEnabled = true;
    updateGraMemory(sps, lConfiguration->samplingLen());
}

// Unlike the rate, an unlisted length selects the first entry.
void FormMain::lConfiguration_samplingLenChanged(double samplingLen) {
    controlEventsEnabled = false;
    const QStringList &lens = m_state.samplingTables.samplingLenTable();
    int index = 0;
    for (int i = 0; i < lens.size(); ++i)
        if (Vb::val(lens[i]) == samplingLen) {
            index = i;
            break;
        }
    // An empty table leaves no selection.
    CboLen->setCurrentIndex(lens.isEmpty() ? -1 : index);
    controlEventsEnabled = true;
    updateGraMemory(lConfiguration->sps(), samplingLen);
}

void FormMain::lConfiguration_startFromPcChanged(bool value) {
    controlEventsEnabled = false;
    ChkStartfrompc->setChecked(value);
    controlEventsEnabled = true;
}

void FormMain::lConfiguration_noiseMonitorChanged(bool value) {
    controlEventsEnabled = false;
    ChkNoiseMonitor->setChecked(value);
    controlEventsEnabled = true;
}

void FormMain::lConfiguration_memoLabelChanged(const QString &value) {
    controlEventsEnabled = false;
    if (TxtLabel->text() != value)
        TxtLabel->setText(value);
    controlEventsEnabled = true;
}

// No muting is needed: the note has no change handler, only the commit on focus loss.
void FormMain::lConfiguration_noteChanged(const QString &value) {
    QString shown = value;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (TxtNote->toPlainText() != shown)
        TxtNote->setPlainText(shown);
}

void FormMain::lConfiguration_filtersChanged(bool filters, bool highPass, bool lowPass) {
    // High pass adds 2 and low pass 1, so both give 3, the band-pass text. With filters off the
    // code is 0 and the label hides, whatever the two flags say.
    const int code = filters ? (highPass ? 2 : 0) + (lowPass ? 1 : 0) : 0;
    LblFiltri->setVisible(code != 0);
    switch (code) {
    case 1:
        LblFiltri->setText(m_language->seleziona(QStringLiteral("Low pass digital filter"),
                                                 QStringLiteral("Filtro digitale passa basso")));
        break;
    case 2:
        LblFiltri->setText(m_language->seleziona(QStringLiteral("High pass digital filter"),
                                                 QStringLiteral("Filtri digitale passa alto")));
        break;
    case 3:
        LblFiltri->setText(m_language->seleziona(QStringLiteral("Band pass digital filters"),
                                                 QStringLiteral("Filtri digitali passa banda")));
        break;
    default:
        break;
    }
}

// All three coordinates are reprinted, whichever one changed.
void FormMain::lConfiguration_shotCoordinateChanged(const QString &, const QString &, const QString &) {
    AggiornaGrdBattuta();
}

// Muted while carica_parametri copies a whole configuration in; it refreshes once at the end
// instead.
void FormMain::lConfiguration_numberOfChannelsChanged() {
    if (!channelEventsEnabled)
        return;
    updateChannelsGrid();
    updateLabelNumberOfChannels();
}

void FormMain::updateLabelNumberOfChannels() {
    lblCanali->setText(QString::number(lConfiguration->getNumberOfEnabledChannels()) + QStringLiteral(" / ") +
                       QString::number(lConfiguration->getNumberOfChannels()));
}

// getEnoughMemory turns rate, length and bytes per sample into what drawGraMemory shows.
void FormMain::updateGraMemory(double sps, double samplingLen) {
    ModuleError::Trace t(kObject, QStringLiteral("updateGraMemory"));
    // 2 bytes per sample unless a system with channels reports its first channel's count.
    int bytes = 2;
    if (lSystem && !lSystem->channels().empty())
        bytes = lSystem->channels().front()->getMemoryBytesForSample();
    ModuleGraphic2::drawGraMemory(graMemory, LblSamplingMemory,
                                  ModuleGauges::getEnoughMemory(sps, samplingLen, bytes),
                                  static_cast<int16_t>(language()));
}

// Asks first. On Yes it sets the length, the rate, Start from PC and the gain row of every
// channel.
void FormMain::changePresetParameters(const QString &len, const QString &sps, int gain, bool startFromPc,
                                      const QString &presetName) {
    ModuleError::Trace t(kObject, QStringLiteral("changePresetParameters"));
    const QString tab = QStringLiteral("\t");
    const QStringList lines = {
        m_language->seleziona(QStringLiteral("The parameter:"), QStringLiteral("Il parametro:")),
        tab + m_language->seleziona(QStringLiteral("Recording Time"), QStringLiteral("Durata")),
        tab + m_language->seleziona(QStringLiteral("Sampling Rate / Step"),
                                    QStringLiteral("Frequenza / Passo")),
        tab + m_language->seleziona(QStringLiteral("Gain of the channels"),
                                    QStringLiteral("Guadagno dei canali")),
        tab + m_language->seleziona(QStringLiteral("Start from PC"), QStringLiteral("Start da PC")),
        m_language->seleziona(QStringLiteral("will be changed."), QString::fromUtf8("sarà modificato.")),
        m_language->seleziona(QStringLiteral("Do you want continue?"), QStringLiteral("Vuoi continuare?"))};
    if (Dialogs::msgBox(lines.join(QStringLiteral("\r\n")), Dialogs::vbYesNo | Dialogs::vbQuestion,
                        presetName) != Dialogs::vbYes)
        return;
    // The length is set before the rate. Each setter's change signal moves its list and redraws
    // the memory gauge.
    lConfiguration->setSamplingLen(Vb::val(len));
    lConfiguration->setSps(Vb::clng(Vb::val(sps)));
    lConfiguration->setStartFromPc(startFromPc);
    impostaGuadagni(gain);
    // Redrawn here because setting the gains sends no signal this window listens to.
    updateChannelsGrid();
}

// --- channel and shot grids ---------------------------------------------------

void FormMain::initializeChannelsGrid() {
    // Seven columns: ID, running number, enabled mark, gain, X, Y and Z. Column 0 holds the ID
    // that the grid handlers read back to find a channel.
    ModuleError::Trace t(kObject, QStringLiteral("initializeChannelsGrid"));
    m_gridChannels = std::make_unique<ClassGrid>();
    m_gridChannels->initialize(grdCanali, 1, 1, 7, 0, true, false, false, true, true);
    // Every column is wide enough for its title and for the texts it shows, in
    // the grid's font: IDs and running numbers up to 255, the enabling marks,
    // every gain text, and coordinates such as "-234.56" or "1234.56".
    QStringList gains = {QStringLiteral("23.5")};
    for (int row = 0; row < GainTable::kRows; ++row)
        gains << m_state.gainTable.stringa_guadagno(row, true);
    const QStringList coordinates = {QStringLiteral("1234.56"), QStringLiteral("-234.56")};
    // Each column pairs its English and Italian titles with the sample texts its width must hold.
    const struct {
        const char *en;
        const char *it;
        QStringList texts;
    } cols[] = {{"ID", "Id", {QStringLiteral("255")}},
                {"Channel", "Canale", {QStringLiteral("255")}},
                {"Enabled", "Abilitato", {QStringLiteral("X"), QStringLiteral("-")}},
                {"Gain (db)", "Guadagno (db)", gains},
                {"X", "X", coordinates},
                {"Y", "Y", coordinates},
                {"Z", "Z", coordinates}};
    for (int i = 0; i < 7; ++i) {
        const QString title =
            m_language->seleziona(QString::fromUtf8(cols[i].en), QString::fromUtf8(cols[i].it));
        m_gridChannels->initializeColumn(i, title, 0, grdCanali->columnWidthForTexts(title, cols[i].texts));
    }
    connect(m_gridChannels.get(), &ClassGrid::modifyCell, this, &FormMain::gridChannels_modifyCell);
}

// Row 0 holds the titles, so channels start at row 1. Does nothing before initializeChannelsGrid
// has run.
void FormMain::updateChannelsGrid() {
    if (!m_gridChannels)
        return;
    ModuleError::Trace t(kObject, QStringLiteral("updateChannelsGrid"));
    const bool hide = ChkNascondiCanaliDisabilitati->isChecked();
    const int n = lConfiguration->getNumberOfChannels();
    // With hidden disabled channels, e.g. 5 channels with 3 enabled, the grid has 3 + 1 = 4 rows.
    m_gridChannels->setNumberOfRows((hide ? lConfiguration->getNumberOfEnabledChannels() : n) + 1);
    // When the first channel's version value marks an advanced 16-bit module, every row shows
    // "23.5" instead of its table gain.
    const bool advanced =
        lSystem && classChannelOrvano().is16BitAdvancedByVersionValue(lSystem->getFirstChannelVersionValue());
    int r = 1;
    for (int i = 1; i <= n; ++i) {
        const ChannelPtr ch = lConfiguration->getChannel(i);
        if (hide && !ch->enabling())
            continue;
        m_gridChannels->printOnCell(r, 0, Vb::format(ch->id(), QStringLiteral("0")));
        // The running number counts shown rows, so it skips hidden channels while the ID in column
        // 0 does not.
        m_gridChannels->printOnCell(r, 1, Vb::format(r, QStringLiteral("0")));
        m_gridChannels->printOnCell(r, 2, ch->enabling() ? QStringLiteral("X") : QStringLiteral("-"));
        m_gridChannels->printOnCell(
            r, 3, advanced ? QStringLiteral("23.5") : m_state.gainTable.stringa_guadagno(ch->gain(), true));
        m_gridChannels->printOnCell(r, 4, ch->coordinateX());
        m_gridChannels->printOnCell(r, 5, ch->coordinateY());
        m_gridChannels->printOnCell(r, 6, ch->coordinateZ());
        ++r;
    }
}

// Writes only columns 4 to 6 of the single row; columns 0 to 3 are the spanned caption.
void FormMain::AggiornaGrdBattuta() {
    if (!m_gridShot)
        return;
    m_gridShot->printOnCell(0, 4, lConfiguration->shotCoordinateX());
    m_gridShot->printOnCell(0, 5, QLatin1Char(' ') + lConfiguration->shotCoordinateY() + QLatin1Char(' '));
    m_gridShot->printOnCell(0, 6,
                            QStringLiteral("  ") + lConfiguration->shotCoordinateZ() + QStringLiteral("  "));
}

// Sets the row on every channel, enabled or not, without redrawing; callers update the grid.
void FormMain::impostaGuadagni(int gain) {
    for (const ChannelPtr &ch : lConfiguration->channels())
        ch->setGain(static_cast<int16_t>(gain));
}

void FormMain::ChkNascondiCanaliDisabilitati_Click() {
    if (controlEventsEnabled)
        updateChannelsGrid();
}

// Adds an enabled channel with coordinates "0" and the ID newChannelId picks. Its gain is row 0
// unless the variant copies the last enabled channel's.
void FormMain::CmdAggiungi_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CmdAggiungi_Click"));
    const int n = lConfiguration->getNumberOfChannels();
    // 255 is also the highest ID that newChannelId hands out.
    if (n >= 255) {
        Dialogs::msgBox(
            m_language->seleziona(QStringLiteral("The number of the channels has reached the maximum."),
                                  QStringLiteral("Il numero di canali ha raggiunto il massimo.")),
            Dialogs::vbInformation,
            m_language->seleziona(QStringLiteral("Channel setup"),
                                  QStringLiteral("Impostazioni dei canali")));
        return;
    }
    const int id = ChannelAddition::newChannelId(*lConfiguration);
    const int gain =
        m_variant.addTakesLastEnabledGain ? ChannelAddition::gainOfLastEnabledChannel(*lConfiguration) : 0;
    auto ch = std::make_shared<classChannelOrvano>();
    ch->init(static_cast<int16_t>(id), true, static_cast<int16_t>(gain), QStringLiteral("0"),
             QStringLiteral("0"), QStringLiteral("0"), QString(), 0, QString());
    lConfiguration->addChannel(ch);
    // The new row is found by the ID text in column 0 after addChannel, and highlighted and
    // scrolled into view only when found.
    const int row = m_gridChannels->getRow(0, QString::number(id));
    if (row >= 0) {
        m_gridChannels->hightlightRow(row);
        m_gridChannels->showRow();
    }
}

// Removes the last channel of the configuration, not the selected one, and never the only one.
void FormMain::CmdElimina_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CmdElimina_Click"));
    const int n = lConfiguration->getNumberOfChannels();
    if (n < 2)
        return;
    lConfiguration->removeChannel(n);
}

// These keys still reach the grid afterwards, since eventFilter consumes nothing.
void FormMain::keyOfChannelGrid(int key) {
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_I:
        CmdAggiungi_Click();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_D:
        CmdElimina_Click();
        break;
    default:
        break;
    }
}

// A single row edits that channel's clicked cell. A range of rows edits one coordinate column for
// all of them at once, one value per line.
void FormMain::gridChannels_modifyCell(int fromRow, int toRow, int column) {
    ModuleError::Trace t(kObject, QStringLiteral("gridChannels_modifyCell"));
    if (fromRow == toRow) {
        const int id = Vb::cint(Vb::val(grdCanali->textMatrix(fromRow, 0)));
        modifyChannelByGrid(id, column);
        return;
    }
    // Only the coordinate columns can be edited over several rows.
    if (column < 4 || column > 6)
        return;
    QString positions;
    std::vector<ChannelPtr> channels;
    for (int row = fromRow; row <= toRow; ++row) {
        const int id = Vb::cint(Vb::val(grdCanali->textMatrix(row, 0)));
        ChannelPtr ch = lConfiguration->getChannelById(id);
        channels.push_back(ch);
        // A row whose ID finds no channel still gets an empty line, so later lines stay aligned
        // with their rows. Rows 2 to 4 on column 5 give three Y values, each followed by CRLF.
        const QString value = !ch           ? QString()
                              : column == 4 ? ch->coordinateX()
                              : column == 5 ? ch->coordinateY()
                                            : ch->coordinateZ();
        positions += value + QStringLiteral("\r\n");
    }
    // An empty answer changes nothing.
    const QString result = ModuleOrva::editPositions(positions, language());
    if (result.isEmpty())
        return;
    const QStringList lines = result.split(QStringLiteral("\r\n"));
    for (size_t i = 0; i < channels.size(); ++i) {
        // A shorter answer than the rows given leaves the remaining rows as they were.
        if (!channels[i] || static_cast<qsizetype>(i) >= lines.size())
            continue;
        const QString &v = lines[static_cast<qsizetype>(i)];
        if (column == 4)
            channels[i]->setCoordinateX(v);
        else if (column == 5)
            channels[i]->setCoordinateY(v);
        else
            channels[i]->setCoordinateZ(v);
    }
    updateChannelsGrid();
}

// Column 2 flips the enabled mark and updates the count. Column 3 opens the gain editor for the
// whole configuration unless the modules are advanced 16-bit. Columns 4 to 6 ask for one
// coordinate, and any other column only redraws.
void FormMain::modifyChannelByGrid(int channelId, int column) {
    ModuleError::Trace t(kObject, QStringLiteral("modifyChannelByGrid"));
    ChannelPtr ch = lConfiguration->getChannelById(channelId);
    if (!ch)
        return;
    if (column >= 4 && column <= 6) {
        // The grid's column title becomes the prompt's second line, under the channel ID.
        const QString header = grdCanali->textMatrix(0, column);
        QString value = column == 4 ? ch->coordinateX() : column == 5 ? ch->coordinateY() : ch->coordinateZ();
        const QString prompt =
            m_language->seleziona(QStringLiteral("Channel ID "), QStringLiteral("Canale Id ")) +
            QString::number(ch->id()) + QStringLiteral("\r\n") + header;
        if (ModuleChannel::inputCoordinateValue(
                m_language->seleziona(QStringLiteral("Setup channel"), QStringLiteral("Impostazione canale")),
                prompt, value, value)) {
            if (column == 4)
                ch->setCoordinateX(value);
            else if (column == 5)
                ch->setCoordinateY(value);
            else
                ch->setCoordinateZ(value);
        }
    } else if (column == 3) {
        // Advanced modules have the fixed gain the grid shows as "23.5", so nothing is edited.
        if (lSystem && ch->is16BitAdvancedByVersionValue(lSystem->getFirstChannelVersionValue()))
            return;
        ModuleOrva::editGains(*lConfiguration, language());
    } else if (column == 2) {
        ch->setEnabling(!ch->enabling());
        updateLabelNumberOfChannels();
    }
    updateChannelsGrid();
}

void FormMain::gridShot_modifyCell(int, int, int column) {
    modifyShotByGrid(column);
}

// Asks for one shot coordinate. A cancelled prompt changes nothing.
void FormMain::modifyShotByGrid(int column) {
    ModuleError::Trace t(kObject, QStringLiteral("modifyShotByGrid"));
    if (column < 4 || column > 6)
        return;
    // The channel grid's title is used because the shot grid's columns were given empty titles.
    const QString header = grdCanali->textMatrix(0, column).trimmed();
    QString value = column == 4   ? lConfiguration->shotCoordinateX()
                    : column == 5 ? lConfiguration->shotCoordinateY()
                                  : lConfiguration->shotCoordinateZ();
    if (!ModuleChannel::inputCoordinateValue(
            m_language->seleziona(QStringLiteral("Setup shot"), QStringLiteral("Impostazione battuta")),
            m_language->seleziona(QStringLiteral("Shot"), QStringLiteral("Battuta")) +
                QStringLiteral("\r\n") + header,
            value, value))
        return;
    if (column == 4)
        lConfiguration->setShotCoordinateX(value);
    else if (column == 5)
        lConfiguration->setShotCoordinateY(value);
    else
        lConfiguration->setShotCoordinateZ(value);
}

// --- connection and health ----------------------------------------------------

void FormMain::recognizeSystem() {
    // Searches for or connects to the instrument with the configuration's enabled channel IDs,
    // passing the automatic COM search flag. On result 0 the configuration is matched against the
    // modules found.
    ModuleError::Trace t(kObject, QStringLiteral("recognizeSystem"));
    if (!lCommunication || !lSystem)
        return;
    const std::vector<int16_t> ids = lConfiguration->getEnabledChannelsIds();
    const int32_t result = ModuleSeriale::callRecognizeSystem(*lCommunication, *lSystem, language(),
                                                              m_state.settingAutomaticComSearch != 0,
                                                              ChannelIdList(ids.begin(), ids.end()));
    if (result == 0)
        ModuleConfigurationMatch::checkToMatchChannels(*lSystem, *lConfiguration, language());
}

void FormMain::cmdConnect_Click() {
    recognizeSystem();
}

// Any running acquisition is ended before the link is dropped.
void FormMain::cmdDisconnect_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdDisconnect_Click"));
    if (lCommunication)
        ModuleAcquisition::endAcquisition(*lCommunication);
    if (lSystem)
        lSystem->disconnect();
}

void FormMain::cmdHealthSystem_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdHealthSystem_Click"));
    ModuleOrva::showSystemStatus(*lConfiguration, language(), lSystem, lCommunication);
}

// Kept in the shared state, from which every acquisition, survey and noise monitor reads
// settingBoosterEnabled.
void FormMain::chkPowerBoosters_Click() {
    m_state.settingBoosterEnabled = chkPowerBoosters->isChecked();
}

// Activation polls at once; updateHealthSystem then starts the timer for the polls that follow.
void FormMain::Form_Activate() {
    // Disabled behind the seismogram workspace, the window is not in use.
    if (!isEnabled())
        return;
    updateHealthSystem();
}

// Deactivation stops the repeating poll, and the next activation starts it again.
void FormMain::Form_Deactivate() {
    if (TmrMaster)
        TmrMaster->stop();
}

void FormMain::TmrMaster_Timer() {
    // Disabled behind another window of the program (the seismogram workspace,
    // a survey), the window is not in use: its poll would find the link busy
    // with that window's exchanges, or take it from under them. It polls again
    // once it is enabled and activated.
    if (!isEnabled()) {
        TmrMaster->stop();
        return;
    }
    updateHealthSystem();
}

// Skipped without a system or a link and while an exchange is pending. Otherwise the timer follows
// the connection state and one health read runs.
void FormMain::updateHealthSystem() {
    if (!lSystem || !lCommunication)
        return;
    // The poll never interleaves with an exchange that waits for its answer.
    if (lCommunication->isBusy())
        return;
    ModuleError::Trace t(kObject, QStringLiteral("updateHealthSystem"));
    // The main window's own poll repeats the read while the instrument stays connected.
    if (TmrMaster) {
        if (!lSystem->connected())
            TmrMaster->stop();
        else if (!TmrMaster->isActive())
            TmrMaster->start();
    }
    // The read is given the arm-buzzer setting and the shared last internal voltage.
    HealthRead::readOnce(*lSystem, *lCommunication, m_state.settingHeadUnitArmBuzzer != 0,
                         m_state.lastInternalVoltage);
}

// Connect goes back to its designed colour, or to the default green if Form_Load has not read it
// yet; Disconnect turns light red.
void FormMain::resetCommunicationControls() {
    setBack(cmdConnect, connectBackColor.isValid() ? connectBackColor : QColor(192, 255, 192));
    setBack(cmdDisconnect, ModuleGauges::paletteColor(ModuleGauges::LightRed));
}

// Result 0 means the master answered: Connect turns dark green, Disconnect gets its designed
// colour and the health poll starts. Any other result restores the idle look and stops the poll.
void FormMain::lCommunication_masterVersionChanged(int communicationResult, const QString &) {
    if (communicationResult == 0) {
        setBack(cmdConnect, QColor(0, 192, 0));
        setBack(cmdDisconnect, disconnectBackColor);
        if (TmrMaster)
            TmrMaster->start();
    } else {
        resetCommunicationControls();
        if (TmrMaster)
            TmrMaster->stop();
    }
}

void FormMain::lCommunication_masterHealthChanged(int communicationResult, const QString &,
                                                  const QString &internalVoltage, const QString &) {
    ModuleGauges::updateBatteryStatus(communicationResult, internalVoltage, lblTensione, Label14, Shape2);
}

void FormMain::lCommunication_boosterHealthChanged(int communicationResult, int id, const QString &,
                                                   const QString &, const QString &voltage) {
    ModuleGauges::updateBoosterLamp(communicationResult, id, voltage, shpBooster);
}

// A version for an ID with no booster in the system is dropped.
void FormMain::lCommunication_boosterVersionChanged(int, int id, const QString &answer) {
    if (!lSystem)
        return;
    if (BoosterPtr b = getBoosterById(*lSystem, static_cast<int16_t>(id)))
        b->setBoosterVersion(answer);
}

void FormMain::lCommunication_connectionLost() {
    // Show the loss at once rather than at the next health poll; the next
    // operation on the link connects again.
    if (lSystem && lSystem->connected())
        lSystem->disconnect();
}

// Runs on every reported disconnection, including the one connectionLost forces.
void FormMain::lSystem_disconnected() {
    resetCommunicationControls();
    if (m_variant.healthDisplay)
        ModuleGauges::resetMasterHealthControls(Shape2, lblTensione, Label14);
}

// A new system may change the bytes per sample and the advanced-module gain display, so both are
// redrawn.
void FormMain::lSystem_systemChanged() {
    updateGraMemory(lConfiguration->sps(), lConfiguration->samplingLen());
    updateChannelsGrid();
}

// --- menus --------------------------------------------------------------------

void FormMain::mnuSetupfile_Click() {
    // The setup dialog receives the current folder, hide setting and configuration name, so any
    // settings it writes carry them.
    ModuleOrva::showFileSetup(m_state, language(), workFolder(), hideDisabledChannels(), configurationName());
}

void FormMain::mnuSetupInstrument_Click() {
    ModuleOrva::showInstrumentSetup(m_state, language(), workFolder(), hideDisabledChannels(),
                                    configurationName(), comBoard);
}

void FormMain::mnuSetupWaveformdisplay_Click() {
    ModuleOrva::showGraphicSetup(m_state, language());
}

// The language is read only at start: a new choice is kept in the settings and the user is told it
// waits for a restart.
void FormMain::mnuSetupProgramLanguage_Click() {
    ModuleOrva::selectLanguage(m_state, language());
    if (m_state.settingLanguage != language())
        Dialogs::msgBox(
            m_language->seleziona(QStringLiteral("The changes will be applied when the program restarts"),
                                  QString::fromUtf8("La modifica sarà applicata al riavvio del programma")),
            Dialogs::vbInformation);
}

void FormMain::mnuSetupRecording_Click() {
    ModuleOrva::showRecordingSetup(*lConfiguration, language());
}

// The environment is shared: this window becomes the update's owner and supplies how the program
// ends.
void FormMain::mnuAboutUpload_Click() {
    ModuleUpdate::Environment &update = ModuleUpdate::environment();
    update.owner = this;
    // A replaced executable takes over: the settings and the configuration are
    // saved, the new program started and this window closed.
    update.finish = [this](const QString &executable) {
        saveSettings();
        saveConfiguration(false);
        // Saved just now: the shut-down that follows has nothing to ask.
        auto &configurations = m_state.configurations;
        const QString name = configurations.loadedConfiguration().name;
        configurations.loadedConfiguration() = configurations.workingConfiguration();
        configurations.loadedConfiguration().name = name;
        // Started before closing, so the new program runs while this one saves again and ends
        // through Form_Unload.
        QProcess::startDetached(executable, {});
        close();
    };
    ModuleUpdate::runUpdateCommand(language());
}

// Lists the IDs of the enabled channels only.
void FormMain::mnuDiagnostic_Click() {
    std::vector<int> ids;
    for (const ChannelPtr &c : lConfiguration->channels())
        if (c->enabling())
            ids.push_back(c->id());
    // "TCP/IP" for a TCP link, otherwise "Com" and the serial port number, "Com1" without a link.
    const QString port =
        lCommunication && lCommunication->communicationPortType() == ClassCommunication::portTcpIp
            ? QStringLiteral("TCP/IP")
            : QStringLiteral("Com") +
                  QString::number(lCommunication ? lCommunication->serialPortNumber() : 1);
    ModuleOrva::showDiagnostic(language(), ids, WinsockMaster, comBoard, lCommunication, lSystem, port);
}

void FormMain::mnuAboutAbout_Click() {
    FrmAbout about(this);
    about.initialize(language());
    about.exec();
}

// --- recording commands ---------------------------------------------------------

void FormMain::CmdAuto_Click() {
    // With automatic gain set, a test shot at row 0 sets every channel's row by mode (1 per
    // channel, 2 shared). The seismogram workspace then opens and starts sampling by itself.
    ModuleError::Trace t(kObject, QStringLiteral("CmdAuto_Click"));
    ClassConfiguration &configuration = *lConfiguration;
    if (configuration.automaticGain() > 0) {
        Dialogs::msgBox(m_language->seleziona(QStringLiteral("It will apply the gain automatically"),
                                              QStringLiteral("I guadagni saranno applicati automaticamente")),
                        Dialogs::vbOKOnly | Dialogs::vbInformation);
        // Row 0 for the test shot, since computeRows measures ratios against row 0's factor.
        impostaGuadagni(0);
        updateChannelsGrid();
        // The test shot: a single acquisition, never written to a file.
        std::unique_ptr<ClassFileOrvano> shot;
        const int32_t code =
            lSystem && lCommunication
                ? ModuleAcquisition::callAcquisition(
                      *lSystem, configuration, *lCommunication, workFolder(), language(), false, -1, -1,
                      false, m_state.settingBoosterEnabled, QString(), shot, false, nullptr, true)
                : int32_t(ModuleAcquisition::resultNotConnected);
        // A failed or missing shot ends the command without opening the workspace.
        if (code != 0 || !shot)
            return;
        // One flag per configuration channel, in configuration order, as computeRows expects.
        std::vector<bool> enabled;
        for (const ChannelPtr &ch : configuration.channels())
            enabled.push_back(ch->enabling());
        std::vector<AutomaticGain::Peaks> peaks;
        // Shot channels are numbered from 1; computeRows pairs them in order with the enabled
        // channels.
        for (int k = 1; k <= shot->numerocanali(); ++k)
            peaks.push_back({shot->getLowestSampleOfChannel(k), shot->getHighestSampleOfChannel(k)});
        const AutomaticGain::Outcome outcome =
            AutomaticGain::computeRows(configuration.automaticGain(), enabled, peaks, m_state.gainTable);
        // Rows come one per configuration channel, so index j is the j-th channel.
        for (size_t j = 0; j < outcome.rows.size(); ++j)
            configuration.channels()[j]->setGain(static_cast<int16_t>(outcome.rows[j]));
        updateChannelsGrid();
        QString question = m_language->seleziona(QStringLiteral("Do you want disable the automatic gain?"),
                                                 QStringLiteral("Vuoi disabilitare i guadagni automatici?"));
        if (!outcome.silentChannels.isEmpty()) {
            // A silent channel has no peak to measure: say which ones kept no gain of their own.
            QStringList numbers;
            for (int c : outcome.silentChannels)
                numbers.append(QString::number(c));
            question = m_language->seleziona(QStringLiteral("No signal on channels: "),
                                             QStringLiteral("Nessun segnale sui canali: ")) +
                       numbers.join(QStringLiteral(", ")) + QStringLiteral("\r\n") + question;
        }
        if (Dialogs::msgBox(question, Dialogs::vbYesNo | Dialogs::vbQuestion,
                            m_language->seleziona(QStringLiteral("Automatic Gain"),
                                                  QStringLiteral("Guadagni automatici"))) == Dialogs::vbYes)
            configuration.setAutomaticGain(0);
    }
    // The counter restarts at each start. The workspace holds a pointer to it, so its counts land
    // in the shared state.
    m_state.acquisitionCounter = 0;
    WorkspaceModel &workspace = MDIFrmGraphic::model();
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(true);
    workspace.acquisitionCounter = &m_state.acquisitionCounter;
    workspace.autoStartSampling = true;
    // The workspace works on the live configuration, not on a copy.
    frame->setConfiguration(lConfiguration.get());
    workspace.workFolder = workFolder();
    workspace.sender2 = m_variant.name;
    frame->initialize(language());
    // The workspace disables this window while the user works in it: it stays
    // in front of it, even when this window is clicked.
    WindowPlacement::stayAbove(frame, this);
    frame->show();
    // Shown again while it was still open (behind a window closed since), the
    // workspace is brought to the front: show() alone leaves it where it is.
    frame->raise();
    frame->activateWindow();
}

void FormMain::CmdAutostacking_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CmdAutostacking_Click"));
    // F2 pressed while an exchange with the instrument waits for its answer (the
    // poll this window starts when it is activated) would open the stacking
    // window inside that wait: the exchange could not end while the window is
    // up, and every shot would find the link busy. The window opens once the
    // exchange is over.
    if (lCommunication && lCommunication->isBusy()) {
        // Retried every 50 ms until the link is free.
        QTimer::singleShot(50, this, &FormMain::CmdAutostacking_Click);
        return;
    }
    // The window builds its view model from the display settings itself.
    if (ModuleOrva::windows().showStacking)
        ModuleOrva::windows().showStacking(this, workFolder(), *lConfiguration, lSystem, lCommunication,
                                           m_state.settingBoosterEnabled, language());
}

// Opens the recording chosen in the file manager into the workspace, then arranges the workspace's
// child windows.
void FormMain::CmdVisual_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CmdVisual_Click"));
    QString chosen;
    ModuleOrva::openFrmFileManagement(true, workFolder(), chosen, language());
    if (chosen.isEmpty())
        return;
    WorkspaceModel &workspace = MDIFrmGraphic::model();
    workspace.acquisitionCounter = &m_state.acquisitionCounter;
    workspace.workFolder = workFolder();
    workspace.sender2 = m_variant.name;
    MDIFrmGraphic::instance(true)->initialize(language());
    // Placed above this window only when it is not already showing.
    if (!MDIFrmGraphic::instance(false)->isVisible())
        WindowPlacement::stayAbove(MDIFrmGraphic::instance(false), this);
    // Nothing opens when no child-opening function is registered.
    if (const auto &open = MDIFrmGraphic::environment().openChildren)
        open(chosen, workFolder(), language());
    if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false))
        frame->arrangeChildForms(2, false);
}

// --- tools and commands menus ---------------------------------------------------

QString FormMain::modifyFileNameForCmpStackingFile(const QString &fileName) {
    // The recording name loses its extension and gains "_CMPSt .orv", the space included.
    return ClassFile().getFileNameWithoutExtension(fileName) + QStringLiteral("_CMPSt .orv");
}

// The survey is named by the moment's date-time string with ".ref" in the work folder. The result
// comes from the recording name for the current enabled channel count, rate and length.
QPair<QString, QString> FormMain::newReflectionSurveyNames(const QDateTime &moment) const {
    const ClassFile files;
    const QString survey = files.getFullFileName(workFolder(), ModuleStrings::getDateTimeString(moment) +
                                                                   QStringLiteral(".ref"));
    const QString recording = ModuleFileOrvano::getFileNameToSave(
        static_cast<int16_t>(lConfiguration->getNumberOfEnabledChannels()),
        ModuleAcquisition::getTypeOfOrvanoRecording(), Vb::clng(Vb::val(CboSps->currentText())),
        Vb::val(CboLen->currentText()), workFolder(), false, static_cast<int16_t>(language()), moment);
    return {survey, modifyFileNameForCmpStackingFile(recording)};
}

// The survey receives lConfiguration->clone() rather than the live configuration, and is shown
// modal over this window.
void FormMain::openClassicDownhole(const QString &surveyFile) {
    FormDownhole &survey = FormDownhole::instance();
    survey.initialize(lConfiguration->clone(), workFolder(), language(), m_state.settingBoosterEnabled,
                      lSystem, lCommunication);
    survey.nomefile = surveyFile;
    survey.showModal(this);
}

void FormMain::mnuDownholeNuovo_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuDownholeNuovo_Click"));
    openClassicDownhole(ClassFile().getFullFileName(
        workFolder(), ModuleStrings::getDateTimeString(Clock::now()) + QStringLiteral(".cdh")));
}

void FormMain::mnuDownholeApri_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuDownholeApri_Click"));
    const QString file = ModuleControls::openCommonDialogFile(
        m_language->seleziona(QStringLiteral("Open DownHole"), QStringLiteral("Apri DownHole")),
        QStringLiteral("Downhole (*.cdh)|*.cdh"), workFolder());
    if (file.isEmpty())
        return;
    if (ModuleDownhole::checkVersionDownholeFile(file)) {
        // A survey of the downhole wizard never goes to the classic window.
        if (ModuleOrva::windows().openDownholeWizard)
            ModuleOrva::windows().openDownholeWizard(file, language(), m_state.settingChannelsOnXAxis,
                                                     m_state.settingDraw != 0, m_state.settingCutMode != 0);
        else
            Dialogs::msgBox(m_language->seleziona(
                                QStringLiteral("This survey was made with the downhole wizard, which this "
                                               "version cannot open."),
                                QStringLiteral("Questa indagine è stata fatta con la procedura guidata "
                                               "downhole, che questa versione non può aprire.")),
                            Dialogs::vbExclamation, QStringLiteral("Downhole"));
        return;
    }
    // Only files that fail the wizard check reach the classic window.
    openClassicDownhole(file);
}

void FormMain::mnuReflectionNew_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuReflectionNew_Click"));
    // Both names come from one moment.
    const auto [surveyName, resultName] = newReflectionSurveyNames(Clock::now());
    auto survey = std::make_unique<classReflection>();
    survey->setName(surveyName);
    survey->setResultFile(resultName, false);
    openReflectionSurvey(std::move(survey));
}

void FormMain::mnuReflectionOpen_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuReflectionOpen_Click"));
    Dialogs::FileDialogRequest request;
    request.title =
        m_language->seleziona(QStringLiteral("Open PLOV survey"), QStringLiteral("Apri sondaggio PLOV"));
    request.folder = workFolder();
    request.filter = QStringLiteral("PLOV survey (*.ref)");
    const QString chosen = Dialogs::service().openFile(request);
    if (chosen.isEmpty())
        return;
    auto survey = std::make_unique<classReflection>();
    // A non-zero code is a file error shown to the user, and no window opens.
    const int16_t code = survey->initWithFile(chosen);
    if (code != 0) {
        ModuleOrva::showMessageErrorOfClassFile(code, language());
        return;
    }
    // Names the survey refused while reading are reported before its window opens.
    classReflection::showMessageRefusedNames(survey->refusedNames(), language());
    openReflectionSurvey(std::move(survey));
}

void FormMain::openReflectionSurvey(std::unique_ptr<classReflection> survey) {
    // The survey window is one of a kind: while it is open this window is
    // disabled, so no second survey can start.
    auto *window = new FormReflection(nullptr);
    // The window deletes itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->initialize(workFolder(), *lConfiguration, language(), m_state.settingBoosterEnabled,
                       lCommunication, lSystem, std::move(survey), this);
    // This window keeps a pointer to the survey window it opened.
    m_reflectionWindow = window;
    window->show();
}

void FormMain::mnuHvNew_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuHvNew_Click"));
    // The H/V port is created on first use with this window's system and link, and reused
    // afterwards.
    if (!m_hvPort)
        m_hvPort = std::make_unique<ApplicationHvPort>(lSystem, lCommunication);
    openHvConfiguration(m_hvPort.get(), lConfiguration.get(), workFolder(), lCommunication, this, language());
}

void FormMain::mnuCommandStart_Click() {
    CmdAuto_Click();
}

void FormMain::mnuCommandStacking_Click() {
    CmdAutostacking_Click();
}

void FormMain::mnuCommandSeismogram_Click() {
    CmdVisual_Click();
}

// The noise monitor needs both a system and a link; without them the command does nothing.
void FormMain::mnuPolling_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuPolling_Click"));
    if (!lSystem || !lCommunication)
        return;
    ModuleAcquisition::noiseMonitor(*lSystem, *lCommunication, *lConfiguration, m_state.settingBoosterEnabled,
                                    language());
}
