/*
 * Runs one diagnostic test at a time in a loop that Start begins and that goes on until Stop or a
 * close. The test is opening the serial port, asking the head unit its version, asking one channel
 * or every channel in turn its version, or reading the battery voltage every 15 s into BatteryLog
 * and plotting it. Errors are counted per kind, never past kMaxCount, and drawn as bars against a
 * decade full scale that rises when a count outgrows it. initConfiguration and initialize must
 * come before the first show, because Form_Load builds the channel columns, the layout and the
 * channel list then. The loop lets the window's events run between passes, so Stop, the test
 * options, the battery timers and the close box all act inside it.
 */
#include "FormDiagnostic.h"

#include "BatteryLog.h"
#include "ClassCommunication.h"
#include "ClassControls.h"
#include "ClassSystem.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleSeriale.h"
#include "PictureBox.h"
#include "ShapeControl.h"
#include "SoundPlayer.h"
#include "WaitLoop.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

using ModuleControls::placeInTwips;

// The object name every ModuleError::Trace of this dialog is given.
const QString kObject = QStringLiteral("Form - FrmDiagnostic");
// Positions and sizes are written in twips and divided by this to get pixels: 11595 by 5625 twips
// makes a 773 by 375 pixel window.
constexpr int kTwips = 15;
// A pass that sent nothing (battery test, no channel) waits this long while the
// window's events run, so the loop never spins a core.
constexpr int kIdlePassMs = 10;

// A borderless box for one horizontal error bar, placed in twips.
PictureBox *barBox(QWidget *parent, int left, int top, int width, int height) {
    auto *box = placeInTwips(new PictureBox(parent), left, top, width, height);
    box->setBorderStyle(0);
    return box;
}

// Holds the counter at FormDiagnostic::kMaxCount, so a long run cannot overflow it.
void countUp(int &counter) {
    if (counter < FormDiagnostic::kMaxCount)
        ++counter;
}

} // namespace

// Ten to the power of exponent: exponent 2 gives 100. fits never takes exponent past 10, so the
// value stays far inside int64_t.
int64_t FormDiagnostic::DecadeScale::fullScale() const {
    int64_t v = 1;
    for (int i = 0; i < exponent; ++i)
        v *= 10;
    return v;
}

// True when the count is within the full scale. Otherwise the scale rises by one decade, but never
// past 10, and false tells the caller to draw the whole group again. With exponent 1 and a count
// of 11, the exponent becomes 2, false is returned and every bar of the group is drawn against
// 100.
bool FormDiagnostic::DecadeScale::fits(int count) {
    if (fullScale() >= count)
        return true;
    if (exponent < 10)
        ++exponent;
    return false;
}

