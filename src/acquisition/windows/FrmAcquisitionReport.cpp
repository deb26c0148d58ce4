/*
 * Non-modal report window shown during an acquisition. initialize binds it to a communication
 * object's signals, the events object, the sampling length and optional recording times;
 * showNonModal runs Form_Load once and shows the window. sendCommand names each operation in the
 * last-event label and the events list, and starts or stops the sampling countdown. Module answers
 * mark a grid of IDs 1 to 64 Ok or Err, while sample and byte progress fill the digitizer and
 * memory bars. tmrSampling counts down every 0.5 s, Timer1 clears the last-event label 5 s later,
 * and autoClose lets tmrClose disconnect, hide and delete the window 2.5 s later.
 */
#include "FrmAcquisitionReport.h"

#include "AcquisitionCountdown.h"
#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "CommandFrames.h"
#include "FlexGrid.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "ProgressFill.h"
#include "RepaintThrottle.h"
#include "WindowOwner.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kObject = QStringLiteral("Form - FrmAcquisitionReport");
const QColor kOkColor(0, 255, 0);
const QColor kErrColor(255, 0, 0);

// Returns an MS Sans Serif font, mapped through PictureBox, of the given size and weight.
QFont msSansSerif(double points, bool bold = false) {
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

FrmAcquisitionReport::FrmAcquisitionReport(QWidget *parent)
    : QDialog(parent), m_throttle(new RepaintThrottle(this)) {
    setWindowTitle(QStringLiteral("Acquisition report"));
    // Twips divided by 15 give pixels: 8040 by 7185 twips becomes 536 by 479 pixels.
    resize(8040 / 15, 7185 / 15);

    lblLastEvent = new QLabel(this);
    lblLastEvent->setObjectName(QStringLiteral("lblLastEvent"));
    lblLastEvent->setGeometry(ModuleControls::twipsRect(180, 180, 7665, 600));
    lblLastEvent->setAlignment(Qt::AlignCenter);
    lblLastEvent->setWordWrap(true);
    lblLastEvent->setFont(msSansSerif(12));
    grdId = new FlexGrid(this);
    grdId->setObjectName(QStringLiteral("grdId"));
    grdId->setGeometry(ModuleControls::twipsRect(180, 990, 7665, 2085));
    Label6 = new QLabel(QStringLiteral("Total recordings time"), this);
    Label6->setGeometry(ModuleControls::twipsRect(180, 3285, 2265, 330));
    Label6->setFont(msSansSerif(12));
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(ModuleControls::twipsRect(2565, 3285, 1500, 330));
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setFont(msSansSerif(12, true));
    prbTotalTime = new QProgressBar(this);
    prbTotalTime->setObjectName(QStringLiteral("prbTotalTime"));
    prbTotalTime->setGeometry(ModuleControls::twipsRect(4185, 3285, 3660, 330));
    Label1 = new QLabel(QStringLiteral("Recording time"), this);
    Label1->setGeometry(ModuleControls::twipsRect(180, 3780, 1230, 195));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(ModuleControls::twipsRect(1530, 3735, 4875, 285));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(ModuleControls::twipsRect(6525, 3780, 465, 195));
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("second(s)"), this);
    Label3->setGeometry(ModuleControls::twipsRect(7110, 3780, 735, 195));
    Label5 = new QLabel(QStringLiteral("Digitizer"), this);
    Label5->setGeometry(ModuleControls::twipsRect(180, 4275, 1230, 195));
    graBoard = new PictureBox(this);
    graBoard->setObjectName(QStringLiteral("graBoard"));
    graBoard->setGeometry(ModuleControls::twipsRect(1530, 4230, 4875, 285));
    LblBoardprogress = new QLabel(ProgressFill::percentText(0), this);
    LblBoardprogress->setObjectName(QStringLiteral("LblBoardprogress"));
    LblBoardprogress->setGeometry(ModuleControls::twipsRect(6525, 4275, 1320, 195));
    Label4 = new QLabel(QStringLiteral("Memory"), this);
    Label4->setGeometry(ModuleControls::twipsRect(180, 4680, 1230, 195));
    graData = new PictureBox(this);
    graData->setObjectName(QStringLiteral("graData"));
    graData->setGeometry(ModuleControls::twipsRect(1530, 4635, 4875, 285));
    LblDataprogress = new QLabel(ProgressFill::percentText(0), this);
    LblDataprogress->setObjectName(QStringLiteral("LblDataprogress"));
    LblDataprogress->setGeometry(ModuleControls::twipsRect(6525, 4680, 1320, 195));
    for (QLabel *l : {LblBoardprogress, LblDataprogress})
        l->setAlignment(Qt::AlignCenter);
    grdEvents = new FlexGrid(this);
    grdEvents->setObjectName(QStringLiteral("grdEvents"));
    grdEvents->setGeometry(ModuleControls::twipsRect(180, 5130, 7665, 960));
    cmdBreak = new QPushButton(QStringLiteral("Break"), this);
    cmdBreak->setObjectName(QStringLiteral("cmdBreak"));
    cmdBreak->setGeometry(ModuleControls::twipsRect(6705, 6300, 1140, 690));
    cmdBreak->setAutoDefault(false);
    // Bar text is hidden because Label2 and Label7 show the times as numbers.
    for (QProgressBar *b : {prbTotalTime, ProgressBar})
        b->setTextVisible(false);
    // The digitizer and memory bars are picture boxes filled by ProgressFill, not QProgressBars.
    for (PictureBox *bar : {graBoard, graData}) {
        bar->setScaleMode(PictureBox::vbPixels);
        bar->setBackColor(QColor(255, 255, 255));
        bar->setForeColor(QColor(0, 0, 128));
    }

    // The intervals are the program's timing; a coarse timer may fire up to 5 % early.
    for (QTimer *timer : {&tmrSampling, &Timer1, &tmrClose})
        timer->setTimerType(Qt::PreciseTimer);
    tmrSampling.setInterval(500);
    Timer1.setInterval(5000);
    tmrClose.setInterval(2500);
    // Timer1 and tmrClose fire once per start; each new message restarts Timer1's 5 s.
    Timer1.setSingleShot(true);
    tmrClose.setSingleShot(true);
    connect(cmdBreak, &QPushButton::clicked, this, &FrmAcquisitionReport::cmdBreak_Click);
    connect(&tmrSampling, &QTimer::timeout, this, &FrmAcquisitionReport::tmrSampling_Timer);
    connect(&Timer1, &QTimer::timeout, this, &FrmAcquisitionReport::Timer1_Timer);
    connect(&tmrClose, &QTimer::timeout, this, &FrmAcquisitionReport::tmrClose_Timer);
    // It closes itself 2.5 s after the work: the boxes of the work belong to the
    // window that runs it.
    WindowOwner::setPassing(this);
}

