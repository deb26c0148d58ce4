/*
 * A dialog that runs one instrument step and shows its progress on a grid of 255 cells, one per
 * channel ID, plus a line for the current operation and the series counters. initializeForSampling
 * or initializeForDownload stores the borrowed objects, connects the link's signals and sets a
 * pending step. Form_Load draws the grid, and Form_Activate runs the pending step once: sampling
 * directly, or the download inside a modal FrmBars2. While the step runs, the link's signals write
 * each channel's result into its cell through a repaint throttle. On a non-zero result the window
 * waits for Exit, then unloads, and unsubscribe cuts the signals and forgets the objects.
 */
#include "FormCommunication.h"

#include "AcquisitionSettings.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "CommandFrames.h"
#include "FrmBars2.h"
#include "ModuleAcquisition.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "RepaintThrottle.h"
#include "SoundPlayer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Name under which every trace of this window is opened.
const QString kObject = QStringLiteral("Form - FormCommunication");
// Cell background of an enabled channel, and also the colour of the grid's lines.
const QColor kWhite(255, 255, 255);
// Cell background of an ID that the configuration lacks or has disabled.
const QColor kGrey(128, 128, 128);

// Font of the labels and buttons: the family that PictureBox::mapFontFamily gives for the name, at
// 8.25 points.
QFont sansSerif() {
    QFont f(PictureBox::mapFontFamily(QStringLiteral("Microsoft Sans Serif")));
    f.setPointSizeF(8.25);
    return f;
}

} // namespace