// Builds every control at fixed twips positions. The channel columns are left to Form_Load,
// because the channel count is not known yet.
FormDiagnostic::FormDiagnostic(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Diagnostic"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(PictureBox::defaultFont());
    resize(11595 / kTwips, 5625 / kTwips);

    optTestSerialPort =
        placeInTwips(new QRadioButton(QStringLiteral("Test the Serial Port"), this), 90, 90, 2130, 195);
    shpSerialPort = placeInTwips(new ShapeControl(this, false), 2430, 90, 195, 195);
    shpSerialPort->setFillColor(Qt::black);
    pctSerialPortResults = placeInTwips(new QWidget(this), 90, 405, 5595, 1500);
    // Captions for serial results 1 to 5, so index k holds result k+1.
    const char *serialLabels[5] = {"Null", "Device is not available", "Invalid number", "Port already open",
                                   "Resource destroyed by system"};
    for (int k = 0; k < 5; ++k) {
        lblSerialPortResult[k] =
            placeInTwips(new QLabel(QString::fromLatin1(serialLabels[k]), pctSerialPortResults), 90,
                         90 + 270 * k, 2220, 195);
        pctSerialPortResult[k] = barBox(pctSerialPortResults, 2475, 90 + 270 * k, 2985, 195);
    }
    optTestHeadUnit =
        placeInTwips(new QRadioButton(QStringLiteral("Test the Head Unit"), this), 5895, 90, 2130, 195);
    shpHeadUnit = placeInTwips(new ShapeControl(this, false), 8235, 90, 195, 195);
    shpHeadUnit->setFillColor(Qt::black);
    pctHeadUnitResults = placeInTwips(new QWidget(this), 5895, 405, 5595, 690);
    const char *headLabels[2] = {"Communication port", "Communication fault"};
    for (int k = 0; k < 2; ++k) {
        lblHeadUnitResult[k] = placeInTwips(
            new QLabel(QString::fromLatin1(headLabels[k]), pctHeadUnitResults), 90, 90 + 270 * k, 2220, 195);
        pctHeadUnitResult[k] = barBox(pctHeadUnitResults, 2475, 90 + 270 * k, 2985, 195);
    }
    optTestChannels =
        placeInTwips(new QRadioButton(QStringLiteral("Test the Channel"), this), 90, 2160, 2130, 195);
    Label1 = placeInTwips(new QLabel(QStringLiteral("Choose the channel"), this), 2430, 2160, 2280, 195);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboChooseChannel = placeInTwips(new QComboBox(this), 4815, 2115, 870, 315);
    pctResult = placeInTwips(new QWidget(this), 90, 2565, 5595, 2175);
    optTestBattery =
        placeInTwips(new QRadioButton(QStringLiteral("Test the Battery"), this), 5895, 2160, 2130, 195);
    pbrBattery = placeInTwips(new QProgressBar(this), 8235, 2160, 1860, 195);
    // Fifteen steps of one second each fill the bar over one 15 s battery interval. The bar goes
    // back to 0 at each reading.
    pbrBattery->setRange(0, 15);
    pbrBattery->setValue(0);
    pbrBattery->setTextVisible(false);
    pctBattery = placeInTwips(new PictureBox(this), 5895, 2565, 5595, 2175);
    pctBattery->setBorderStyle(1);
    cmdStart = placeInTwips(new QPushButton(QStringLiteral("Start"), this), 5895, 4950, 1770, 555);
    cmdStop = placeInTwips(new QPushButton(QStringLiteral("Stop"), this), 7785, 4950, 1815, 555);
    cmdReset = placeInTwips(new QPushButton(QStringLiteral("Reset"), this), 9720, 4950, 1770, 555);
    // With auto-default off, Enter in the dialog does not press any of the three buttons.
    for (QPushButton *b : {cmdStart, cmdStop, cmdReset})
        b->setAutoDefault(false);
    tmrBattery = new QTimer(this);
    // 15 s between battery readings. drawBatteryPicture uses the same 15 s per twip to place them.
    tmrBattery->setInterval(15000);
    tmrBatteryProgress = new QTimer(this);
    tmrBatteryProgress->setInterval(1000);
    // The intervals are the program's timing; a coarse timer may fire up to 5 % early.
    tmrBattery->setTimerType(Qt::PreciseTimer);
    tmrBatteryProgress->setTimerType(Qt::PreciseTimer);

    connect(optTestBattery, &QRadioButton::clicked, this, &FormDiagnostic::optTestBattery_Click);
    connect(optTestHeadUnit, &QRadioButton::clicked, this, &FormDiagnostic::optTestHeadUnit_Click);
    connect(optTestSerialPort, &QRadioButton::clicked, this, &FormDiagnostic::optTestSerialPort_Click);
    connect(optTestChannels, &QRadioButton::clicked, this, &FormDiagnostic::optTestChannels_Click);
    // activated is raised only by a choice the user makes, not by setCurrentIndex in code.
    connect(cboChooseChannel, &QComboBox::activated, this, &FormDiagnostic::cboChooseChannel_Click);
    connect(cmdStart, &QPushButton::clicked, this, &FormDiagnostic::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &FormDiagnostic::CmdStop_Click);
    connect(cmdReset, &QPushButton::clicked, this, &FormDiagnostic::cmdReset_Click);
    connect(tmrBattery, &QTimer::timeout, this, &FormDiagnostic::tmrBattery_Timer);
    connect(tmrBatteryProgress, &QTimer::timeout, this, &FormDiagnostic::tmrBatteryProgress_Timer);
}