FrmAcquisitionReport::~FrmAcquisitionReport() {
    dealloc();
}

// Connections from an earlier binding are dropped first, so signals are never delivered twice. The
// recording times are copied. A null pointer clears them, which hides the total-time row in
// Form_Load and skips the total countdown.
void FrmAcquisitionReport::initialize(int language, ClassCommunication *communication, ClassEvents *events,
                                      double samplingLen, const std::vector<double> *recordingTimes,
                                      int16_t indexOfAcquisition) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_string.setLingua(language);
    dealloc();
    lCommunication = communication;
    if (communication) {
        connect(communication, &ClassCommunication::beginNewSeries, this,
                &FrmAcquisitionReport::lCommunication_beginNewSeries);
        connect(communication, &ClassCommunication::channelVersionChanged, this,
                &FrmAcquisitionReport::lCommunication_channelVersionChanged);
        connect(communication, &ClassCommunication::channelHealthChanged, this,
                &FrmAcquisitionReport::lCommunication_channelHealthChanged);
        connect(communication, &ClassCommunication::channelGainSet, this,
                &FrmAcquisitionReport::lCommunication_channelGainSet);
        connect(communication, &ClassCommunication::channelSamplesReceived, this,
                &FrmAcquisitionReport::lCommunication_channelSamplesReceived);
        connect(communication, &ClassCommunication::progressOfReception, this,
                &FrmAcquisitionReport::lCommunication_progressOfReception);
        connect(communication, &ClassCommunication::doShot, this,
                &FrmAcquisitionReport::lCommunication_doShot);
        connect(communication, &ClassCommunication::masterVersionChanged, this,
                &FrmAcquisitionReport::lCommunication_masterVersionChanged);
        connect(communication, &ClassCommunication::sendCommand, this,
                &FrmAcquisitionReport::lCommunication_sendCommand);
    }
    m_events = events;
    m_samplingLen = samplingLen;
    if (recordingTimes)
        m_recordingTimes = *recordingTimes;
    else
        m_recordingTimes.reset();
    m_indexOfAcquisition = indexOfAcquisition;
}

