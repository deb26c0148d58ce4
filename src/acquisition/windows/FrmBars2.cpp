/*
 * Runs the download step inside this modal window and shows its progress. initializeForDownload
 * stores the objects, subscribes to the link and arms step 2. When the window is first shown,
 * Form_Load sets the captions and Form_Activate runs ModuleAcquisition::download, keeps its result
 * and errors, paints what is still waiting and unloads. While the download waits for the
 * instrument, the link's signals drive the two bars: each command that fetches a channel's samples
 * empties the Memory bar, byte progress fills it, and each channel received advances the Digitizer
 * bar. Cancel and Escape only set the break flag; the close box does nothing.
 */
#include "FrmBars2.h"

#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "CommandFrames.h"
#include "ModuleAcquisition.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "ProgressFill.h"
#include "RepaintThrottle.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Object name given to every ModuleError::Trace in this window.
const QString kObject = QStringLiteral("Form - FrmBars2");

} // namespace

FrmBars2::FrmBars2(QWidget *parent) : StepDialog(parent), m_throttle(new RepaintThrottle(this)) {
    setWindowTitle(QStringLiteral("Progress"));
    // Keeps only the title bar, without the default window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Sizes and positions are written in twips and divided by 15, the twips per pixel at 96 dpi:
    // 5790 × 1605 twips gives 386 × 107 pixels.
    setFixedSize(5790 / 15, 1605 / 15);
    QFont f(PictureBox::mapFontFamily(QStringLiteral("Microsoft Sans Serif")));
    f.setPointSizeF(8.25);
    setFont(f);

    Label3 = new QLabel(QStringLiteral("Digitizer"), this);
    Label3->setGeometry(ModuleControls::twipsRect(120, 150, 1000, 240));
    graBoard = new PictureBox(this);
    graBoard->setObjectName(QStringLiteral("graBoard"));
    graBoard->move(1200 / 15, 150 / 15);
    // 3210 × 240 twips gives a 214 × 16 pixel bar, so a share of 0.5 fills 107 pixels.
    graBoard->setPixelSize(3210 / 15, 240 / 15);
    LblBoardprogress = new QLabel(ProgressFill::percentText(0), this);
    LblBoardprogress->setObjectName(QStringLiteral("LblBoardprogress"));
    LblBoardprogress->setGeometry(ModuleControls::twipsRect(4500, 150, 1100, 240));
    Label4 = new QLabel(QStringLiteral("Memory"), this);
    Label4->setGeometry(ModuleControls::twipsRect(120, 540, 1000, 240));
    graData = new PictureBox(this);
    graData->setObjectName(QStringLiteral("graData"));
    graData->move(1200 / 15, 540 / 15);
    graData->setPixelSize(3210 / 15, 240 / 15);
    LblDataprogress = new QLabel(ProgressFill::percentText(0), this);
    LblDataprogress->setObjectName(QStringLiteral("LblDataprogress"));
    LblDataprogress->setGeometry(ModuleControls::twipsRect(4500, 540, 1100, 240));
    for (QLabel *l : {LblBoardprogress, LblDataprogress})
        l->setAlignment(Qt::AlignCenter);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(ModuleControls::twipsRect(4320, 960, 1290, 420));
    // Without this, Enter could press Cancel as the dialog's default button and break the
    // download.
    cmdCancel->setAutoDefault(false);
    // Pixel scale makes the fill width a pixel count; ProgressFill::fillBar draws with the
    // foreground colour set here.
    for (PictureBox *bar : {graBoard, graData}) {
        bar->setBorderStyle(1);
        bar->setScaleMode(PictureBox::vbPixels);
        bar->setBackColor(QColor(255, 255, 255));
        bar->setForeColor(QColor(0, 0, 128));
    }
    connect(cmdCancel, &QPushButton::clicked, this, &FrmBars2::cmdCancel_Click);
}

// Drops the link's connections so no progress signal reaches the window while it is destroyed.
FrmBars2::~FrmBars2() {
    unsubscribe();
}

void FrmBars2::initializeForDownload(ClassSystem *system, ClassConfiguration *configuration,
                                     ClassCommunication *communication, const QString &folder, int language,
                                     ClassFileOrvano *fileOrvanoResulting, ClassEvents *events) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeForDownload"));
    m_system = system;
    m_configuration = configuration;
    m_folder = folder;
    m_string.setLingua(language);
    m_fileOrvanoResulting = fileOrvanoResulting;
    m_events = events;
    // Subscribes to the link's progress signals, dropping any link set before.
    setCommunication(communication);
    // Step 2 arms Form_Activate; a window shown without this call runs no download.
    m_pendingStep = 2;
}