FormDiagnostic::~FormDiagnostic() = default;

bool FormDiagnostic::initConfiguration(int initNumberOfChannels, const std::vector<int> &initChannelsId) {
    ModuleError::Trace trace(kObject, QStringLiteral("initConfiguration"));
    // The count must match the list of ids. Each id is sent to getChannelVersion for its channel,
    // and each label shows one.
    if (initNumberOfChannels < 0 || static_cast<size_t>(initNumberOfChannels) != initChannelsId.size()) {
        Dialogs::msgBox(QStringLiteral("Call to initConfiguration function in frmDiagnostic module"),
                        Dialogs::vbCritical, QStringLiteral("Error"));
        return false;
    }
    m_channelCount = initNumberOfChannels;
    m_channelsId = initChannelsId;
    // One error counter per channel; channel c uses index c-1.
    m_channelErrors.assign(static_cast<size_t>(m_channelCount), 0);
    m_headUnitErrors.fill(0);
    m_serialPortErrors.fill(0);
    return true;
}

// The pointers are kept as given and read by the loop and the battery timer. Without a
// communication object the head unit test, the channel tests and the battery readings do nothing.
// setLingua must come before the first show, because SetLanguage runs at that show.
void FormDiagnostic::initialize(int language, QTcpSocket *winsockToUse, QSerialPort *scomToUse,
                                ClassCommunication *communication, ClassSystem *system,
                                const QString &communicationPort) {
    m_texts.setLingua(language);
    m_winsockUnderTest = winsockToUse;
    m_scomUnderTest = scomToUse;
    m_communication = communication;
    m_system = system;
    m_communicationPort = communicationPort;
}

int64_t FormDiagnostic::serialPortFullScale() const {
    return m_serialPortScale.fullScale();
}

int64_t FormDiagnostic::headUnitFullScale() const {
    return m_headUnitScale.fullScale();
}

int64_t FormDiagnostic::channelFullScale() const {
    return m_channelScale.fullScale();
}

void FormDiagnostic::showEvent(QShowEvent *event) {
    // Form_Load runs at the first show only. The layout therefore records the window size at that
    // moment.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void FormDiagnostic::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // A resize before the first show finds no layout and nothing drawn yet, so it is skipped.
    if (m_loaded)
        Form_Resize();
}