// Form_Load runs only on the first show, however often the window is shown.
void FrmAcquisitionReport::showNonModal() {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    show();
}

void FrmAcquisitionReport::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // The ID grid holds 8 cells per row, so module id sits at row (id-1)/8 and column (id-1)%8.
    m_gridId.initialize(grdId, 8, 0, 8, 0, false, false, false, false, true);
    grdId->setScrollBars(0);
    m_gridId.setColumnsAlignmentWidth();
    m_gridId.setGridDimensions();
    m_gridEvents.initialize(grdEvents, 1, 1, 1, 0, true, true, true, true, true);
    m_gridEvents.initializeColumn(0, QStringLiteral("Events"), -1,
                                  static_cast<int32_t>(m_gridEvents.getGridWidth()));
    // A zero sampling length hides the recording-time row; the length is then set to 1 before it
    // becomes the bar's maximum.
    if (m_samplingLen == 0) {
        m_samplingLen = 1;
        for (QWidget *w : {static_cast<QWidget *>(ProgressBar), static_cast<QWidget *>(Label1),
                           static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3)})
            w->hide();
    }
    if (!m_recordingTimes) {
        for (QWidget *w : {static_cast<QWidget *>(prbTotalTime), static_cast<QWidget *>(Label6),
                           static_cast<QWidget *>(Label7)})
            w->hide();
    }
    // The total bar's maximum is the time counted from acquisition 1. Its starting value is
    // counted from the current acquisition, so a later acquisition starts the bar part way down.
    m_remainingTotal = AcquisitionCountdown::getRemainingTime(times(), m_indexOfAcquisition);
    ProgressBar->setMinimum(0);
    ProgressBar->setMaximum(AcquisitionCountdown::getIntOfTimeLeft(m_samplingLen));
    prbTotalTime->setMinimum(0);
    prbTotalTime->setMaximum(
        AcquisitionCountdown::getIntOfTimeLeft(AcquisitionCountdown::getRemainingTime(times(), 1)));
    showSamplingTimeLeft();
}

void FrmAcquisitionReport::showMessage(const QString &message, bool doSelfHide) {
    lShowMessage(message, doSelfHide);
}

void FrmAcquisitionReport::dealloc() {
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lCommunication = nullptr;
    m_events = nullptr;
}

void FrmAcquisitionReport::autoClose() {
    tmrClose.start();
}

// The object survives a close so later messages still have a target; only tmrClose deletes it.
void FrmAcquisitionReport::closeEvent(QCloseEvent *event) {
    // The caller may still show messages: the window only goes out of sight.
    event->ignore();
    hide();
}

// Disconnecting before deleteLater stops signals from reaching a window that is about to be
// destroyed.
void FrmAcquisitionReport::tmrClose_Timer() {
    dealloc();
    hide();
    deleteLater();
}

// Break reports broken through the events object; the window itself stays open.
void FrmAcquisitionReport::cmdBreak_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdBreak_Click"));
    if (m_events)
        m_events->broken();
}

// The events grid keeps every message, while the label shows only the latest. A self-hiding
// message starts Timer1 so the label clears after 5 s; any other message stops Timer1, so the
// label stays.
void FrmAcquisitionReport::lShowMessage(const QString &text, bool doSelfHide) {
    lblLastEvent->setText(text);
    m_throttle->request(lblLastEvent);
    m_gridEvents.addRow(1, text);
    if (doSelfHide)
        Timer1.start();
    else
        Timer1.stop();
}

void FrmAcquisitionReport::Timer1_Timer() {
    Timer1.stop();
    lblLastEvent->clear();
}

// Each cell update also restarts Timer1, so the last-event label clears 5 s after the latest
// answer. The repaint is requested for the whole window.
void FrmAcquisitionReport::updateGrid(int cellIndex, const QString &cellString, const QColor &cellColor) {
    m_gridId.printOnCellByIndex(static_cast<int16_t>(cellIndex), cellString);
    m_gridId.setCellBackcolorByIndex(static_cast<int16_t>(cellIndex), cellColor);
    Timer1.start();
    m_throttle->request(this);
}

void FrmAcquisitionReport::updateAnswerCell(int communicationResult, int id) {
    // Only IDs 1 to 64 have a cell; the answers of higher IDs are not shown.
    if (id < 1 || id > kCells)
        return;
    // Result 0 means Ok; any other value shows Err.
    if (communicationResult == 0)
        updateGrid(id, QStringLiteral("Ok"), kOkColor);
    else
        updateGrid(id, QStringLiteral("Err"), kErrColor);
}