// The constructor only builds the controls. The objects arrive later through initialize, and until
// then the handlers that need them do nothing.
FormCommunication::FormCommunication(QWidget *parent)
    : StepDialog(parent), m_throttle(new RepaintThrottle(this)) {
    setWindowTitle(QStringLiteral("Modules Comms"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window and the grid use the same measures as the twipsRect arguments, divided by 15 here
    // by hand.
    setFixedSize(8775 / 15, 7410 / 15);
    QFont courier(PictureBox::mapFontFamily(QStringLiteral("Courier New")));
    courier.setPointSizeF(8.25);
    setFont(courier);
    const QFont controls = sansSerif();

    LblOperation = new QLabel(this);
    LblOperation->setObjectName(QStringLiteral("LblOperation"));
    LblOperation->setGeometry(ModuleControls::twipsRect(105, 60, 8565, 255));
    LblOperation->setAlignment(Qt::AlignCenter);
    QFont bold = controls;
    bold.setBold(true);
    LblOperation->setFont(bold);
    pctGrid = new PictureBox(this);
    pctGrid->setObjectName(QStringLiteral("pctGrid"));
    pctGrid->move(105 / 15, 375 / 15);
    pctGrid->setPixelSize(8565 / 15, 6135 / 15);
    pctGrid->setFont(courier);
    lblRegistrazioniDaFare = new QLabel(this);
    lblRegistrazioniDaFare->setObjectName(QStringLiteral("lblRegistrazioniDaFare"));
    lblRegistrazioniDaFare->setGeometry(ModuleControls::twipsRect(105, 6600, 3000, 255));
    lblRegistrazioniFatte = new QLabel(this);
    lblRegistrazioniFatte->setObjectName(QStringLiteral("lblRegistrazioniFatte"));
    lblRegistrazioniFatte->setGeometry(ModuleControls::twipsRect(105, 6900, 3000, 255));
    for (QLabel *l : {lblRegistrazioniDaFare, lblRegistrazioniFatte}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(controls);
    }
    cmdCancel = new QPushButton(QStringLiteral("Break"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(ModuleControls::twipsRect(3600, 6600, 1815, 495));
    cmdEsci = new QPushButton(QStringLiteral("Exit"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setGeometry(ModuleControls::twipsRect(6855, 6600, 1815, 495));
    for (QPushButton *b : {cmdCancel, cmdEsci}) {
        b->setFont(controls);
        b->setAutoDefault(false);
    }
    // Exit stays off until a break or a failed step calls setCommandEnabled.
    cmdEsci->setEnabled(false);

    connect(cmdCancel, &QPushButton::clicked, this, &FormCommunication::cmdCancel_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &FormCommunication::cmdEsci_Click);
}

// Disconnects from the link before the window goes, so that no signal reaches it afterwards.
FormCommunication::~FormCommunication() {
    unsubscribe();
}

void FormCommunication::initialize(ClassSystem *system, ClassConfiguration *configuration,
                                   ClassCommunication *communication, const QString &folder, int language,
                                   ClassFileOrvano *fileOrvanoResulting, ClassEvents *events,
                                   int16_t recordingsToDo, int16_t recordingsDone) {
    // Unsubscribing first drops the previous link's connections. Without it, a second initialize
    // would connect every signal twice.
    unsubscribe();
    m_system = system;
    m_configuration = configuration;
    lCommunication = communication;
    m_folder = folder;
    m_string.setLingua(language);
    m_fileOrvanoResulting = fileOrvanoResulting;
    m_events = events;
    m_recordingsToDo = recordingsToDo;
    m_recordingsDone = recordingsDone;
    // With no link, nothing is connected, so no signal prints a cell.
    if (communication) {
        connect(communication, &ClassCommunication::sendCommand, this,
                &FormCommunication::lCommunication_sendCommand);
        connect(communication, &ClassCommunication::channelHealthChanged, this,
                &FormCommunication::lCommunication_channelHealthChanged);
        connect(communication, &ClassCommunication::channelGainSet, this,
                &FormCommunication::lCommunication_channelGainSet);
        connect(communication, &ClassCommunication::channelSamplesReceived, this,
                &FormCommunication::lCommunication_channelSamplesReceived);
    }
}

void FormCommunication::initializeForSampling(ClassSystem *system, ClassConfiguration *configuration,
                                              ClassCommunication *communication, const QString &folder,
                                              int language, ClassFileOrvano *fileOrvanoResulting,
                                              ClassEvents *events, int16_t recordingsToDo,
                                              int16_t recordingsDone, bool areBoostersEnabled) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeForSampling"));
    initialize(system, configuration, communication, folder, language, fileOrvanoResulting, events,
               recordingsToDo, recordingsDone);
    m_areBoostersEnabled = areBoostersEnabled;
    // Step 1, sampling, waits for the next activation.
    m_pendingStep = 1;
}

void FormCommunication::initializeForDownload(ClassSystem *system, ClassConfiguration *configuration,
                                              ClassCommunication *communication, const QString &folder,
                                              int language, ClassFileOrvano *fileOrvanoResulting,
                                              ClassEvents *events, int16_t recordingsToDo,
                                              int16_t recordingsDone) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeForDownload"));
    initialize(system, configuration, communication, folder, language, fileOrvanoResulting, events,
               recordingsToDo, recordingsDone);
    // Step 2, the download, waits for the next activation.
    m_pendingStep = 2;
}

void FormCommunication::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // Cells are indexed from 0, so ID n is cell n-1. IDs with no configuration channel stay grey,
    // and so does every ID when there is no configuration at all.
    pctGrid->setBackColor(pctGrid->palette().color(QPalette::Window));
    m_grid.initialize(pctGrid, kRows, kColumns);
    m_grid.drawGrid(kWhite);
    SetLanguage();
    for (int id = 1; id <= 255; ++id) {
        const ChannelPtr c = m_configuration ? m_configuration->getChannelById(id) : nullptr;
        m_grid.drawCellBackcolor(c && c->enabling() ? kWhite : kGrey, static_cast<int16_t>(id - 1));
    }
    pctGrid->refresh();
    // A negative count hides its label. With 5 recordings to do and 2 done, the label reads
    // "Recordings to do 3".
    if (m_recordingsToDo >= 0)
        lblRegistrazioniDaFare->setText(m_string.seleziona(QStringLiteral("Recordings to do "),
                                                           QStringLiteral("Registrazioni da fare ")) +
                                        QString::number(m_recordingsToDo - m_recordingsDone));
    else
        lblRegistrazioniDaFare->hide();
    if (m_recordingsDone >= 0)
        lblRegistrazioniFatte->setText(
            m_string.seleziona(QStringLiteral("Recordings done "), QStringLiteral("Registrazioni fatte ")) +
            QString::number(m_recordingsDone));
    else
        lblRegistrazioniFatte->hide();
    cmdEsci->setEnabled(false);
}

void FormCommunication::SetLanguage() {
    // Only language 1 retitles the window here. The button captions are handed to m_string
    // together with their Italian text.
    if (m_string.lingua() == 1)
        setWindowTitle(QStringLiteral("Comunicazione con i moduli"));
    m_string.setCaption(cmdCancel, QStringLiteral("Annulla"));
    m_string.setCaption(cmdEsci, QStringLiteral("Esci"));
}

void FormCommunication::Form_Activate() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Activate"));
    // The pending step is cleared before anything else, so each initialize runs its step on one
    // activation only.
    const int step = m_pendingStep;
    m_pendingStep = 0;
    // Without its objects the window has no step to run, and shows what it is told.
    if (step == 0 || !m_system || !m_configuration || !lCommunication || !m_events)
        return;
    // While m_stepRunning is set, closeBox does not close the window.
    m_stepRunning = true;
    if (step == 1) {
        m_resultAcquisition = ModuleAcquisition::sampling(*m_system, *m_configuration, *lCommunication,
                                                          *m_events, m_areBoostersEnabled);
    } else {
        // The download runs in its own modal window on the same objects. Its error list and result
        // are copied back once showModalWindow returns.
        FrmBars2 bars(this);
        bars.initializeForDownload(m_system, m_configuration, lCommunication, m_folder, m_string.lingua(),
                                   m_fileOrvanoResulting, m_events);
        bars.showModalWindow();
        m_communicationErrors = bars.communicationErrors();
        m_resultAcquisition = bars.resultAcquisition();
    }
    m_stepRunning = false;
    // Pending cell repaints are pushed out before the window waits or unloads.
    m_throttle->flush();
    // After a failed or broken step, the grid stays up with Exit enabled until the events object
    // reports the close. A result of 0 unloads at once.
    if (m_resultAcquisition != ModuleAcquisition::resultOk) {
        setCommandEnabled();
        waitForClose(m_events);
    }
    unload();
}

// After this, Exit is the only enabled button, and reject and closeBox both act as Exit.
void FormCommunication::setCommandEnabled() {
    cmdCancel->setEnabled(false);
    cmdEsci->setEnabled(true);
}

// The break goes to the events object of the running step. The buttons then switch so that Break
// cannot be pressed twice.
void FormCommunication::cmdCancel_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdCancel_Click"));
    if (m_events)
        m_events->broken();
    setCommandEnabled();
}

// Exit only reports the close to the events object; with no events object it does nothing.
void FormCommunication::cmdEsci_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdEsci_Click"));
    if (m_events)
        m_events->closed();
}