void FormDiagnostic::closeEvent(QCloseEvent *event) {
    // While the loop runs, the close is refused and stop request 2 is set. The loop ends after its
    // present pass and then calls done, which closes the dialog.
    if (m_isRunning) {
        m_stopRequest = 2;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FormDiagnostic::done(int result) {
    // Esc and the close box while the loop runs: it ends after its pass and closes.
    if (m_isRunning) {
        m_stopRequest = 2;
        return;
    }
    // Stopping the timers means no battery reading arrives after the dialog has closed.
    tmrBattery->stop();
    tmrBatteryProgress->stop();
    QDialog::done(result);
}

void FormDiagnostic::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // The captions are chosen first. The channel columns must exist before the layout registers
    // them.
    SetLanguage();
    addChannelColumns();
    m_controlsLayout = std::make_unique<ClassControls>();
    // The layout works in twips, like the positions given to add2.
    m_controlsLayout->setParentFormDimensions(width() * kTwips, height() * kTwips);
    ClassControls &c = *m_controlsLayout;
    c.add2(optTestSerialPort, 0, 0, 0, 0);
    c.add2(shpSerialPort, 0.5, 0, 0, 0);
    c.add2(pctSerialPortResults, 0, 0.5, 0, 0);
    for (int k = 0; k < 5; ++k) {
        c.add2(lblSerialPortResult[k], 0, 0, 0, 0);
        c.add2(pctSerialPortResult[k], 0, 0.5, 0, 0);
    }
    c.add2(optTestHeadUnit, 0.5, 0, 0, 0);
    c.add2(shpHeadUnit, 0.5, 0, 0, 0);
    c.add2(pctHeadUnitResults, 0.5, 0.5, 0, 0);
    for (int k = 0; k < 2; ++k) {
        c.add2(lblHeadUnitResult[k], 0, 0, 0, 0);
        c.add2(pctHeadUnitResult[k], 0, 0.5, 0, 0);
    }
    c.add2(optTestChannels, 0, 0, 0, 0);
    c.add2(Label1, 0.5, 0, 0, 0);
    c.add2(cboChooseChannel, 0.5, 0, 0, 0);
    c.add2(pctResult, 0, 0.5, 0, 1);
    // Each channel column takes a left of (i-1)/(2n) and a width of 1/(2n). With n = 4, column 2
    // gets 0.125 and 0.125.
    const int n = m_channelCount;
    for (int i = 1; i <= n; ++i) {
        const double left = (i - 1) / (2.0 * n);
        const double width = 1.0 / (2.0 * n);
        c.add2(pctChannel[i - 1], left, width, 0, 1);
        c.add2(lblChannel[i - 1], left, width, 1, 0);
    }
    c.add2(optTestBattery, 0.5, 0, 0, 0);
    c.add2(pbrBattery, 0.5, 0, 0, 0);
    c.add2(pctBattery, 0.5, 0.5, 0, 1);
    c.add2(cmdStart, 1, 0, 1, 0);
    c.add2(cmdStop, 1, 0, 1, 0);
    c.add2(cmdReset, 1, 0, 1, 0);

    {
        // Item 0 is "All" and item i is the id of channel i. A combo index therefore doubles as
        // m_testSelected for the channel tests.
        const QSignalBlocker block(cboChooseChannel);
        cboChooseChannel->clear();
        cboChooseChannel->addItem(m_texts.seleziona(QStringLiteral("All"), QStringLiteral("Tutti")));
        for (int id : m_channelsId)
            cboChooseChannel->addItem(QString::number(id));
        cboChooseChannel->setCurrentIndex(0);
    }
    // The dialog opens with the serial port test chosen.
    m_testSelected = testSerialPort;
    showTestOption();
    Form_Resize();
}

void FormDiagnostic::addChannelColumns() {
    // Columns from an earlier call are deleted first, so calling this again does not stack
    // columns.
    for (PictureBox *b : pctChannel)
        delete b;
    for (QLabel *l : lblChannel)
        delete l;
    pctChannel.clear();
    lblChannel.clear();
    const int n = m_channelCount;
    // Without channels there are no columns (and nothing to divide the box by).
    if (n <= 0)
        return;
    // Column width in twips. With pctResult 5595 twips wide and 3 channels, w = 1865 and column 2
    // starts at 1865 twips, which is 124 pixels.
    const double w = static_cast<float>(pctResult->width() * kTwips) / static_cast<float>(n);
    for (int i = 1; i <= n; ++i) {
        const int left = static_cast<int>((i - 1) * w);
        auto *bar = new PictureBox(pctResult);
        bar->setBorderStyle(1);
        // Each bar is 1725 twips (115 pixels) high. Its width is at least one pixel even when
        // there are very many channels.
        bar->setGeometry(left / kTwips, 0, std::max(1, static_cast<int>(w) / kTwips), 1725 / kTwips);
        bar->setFillStyle(PictureBox::vbFSSolid);
        auto *label = new QLabel(QString::number(m_channelsId[static_cast<size_t>(i - 1)]), pctResult);
        label->setGeometry(left / kTwips, 1845 / kTwips, std::max(1, static_cast<int>(w) / kTwips),
                           195 / kTwips);
        label->setAlignment(Qt::AlignCenter);
        // The filled background lets the Window colour that drawTheTestedLabel swaps in show while
        // the channel is being tested.
        label->setAutoFillBackground(true);
        bar->show();
        label->show();
        pctChannel.push_back(bar);
        lblChannel.push_back(label);
    }
}

void FormDiagnostic::Form_Resize() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Resize"));
    // After the layout moves the boxes, every bar and the battery plot are drawn again, because
    // their drawing depends on the box size.
    if (m_controlsLayout)
        m_controlsLayout->resize2(width() * kTwips, height() * kTwips);
    drawResults();
    drawHeadUnitResults();
    drawSerialPortResults();
    drawBatteryPicture();
}