// For example, id 10 reads row 1, column 1; IDs outside 1 to 64 give an empty string.
QString FrmAcquisitionReport::cellText(int id) const {
    if (id < 1 || id > kCells)
        return QString();
    return grdId->textMatrix((id - 1) / 8, (id - 1) % 8);
}

QColor FrmAcquisitionReport::cellColor(int id) const {
    if (id < 1 || id > kCells)
        return QColor();
    return grdId->cellBackColorAt((id - 1) / 8, (id - 1) % 8);
}

// Row 0 is the Events header, so reading starts at row 1.
QStringList FrmAcquisitionReport::eventLines() const {
    QStringList out;
    for (int r = 1; r < grdEvents->rows(); ++r)
        out << grdEvents->textMatrix(r, 0);
    return out;
}

// Values are clamped into each bar's range, since the countdown can exceed it. Label2 is rewritten
// only when its number changes.
void FrmAcquisitionReport::showSamplingTimeLeft() {
    const int t = AcquisitionCountdown::getIntOfTimeLeft(m_samplingLen);
    ProgressBar->setValue(std::clamp(t, ProgressBar->minimum(), ProgressBar->maximum()));
    m_throttle->request(ProgressBar);
    if (Label2->text() != QString::number(t)) {
        Label2->setText(QString::number(t));
        m_throttle->request(Label2);
    }
    if (m_recordingTimes) {
        const int t2 = AcquisitionCountdown::getIntOfTimeLeft(m_remainingTotal);
        prbTotalTime->setValue(std::clamp(t2, prbTotalTime->minimum(), prbTotalTime->maximum()));
        Label7->setText(ModuleStrings::getStringOfTime(m_string.lingua(), false, t2, 0));
        m_throttle->request(prbTotalTime);
        m_throttle->request(Label7);
    }
}

// Each tick subtracts the interval in seconds, that is 0.5. Going below zero stops at 0 after a
// shot. Before the shot it wraps to the bar maximum so the countdown repeats: with a maximum of
// 10, a length of -0.5 becomes 10.
void FrmAcquisitionReport::tmrSampling_Timer() {
    const double step = tmrSampling.interval() / 1000.0;
    m_samplingLen -= step;
    if (m_samplingLen < 0)
        m_samplingLen = m_shotFlag ? 0 : ProgressBar->maximum();
    if (m_recordingTimes) {
        m_remainingTotal -= step;
        if (m_remainingTotal < 0)
            m_remainingTotal = m_shotFlag ? 0 : prbTotalTime->maximum();
    }
    showSamplingTimeLeft();
}

// The percent text is replaced only when it differs, but a repaint is requested either way.
void FrmAcquisitionReport::updateLblProgress(int value) {
    const QString text = ProgressFill::percentText(value);
    if (LblDataprogress->text() != text)
        LblDataprogress->setText(text);
    m_throttle->request(LblDataprogress);
}

void FrmAcquisitionReport::fillBar(PictureBox *bar, double share) {
    ProgressFill::fillBar(bar, share);
    m_throttle->request(bar);
}

// A new series blanks all 64 cells back to the grid's background colour.
void FrmAcquisitionReport::lCommunication_beginNewSeries() {
    for (int cell = 1; cell <= kCells; ++cell) {
        m_gridId.printOnCellByIndex(static_cast<int16_t>(cell), QString());
        m_gridId.setCellBackcolorByIndex(static_cast<int16_t>(cell), grdId->backColor());
    }
}

void FrmAcquisitionReport::lCommunication_channelVersionChanged(int communicationResult, int id,
                                                                const QString &answer) {
    updateAnswerCell(communicationResult, id);
}

void FrmAcquisitionReport::lCommunication_channelHealthChanged(int communicationResult, int id,
                                                               const QString &answer,
                                                               const QString &internalVoltage) {
    updateAnswerCell(communicationResult, id);
}

void FrmAcquisitionReport::lCommunication_channelGainSet(int communicationResult, int id) {
    updateAnswerCell(communicationResult, id);
}