// A reject acts as Break while Break is still enabled, and as Exit afterwards.
void FormCommunication::reject() {
    if (cmdCancel->isEnabled()) {
        if (m_events)
            m_events->broken();
    } else {
        cmdEsci_Click();
    }
}

void FormCommunication::closeBox() {
    // While the step runs the window cannot go; afterwards the close box is Exit.
    if (!m_stepRunning)
        cmdEsci_Click();
}

void FormCommunication::unsubscribe() {
    // following records whether a link was attached, so that the sound is stopped only when one
    // was. All four borrowed pointers are cleared either way.
    const bool following = lCommunication != nullptr;
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lCommunication = nullptr;
    m_events = nullptr;
    m_system = nullptr;
    m_configuration = nullptr;
    // Whatever the PC plays for the shot ends with the window.
    if (following && isLoaded())
        playPcSound(2, QString());
}

// Reads the stored text, not the drawing. An ID outside 1 to 255 gives an empty string.
QString FormCommunication::cellText(int id) const {
    return id >= 1 && id <= 255 ? m_cellTexts[static_cast<size_t>(id - 1)] : QString();
}

// The row is the cell index (ID-1) divided by kColumns, and the column is the remainder. An
// out-of-range ID or an unloaded window gives an invalid colour.
QColor FormCommunication::cellColor(int id) const {
    if (id < 1 || id > 255 || !isLoaded())
        return QColor();
    return m_grid.cellColor((id - 1) / kColumns, (id - 1) % kColumns);
}

// The text is stored and drawn at once, but the grid's repaint is only requested, so a burst of
// cells gets painted together.
void FormCommunication::printCell(int id, const QString &text) {
    if (!isLoaded() || id < 1 || id > 255)
        return;
    m_cellTexts[static_cast<size_t>(id - 1)] = text;
    m_grid.printCell(text, static_cast<int16_t>((id - 1) / kColumns),
                     static_cast<int16_t>((id - 1) % kColumns));
    m_throttle->request(pctGrid);
}

// Rewriting only a changed text spares a label update for every command of the same kind.
void FormCommunication::showOperation(const QString &text) {
    if (LblOperation->text() != text)
        LblOperation->setText(text);
}

// Only sound kind 2 is stopped when the reset goes out; other kinds are left alone.
void FormCommunication::stopSoundForTrigger(int kindOfSound) {
    if (kindOfSound == 2)
        playPcSound(2, QString());
}

// A download command clears the channel's cell before its samples arrive, a gain command names the
// operation, and a reset stops the PC's sound. Any change to the operation line is repainted
// through the throttle.
void FormCommunication::lCommunication_sendCommand(int commandSent, int id) {
    if (!isLoaded())
        return;
    if (commandSent == CommandFrames::opGetChannelSamples) {
        showOperation(QStringLiteral("Download"));
        printCell(id, QString());
    } else if (commandSent == CommandFrames::opSetChannelGain) {
        showOperation(m_string.seleziona(QStringLiteral("Set gain"), QStringLiteral("Imposta i guadagni")));
    } else if (commandSent == CommandFrames::opReset) {
        stopSoundForTrigger(AcquisitionSettings::soundOfThePc());
    }
    m_throttle->request(LblOperation);
}

void FormCommunication::lCommunication_channelHealthChanged(int communicationResult, int id,
                                                            const QString &answer,
                                                            const QString &internalVoltage) {
    // A code of 0 shows the reported internal voltage; any other code shows "Err".
    printCell(id, communicationResult == 0 ? internalVoltage : QStringLiteral("Err"));
}

void FormCommunication::lCommunication_channelGainSet(int communicationResult, int id) {
    printCell(id, communicationResult == 0 ? QStringLiteral("Ok") : QStringLiteral("Err"));
}

// Events are processed after each channel, so that clicks, Break among them, are handled during a
// long download.
void FormCommunication::lCommunication_channelSamplesReceived(int communicationResult, int id,
                                                              int indexOfChannel, int numberOfChannels) {
    printCell(id, communicationResult == 0 ? QStringLiteral("Ok") : QStringLiteral("Err"));
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