void FormDiagnostic::SetLanguage() {
    // seleziona picks the English text the control already holds or the Italian text given, by the
    // language from initialize.
    setWindowTitle(m_texts.seleziona(windowTitle(), QStringLiteral("Diagnostico")));
    m_texts.setCaption(optTestSerialPort, QStringLiteral("Prova della porta seriale"));
    m_texts.setCaption(optTestHeadUnit, QStringLiteral("Prova dell'unità di testa"));
    m_texts.setCaption(optTestChannels, QStringLiteral("Prova dei canali"));
    m_texts.setCaption(Label1, QStringLiteral("Scegli il canale"));
    m_texts.setCaption(optTestBattery, QStringLiteral("Prova della batteria"));
    m_texts.setCaption(cmdStart, QStringLiteral("Avvia prova"));
    m_texts.setCaption(cmdStop, QStringLiteral("Ferma prova"));
    m_texts.setCaption(cmdReset, QStringLiteral("Azzera risultati"));
    const QString serialItalian[5] = {QStringLiteral("Nullo"), QStringLiteral("Periferica non disponibile"),
                                      QStringLiteral("Numero non valido"), QStringLiteral("Porta già aperta"),
                                      QStringLiteral("Risorsa distrutta dal sistema")};
    for (int k = 0; k < 5; ++k)
        lblSerialPortResult[k]->setText(m_texts.seleziona(lblSerialPortResult[k]->text(), serialItalian[k]));
    lblHeadUnitResult[0]->setText(
        m_texts.seleziona(lblHeadUnitResult[0]->text(), QStringLiteral("Porta di comunicazione")));
    lblHeadUnitResult[1]->setText(
        m_texts.seleziona(lblHeadUnitResult[1]->text(), QStringLiteral("Errore di comunicazione")));
}

// --- Test selection --------------------------------------------------------------

void FormDiagnostic::showTestOption() {
    // The blocker keeps setCurrentIndex below from raising anything. For a channel test the combo
    // shows m_testSelected, and 0 means All.
    const QSignalBlocker block(cboChooseChannel);
    switch (m_testSelected) {
    case testBattery:
        optTestBattery->setChecked(true);
        break;
    case testSerialPort:
        optTestSerialPort->setChecked(true);
        break;
    case testHeadUnit:
        optTestHeadUnit->setChecked(true);
        break;
    default:
        optTestChannels->setChecked(true);
        cboChooseChannel->setCurrentIndex(m_testSelected);
        break;
    }
}

void FormDiagnostic::optTestBattery_Click() {
    m_testSelected = testBattery;
    showTestOption();
}

void FormDiagnostic::optTestHeadUnit_Click() {
    m_testSelected = testHeadUnit;
    showTestOption();
}

void FormDiagnostic::optTestSerialPort_Click() {
    m_testSelected = testSerialPort;
    showTestOption();
}

void FormDiagnostic::optTestChannels_Click() {
    // currentIndex is -1 when the combo is empty; it is taken as 0, which is All.
    m_testSelected = std::max(0, cboChooseChannel->currentIndex());
    showTestOption();
}

void FormDiagnostic::cboChooseChannel_Click(int index) {
    m_testSelected = std::max(0, index);
    showTestOption();
}

// --- The loop ----------------------------------------------------------------------

void FormDiagnostic::cmdStart_Click() {
    // One loop at a time: Start during a run changes nothing.
    if (m_isRunning)
        return;
    // Returns only when the loop ends. Until then this click handler stays on the stack while
    // events are handled inside the loop.
    pollingDiagnostic();
}

void FormDiagnostic::CmdStop_Click() {
    // Ends the loop after its present pass and leaves the dialog open; the value 2 would close it
    // as well.
    m_stopRequest = 1;
}