// The digitizer bar shows the channel index as a share of the channel count. The percent uses
// integer division, so channel 3 of 8 shows 37. With zero channels the bar is skipped, but the
// answer cell is still marked.
void FrmAcquisitionReport::lCommunication_channelSamplesReceived(int communicationResult, int id,
                                                                 int indexOfChannel, int numberOfChannels) {
    if (numberOfChannels > 0) {
        const double r = static_cast<double>(indexOfChannel) / numberOfChannels;
        fillBar(graBoard, r);
        const QString text = ProgressFill::percentText(indexOfChannel * 100 / numberOfChannels);
        if (LblBoardprogress->text() != text)
            LblBoardprogress->setText(text);
        m_throttle->request(LblBoardprogress);
    }
    updateAnswerCell(communicationResult, id);
}

// A non-positive expected count is ignored, which avoids dividing by zero. The product is taken in
// 64 bits because byteReceived*100 overflows int32 above about 21 million bytes.
void FrmAcquisitionReport::lCommunication_progressOfReception(int byteReceived, int byteExpected) {
    if (byteExpected <= 0)
        return;
    updateLblProgress(static_cast<int>(static_cast<int64_t>(byteReceived) * 100 / byteExpected));
    fillBar(graData, static_cast<double>(byteReceived) / byteExpected);
}

// A successful shot answer sets the shot flag, so the countdown stops at zero instead of wrapping,
// and starts the countdown if it is not running.
void FrmAcquisitionReport::lCommunication_doShot(int communicationResult, const QString &answer) {
    if (communicationResult == 0) {
        m_shotFlag = true;
        if (!tmrSampling.isActive())
            tmrSampling.start();
    }
}

// Head-unit answers are shown as self-hiding messages; only Ok or Err is printed.
void FrmAcquisitionReport::lCommunication_masterVersionChanged(int communicationResult,
                                                               const QString &answer) {
    lShowMessage(
        communicationResult == 0 ? QStringLiteral("Head unit: Ok") : QStringLiteral("Head unit: Err"), true);
}

// Each message is picked in the window's language by seleziona and clears itself after 5 s.
// Commands not listed are ignored.
void FrmAcquisitionReport::lCommunication_sendCommand(int commandSent, int id) {
    const auto say = [this](const char *english, const char *italian) {
        lShowMessage(m_string.seleziona(QString::fromUtf8(english), QString::fromUtf8(italian)), true);
    };
    switch (commandSent) {
    // Requesting samples means sampling is over. The sampling time drops to zero, the total moves
    // on to the next acquisition's remaining time, the countdown stops, and the module's cell and
    // the memory bar are reset before the download fills them.
    case CommandFrames::opGetChannelSamples:
        m_samplingLen = 0;
        if (m_recordingTimes)
            m_remainingTotal = AcquisitionCountdown::getRemainingTime(times(), m_indexOfAcquisition + 1);
        showSamplingTimeLeft();
        tmrSampling.stop();
        say("Download", "Download");
        if (id >= 1 && id <= kCells) {
            m_gridId.printOnCellByIndex(static_cast<int16_t>(id), QString());
            m_gridId.setCellBackcolorByIndex(static_cast<int16_t>(id), grdId->backColor());
        }
        fillBar(graData, 0);
        updateLblProgress(0);
        break;
    case CommandFrames::opSetChannelGain:
        say("Set gain", "Imposta i guadagni");
        break;
    case CommandFrames::opGetMasterVersion:
        say("Check the head unit", "Controlla l'unità di testa");
        break;
    // Arming clears the shot flag so that the next shot from the PC is announced again.
    case CommandFrames::opPretrigger:
        say("Channels armed", "Canali armati");
        m_shotFlag = false;
        break;
    // Only the first shot after arming is announced and starts the countdown.
    case CommandFrames::opShotFromPC:
        if (!m_shotFlag) {
            say("Shot!", "Battuta!");
            m_shotFlag = true;
            if (!tmrSampling.isActive())
                tmrSampling.start();
        }
        break;
    case CommandFrames::opDoesShot:
        say("I am waiting the shot...", "Sto aspettando la battuta...");
        break;
    case CommandFrames::opGetChannelVersion:
        say("Check the channel", "Controlla il canale");
        break;
    // The countdown starts even without a shot; until the shot arrives, tmrSampling wraps it back
    // to the bar maximum.
    case CommandFrames::opIsEndedSampling:
        if (!tmrSampling.isActive())
            tmrSampling.start();
        if (m_shotFlag)
            say("I am waiting the end of the sampling...", "Sto aspettando la fine del campionamento...");
        else
            say("I am waiting the shot and the sampling...",
                "Sto aspettando la battuta e il campionamento...");
        break;
    default:
        break;
    }
}