void FrmBars2::setCommunication(ClassCommunication *communication) {
    // Disconnecting the old link first keeps two links from driving the same bars; a null link
    // just leaves the window unsubscribed.
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lCommunication = communication;
    if (!communication)
        return;
    connect(communication, &ClassCommunication::sendCommand, this, &FrmBars2::lCommunication_sendCommand);
    connect(communication, &ClassCommunication::progressOfReception, this,
            &FrmBars2::lCommunication_progressOfReception);
    connect(communication, &ClassCommunication::channelSamplesReceived, this,
            &FrmBars2::lCommunication_channelSamplesReceived);
}

void FrmBars2::Form_Load() {
    SetLingua();
}

void FrmBars2::SetLingua() {
    // Only language 1 replaces the title; the captions go through m_string.setCaption with their
    // language-1 text.
    if (m_string.lingua() == 1)
        setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Avanzamento")));
    m_string.setCaption(cmdCancel, QStringLiteral("Interrompi"));
    m_string.setCaption(Label3, QStringLiteral("Canale"));
    m_string.setCaption(Label4, QStringLiteral("Memoria"));
}

void FrmBars2::Form_Activate() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Activate"));
    // The step runs at most once per initialisation: it is cleared before the download so a later
    // activation cannot start it again.
    if (m_pendingStep != 2)
        return;
    m_pendingStep = 0;
    // If any object is missing, no download runs, the result keeps its current value and the
    // window unloads at once.
    if (m_system && m_configuration && lCommunication && m_fileOrvanoResulting && m_events)
        m_resultAcquisition =
            ModuleAcquisition::download(*m_system, *m_configuration, *lCommunication, *m_fileOrvanoResulting,
                                        *m_events, m_communicationErrors);
    // Paints the final bar state that the throttle may still be holding back before the window
    // closes.
    m_throttle->flush();
    unload();
}

void FrmBars2::unsubscribe() {
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lCommunication = nullptr;
}

void FrmBars2::cmdCancel_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdCancel_Click"));
    // Only raises the break flag; the window stays open until the download returns and
    // Form_Activate unloads it.
    if (m_events)
        m_events->broken();
}

// Escape reaches reject, so it breaks the download instead of closing the dialog.
void FrmBars2::reject() {
    cmdCancel_Click();
}

void FrmBars2::updateLblProgress(int percent) {
    const QString text = ProgressFill::percentText(percent);
    // The label is set only when its text changes, but a repaint is requested each time.
    if (LblDataprogress->text() != text)
        LblDataprogress->setText(text);
    m_throttle->request(LblDataprogress);
}

void FrmBars2::fillBar(PictureBox *bar, double share) {
    ProgressFill::fillBar(bar, share);
    m_throttle->request(bar);
}

void FrmBars2::lCommunication_sendCommand(int commandSent, int id) {
    // Only the channel-samples command resets the Memory bar, so it restarts from 0 for each
    // channel's answer.
    if (commandSent != CommandFrames::opGetChannelSamples)
        return;
    m_dataFill = 0;
    fillBar(graData, 0);
    updateLblProgress(0);
}

void FrmBars2::lCommunication_progressOfReception(int byteReceived, int byteExpected) {
    // A non-positive expected size would divide by zero, so it is ignored.
    if (byteExpected <= 0)
        return;
    const double share = std::min(1.0, static_cast<double>(byteReceived) / byteExpected);
    // Computed in 64 bits so byteReceived × 100 cannot overflow: 30,000,000 bytes × 100 exceeds an
    // int. For 512 of 2048 bytes the share is 0.25 and the label reads 25 %.
    updateLblProgress(static_cast<int>(static_cast<int64_t>(byteReceived) * 100 / byteExpected));
    // Redraws the bar only when the share has changed.
    if (share != m_dataFill) {
        m_dataFill = share;
        fillBar(graData, share);
    }
}

void FrmBars2::lCommunication_channelSamplesReceived(int communicationResult, int id, int indexOfChannel,
                                                     int numberOfChannels) {
    // A non-positive channel count is ignored to avoid dividing by zero.
    if (numberOfChannels <= 0)
        return;
    // Index 3 of 8 channels gives a ratio of 0.375 and, by integer division 300 / 8, a label of 37
    // %.
    const double ratio = static_cast<double>(indexOfChannel) / numberOfChannels;
    m_boardFill = ratio;
    fillBar(graBoard, ratio);
    const QString text = ProgressFill::percentText(static_cast<int>(indexOfChannel * 100 / numberOfChannels));
    if (LblBoardprogress->text() != text)
        LblBoardprogress->setText(text);
    m_throttle->request(LblBoardprogress);
}