void FormDiagnostic::pollingDiagnostic() {
    ModuleError::Trace trace(kObject, QStringLiteral("pollingDiagnostic"));
    // A cursor running 1..max(channels,1). With All it is the channel tested, and a beep marks
    // each new round. With 3 channels it goes 1, 2, 3, 1.
    int cursor = 1;
    m_stopRequest = 0;
    m_isRunning = true;
    while (m_stopRequest == 0) {
        const double passStart = Clock::monotonic();
        bool failed = false;
        if (cursor == 1)
            SoundPlayer::instance().beep();
        // The battery timers run only while the battery test is chosen. Choosing another test
        // during a run stops them and empties the progress bar at the next pass.
        if (m_testSelected == testBattery) {
            if (!tmrBattery->isActive())
                tmrBattery->start();
            if (!tmrBatteryProgress->isActive())
                tmrBatteryProgress->start();
        } else {
            tmrBattery->stop();
            tmrBatteryProgress->stop();
            pbrBattery->setValue(0);
        }
        bool asked = false;
        if (m_testSelected == testSerialPort) {
            if (!m_winsockUnderTest || !m_scomUnderTest) {
                Dialogs::msgBox(
                    m_texts.seleziona(QStringLiteral("The communication controls are not initialized."),
                                      QStringLiteral("I controlli per la comunicazione non sono stati "
                                                     "inizializzati.")),
                    Dialogs::vbExclamation);
                // The warning would come back at every pass: the run ends here.
                m_stopRequest = std::max(m_stopRequest, 1);
            } else {
                // The shape stays filled during the attempt and is painted at once, so it shows
                // while the port is being opened.
                drawTheTestedShape(shpSerialPort, true);
                const int r = ModuleSeriale::openCommunicationPort(m_communicationPort, m_winsockUnderTest,
                                                                   m_scomUnderTest);
                // Only results 1 to 5 have bars. Any other non-zero result counts as a failed pass
                // but is not counted in a bar.
                if (r >= 1 && r <= 5) {
                    countUp(m_serialPortErrors[static_cast<size_t>(r - 1)]);
                    drawSerialPortResult(r);
                }
                failed = r != 0;
                drawTheTestedShape(shpSerialPort, false);
                asked = true;
            }
        } else if (m_testSelected == testHeadUnit && m_communication) {
            drawTheTestedShape(shpHeadUnit, true);
            QString answer;
            const int32_t r = m_communication->getMasterVersion(answer);
            failed = r != ClassCommunication::resultOk;
            if (r != ClassCommunication::resultOk) {
                // Codes 1 to 4: the port; 5: no answer; anything else on the port bar.
                const int bar = r == ClassCommunication::resultTimeout ? 1 : 0;
                countUp(m_headUnitErrors[static_cast<size_t>(bar)]);
                drawHeadUnitResult(bar);
            }
            drawTheTestedShape(shpHeadUnit, false);
            asked = true;
        } else if (m_testSelected >= 0 && m_channelCount > 0 && m_communication) {
            // With All, the cursor picks the channel; otherwise the choice is held to the channel
            // count. A choice of 5 with 3 channels tests channel 3.
            const int ch =
                m_testSelected == testAllChannels ? cursor : std::min(m_testSelected, m_channelCount);
            QLabel *label = lblChannel[static_cast<size_t>(ch - 1)];
            // The label's colours are swapped while its channel is asked and swapped back after,
            // so the channel under test stands out.
            const QColor fore = label->palette().color(QPalette::WindowText);
            const QColor back = label->palette().color(QPalette::Window);
            drawTheTestedLabel(label, back, fore);
            QString answer;
            bool beginning = false;
            const int32_t r = m_communication->getChannelVersion(m_channelsId[static_cast<size_t>(ch - 1)],
                                                                 answer, beginning);
            failed = r != ClassCommunication::resultOk;
            if (r != ClassCommunication::resultOk) {
                countUp(m_channelErrors[static_cast<size_t>(ch - 1)]);
                SoundPlayer::instance().beep();
            }
            drawResult(ch);
            drawTheTestedLabel(label, fore, back);
            asked = true;
        }
        // Runs the window's pending events: Stop, option clicks, timer ticks and the close box all
        // take effect here.
        WaitLoop::pass(true);
        // A pass that asked nothing sleeps briefly, unless a stop is already pending, so an empty
        // run does not spin.
        if (!asked && m_stopRequest == 0)
            QThread::msleep(kIdlePassMs);
        // Nothing connected: every test fails at once; try again a little later.
        WaitLoop::paceFailedPass(passStart, failed, [this] { return m_stopRequest != 0; });
        cursor = cursor + 1 > std::max(m_channelCount, 1) ? 1 : cursor + 1;
    }
    // A stopped run leaves no battery timer running and the progress bar empty.
    tmrBattery->stop();
    tmrBatteryProgress->stop();
    pbrBattery->setValue(0);
    m_isRunning = false;
    // Only a close asked for during the run closes the dialog. done now goes through, because
    // m_isRunning is false.
    if (m_stopRequest == 2)
        done(QDialog::Rejected);
}

void FormDiagnostic::cmdReset_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdReset_Click"));
    // Every counter and every scale goes back to its start, the battery log is emptied, and the
    // bars are drawn again from zero.
    m_serialPortErrors.fill(0);
    m_headUnitErrors.fill(0);
    std::fill(m_channelErrors.begin(), m_channelErrors.end(), 0);
    m_serialPortScale = {};
    m_headUnitScale = {};
    m_channelScale = {};
    trace.step(10, [] {
        if (!BatteryLog::reset(BatteryLog::path()))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
    });
    drawSerialPortResults();
    drawHeadUnitResults();
    drawResults();
}

// --- Bars ----------------------------------------------------------------------------

void FormDiagnostic::drawScaledBar(DecadeScale &scale, PictureBox *box, int count, bool vertical,
                                   void (FormDiagnostic::*drawGroup)()) {
    // When the count outgrew the scale, the whole group is drawn against the new decade. Otherwise
    // only this bar changes.
    if (!scale.fits(count)) {
        // The scale rose a decade: every bar of the group is drawn anew.
        (this->*drawGroup)();
        return;
    }
    if (vertical)
        drawVerticalPicture(box, count, scale.fullScale());
    else
        drawHorizontalPicture(box, count, scale.fullScale());
}

void FormDiagnostic::drawSerialPortResult(int result) {
    // Serial results 1 to 5 map to bars 0 to 4.
    const auto k = static_cast<size_t>(result - 1);
    drawScaledBar(m_serialPortScale, pctSerialPortResult[k], m_serialPortErrors[k], false,
                  &FormDiagnostic::drawSerialPortResults);
}

void FormDiagnostic::drawSerialPortResults() {
    for (int k = 0; k < 5; ++k)
        drawHorizontalPicture(pctSerialPortResult[k], m_serialPortErrors[k], m_serialPortScale.fullScale());
}

void FormDiagnostic::drawHeadUnitResult(int bar) {
    const auto k = static_cast<size_t>(bar);
    drawScaledBar(m_headUnitScale, pctHeadUnitResult[k], m_headUnitErrors[k], false,
                  &FormDiagnostic::drawHeadUnitResults);
}

void FormDiagnostic::drawHeadUnitResults() {
    for (int k = 0; k < 2; ++k)
        drawHorizontalPicture(pctHeadUnitResult[k], m_headUnitErrors[k], m_headUnitScale.fullScale());
}

void FormDiagnostic::drawResult(int channel) {
    // Channels count from 1; their bars and counters from 0.
    const auto k = static_cast<size_t>(channel - 1);
    drawScaledBar(m_channelScale, pctChannel[k], m_channelErrors[k], true, &FormDiagnostic::drawResults);
}

void FormDiagnostic::drawResults() {
    for (size_t i = 0; i < pctChannel.size(); ++i)
        drawVerticalPicture(pctChannel[i], m_channelErrors[i], m_channelScale.fullScale());
}

// The left value/fullScale part of the box takes the fore colour and the rest the back colour. A
// count of 30 against 100 on a 2985 twip bar fills up to x = 895.5.
void FormDiagnostic::drawHorizontalPicture(PictureBox *box, double value, int64_t fullScale) {
    const double width = box->width() * kTwips;
    const double height = box->height() * kTwips;
    const double x = static_cast<float>(value * width / static_cast<double>(fullScale));
    box->box(0, 0, x, height, box->foreColor(), true);
    box->box(x, 0, width, height, box->backColor(), true);
    box->repaint();
}

// The bar fills from the bottom. A count of 50 against 100 in a 1725 twip box gives h = 862.5, so
// the fore colour spans y 862.5 to 1725 and the back colour the part above.
void FormDiagnostic::drawVerticalPicture(PictureBox *box, double value, int64_t fullScale) {
    const double width = box->width() * kTwips;
    const double height = box->height() * kTwips;
    const double h = static_cast<float>(value * height / static_cast<double>(fullScale));
    box->box(0, height - h, width, 0, box->backColor(), true);
    box->box(0, height, width, height - h, box->foreColor(), true);
    box->repaint();
}

void FormDiagnostic::drawTheTestedShape(ShapeControl *shape, bool active) {
    // repaint paints at once rather than at the next event pass, so the marking shows during the
    // blocking exchange that follows.
    shape->setFilled(active);
    shape->repaint();
}

void FormDiagnostic::drawTheTestedLabel(QLabel *label, const QColor &foreColor, const QColor &backColor) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, foreColor);
    pal.setColor(QPalette::Window, backColor);
    label->setPalette(pal);
    label->repaint();
}

// --- Battery ---------------------------------------------------------------------------

void FormDiagnostic::tmrBattery_Timer() {
    ModuleError::Trace trace(kObject, QStringLiteral("tmrBattery_Timer"));
    // Never talk across another exchange: this reading waits for the next tick.
    if (!m_communication || m_communication->isBusy())
        return;
    // Without a system object, version value 0 is passed.
    const int versionValue = m_system ? m_system->getMasterVersionValue() : 0;
    QString answer;
    QString voltage;
    QString temperature;
    if (m_communication->getMasterHealth(versionValue, false, answer, voltage, temperature) !=
        ClassCommunication::resultOk)
        return;
    // Each reading is appended with the present time. The plot is then drawn again and the
    // progress bar starts over.
    trace.step(10, [&] {
        if (!BatteryLog::append(BatteryLog::path(), Clock::now(), voltage))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
    });
    drawBatteryPicture();
    pbrBattery->setValue(0);
}

void FormDiagnostic::tmrBatteryProgress_Timer() {
    // One step a second, held at the maximum when a reading comes late or is skipped.
    pbrBattery->setValue(std::min(pbrBattery->value() + 1, pbrBattery->maximum()));
}

void FormDiagnostic::drawBatteryPicture() {
    ModuleError::Trace trace(kObject, QStringLiteral("drawBatteryPicture"));
    PictureBox *box = pctBattery;
    box->resetScale();
    box->cls();
    const double w = box->pixelWidth() * kTwips;
    const double h = box->pixelHeight() * kTwips;
    // The voltage scale runs from 10 V at the bottom to 18 V at the top, with grid lines at 11 to
    // 17 V. The 23 vertical lines split the width into 24 parts.
    for (int v = 11; v <= 17; ++v) {
        const double y = h - (v - 10) * h / 8;
        box->line(0, y, w, y, Qt::white);
    }
    for (int j = 1; j <= 23; ++j) {
        const double x = j * w / 24;
        box->line(x, 0, x, h, Qt::white);
    }
    // A reading moves one twip left every 15 s: the box shows the last 15 W
    // seconds, and only those readings are read from the log.
    const int64_t now = Clock::now().toSecsSinceEpoch();
    // A 5595 twip wide box gives 83925 s, a little over 23 hours. Only records newer than that are
    // kept by the tail.
    const auto span = static_cast<int64_t>(std::ceil(w)) * 15;
    const std::vector<BatteryLog::Record> &records = m_batteryLog.refresh(BatteryLog::path(), now - span);
    for (const BatteryLog::Record &r : records) {
        const double age = static_cast<double>(now - r.seconds);
        // A reading 150 s old lies 10 twips left of the right edge. At 12.6 V in a 2175 twip box,
        // y = 2175 - 2.6*2175/8, about 1468.
        const double x = w - age / 15, y = h - (r.volts - 10) * h / 8;
        // Readings outside the box (dated after now, or far off the voltage scale
        // in a damaged log) are not seen.
        if (x >= 0 && x <= w && y >= 0 && y <= h)
            box->pset(x, y);
    }
    box->repaint();
}
