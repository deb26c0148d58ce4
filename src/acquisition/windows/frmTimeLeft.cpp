/*
 * Runs the triggering step in this modal window and counts down the sampling time.
 * initializeForTriggering drops any earlier link, stores the objects and the sampling length,
 * subscribes to the command and shot signals and arms step 5. On first show Form_Load hides the
 * countdown and sizes the bar, and Form_Activate runs ModuleAcquisition::triggering. The commands
 * sent during that call update the operation label, start or stop the trigger sound and start the
 * half-second timer; the shot, seen as the PC's shot command or a good shot answer, records the
 * monotonic time the seconds left are counted from. After a failed result the window waits for its
 * button before unloading.
 */
#include "frmTimeLeft.h"

#include "AcquisitionCountdown.h"
#include "AcquisitionSettings.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "Clock.h"
#include "CommandFrames.h"
#include "ModuleAcquisition.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "RepaintThrottle.h"
#include "SoundPlayer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Object name given to every ModuleError::Trace in this window.
const QString kObject = QStringLiteral("Form - FrmTimeLeft");

} // namespace

frmTimeLeft::frmTimeLeft(QWidget *parent) : StepDialog(parent), m_throttle(new RepaintThrottle(this)) {
    setWindowTitle(QStringLiteral("Sampling time left"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Twips divided by 15 pixels: 6735 × 1830 gives 449 × 122 pixels.
    setFixedSize(6735 / 15, 1830 / 15);
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(8.25);
    setFont(f);

    LblOperation = new QLabel(this);
    LblOperation->setObjectName(QStringLiteral("LblOperation"));
    LblOperation->setGeometry(ModuleControls::twipsRect(120, 120, 6495, 255));
    LblOperation->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("Time left"), this);
    Label1->setGeometry(ModuleControls::twipsRect(120, 600, 1200, 240));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(ModuleControls::twipsRect(1440, 600, 3210, 240));
    // The seconds are shown by Label2, not by the bar.
    ProgressBar->setTextVisible(false);
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(ModuleControls::twipsRect(4770, 600, 600, 240));
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("second(s)"), this);
    Label3->setGeometry(ModuleControls::twipsRect(5490, 600, 1125, 240));
    cmdCancel = new QPushButton(QStringLiteral("Break"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(ModuleControls::twipsRect(5160, 1080, 1455, 495));
    // Without this, Enter could press the button and raise the close flag.
    cmdCancel->setAutoDefault(false);
    // Each tick counts half a second off; a coarse timer may fire up to 5 % early.
    tmrSampling.setTimerType(Qt::PreciseTimer);
    tmrSampling.setInterval(500);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTimeLeft::cmdCancel_Click);
    connect(&tmrSampling, &QTimer::timeout, this, &frmTimeLeft::tmrSampling_Timer);
}

frmTimeLeft::~frmTimeLeft() {
    unsubscribe();
}

void frmTimeLeft::initializeForTriggering(ClassSystem *system, ClassConfiguration *configuration,
                                          ClassCommunication *communication, int language,
                                          ClassEvents *events) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeForTriggering"));
    // Disconnects the previous link first; connecting again without it would call each slot twice
    // per signal.
    unsubscribe();
    m_system = system;
    m_configuration = configuration;
    lCommunication = communication;
    m_string.setLingua(language);
    m_events = events;
    // Without a configuration the sampling length is 0.
    m_samplingLen = configuration ? configuration->samplingLen() : 0;
    if (communication) {
        connect(communication, &ClassCommunication::sendCommand, this,
                &frmTimeLeft::lCommunication_sendCommand);
        connect(communication, &ClassCommunication::doShot, this, &frmTimeLeft::lCommunication_doShot);
    }
    // Step 5 arms Form_Activate; a window shown without this call runs no step.
    m_pendingStep = 5;
}

void frmTimeLeft::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // The countdown stays hidden until the sampling wait begins or the shot is seen.
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(ProgressBar),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3)})
        w->hide();
    // Reset so the first wait-for-shot command of this show starts the wave file.
    m_soundStarted = false;
    SetLingua();
    ProgressBar->setMinimum(0);
    ProgressBar->setMaximum(AcquisitionCountdown::progressMaximum(m_samplingLen));
    // Starts at the whole seconds of the sampling length; showSamplingTimeLeft clamps the bar into
    // its range.
    showSamplingTimeLeft(AcquisitionCountdown::wholeSeconds(m_samplingLen));
}

void frmTimeLeft::SetLingua() {
    // The captions stay English unless the language is 1.
    if (m_string.lingua() != 1)
        return;
    setWindowTitle(QStringLiteral("Tempo di campionamento rimanente"));
    m_string.setCaption(cmdCancel, QStringLiteral("Annulla"));
    m_string.setCaption(Label1, QStringLiteral("Tempo rimanente"));
    m_string.setCaption(Label3, QStringLiteral("secondo(i)"));
}

void frmTimeLeft::Form_Activate() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Activate"));
    if (m_pendingStep != 5)
        return;
    // Cleared first so the step runs at most once per initialisation.
    m_pendingStep = 0;
    // Without its objects the window has no step to run, and shows what it is told.
    if (!m_system || !m_configuration || !lCommunication || !m_events)
        return;
    // While set, closeBox ignores the title-bar close box.
    m_stepRunning = true;
    m_resultAcquisition =
        ModuleAcquisition::triggering(*m_system, *lCommunication, *m_configuration, *m_events);
    m_stepRunning = false;
    // Paints the label and bar state that the throttle may still be holding back.
    m_throttle->flush();
    // Any result other than resultOk keeps the window open until the close flag is raised; only a
    // communication error adds Error to the label and turns the button into Exit.
    if (m_resultAcquisition != ModuleAcquisition::resultOk) {
        if (m_resultAcquisition == ModuleAcquisition::resultCommunicationError) {
            LblOperation->setText(LblOperation->text() +
                                  m_string.seleziona(QStringLiteral(" Error"), QStringLiteral(" Errore")));
            cmdCancel->setText(m_string.seleziona(QStringLiteral("Exit"), QStringLiteral("Esci")));
        }
        m_waitingForClose = true;
        waitForClose(m_events);
        m_waitingForClose = false;
    }
    // Stopped before unloading so the countdown no longer ticks on a closed window.
    tmrSampling.stop();
    unload();
}

void frmTimeLeft::cmdCancel_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdCancel_Click"));
    // Raises the close flag on the events object; the wait after a failed step checks it through
    // formClose.
    if (m_events)
        m_events->closed();
}

void frmTimeLeft::reject() {
    // Escape acts like the button instead of closing the dialog.
    cmdCancel_Click();
}

void frmTimeLeft::closeBox() {
    // Refused while the step runs; afterwards it is the Exit button.
    if (!m_stepRunning)
        cmdCancel_Click();
}

void frmTimeLeft::unsubscribe() {
    if (lCommunication)
        disconnect(lCommunication, nullptr, this, nullptr);
    lCommunication = nullptr;
    // All object pointers are cleared too, so a later Form_Activate without a new initialisation
    // runs no step.
    m_events = nullptr;
    m_system = nullptr;
    m_configuration = nullptr;
}

void frmTimeLeft::showTimeLeftDisplay(bool barOnly) {
    ProgressBar->show();
    // Before the shot only the bar is shown; the seconds and their labels appear once the shot is
    // seen.
    if (barOnly)
        return;
    Label1->show();
    Label2->show();
    Label3->show();
}

void frmTimeLeft::showSamplingTimeLeft(int seconds) {
    // The bar is clamped but the label shows the raw seconds: with a maximum of 10, 12 seconds
    // gives a full bar and 12.
    ProgressBar->setValue(std::clamp(seconds, ProgressBar->minimum(), ProgressBar->maximum()));
    m_throttle->request(ProgressBar);
    const QString text = QString::number(seconds);
    // The bar is requested on every tick, the label only when its text changes.
    if (Label2->text() != text) {
        Label2->setText(text);
        m_throttle->request(Label2);
    }
}

void frmTimeLeft::updateLabelOperation(const QString &text) {
    if (LblOperation->text() == text)
        return;
    LblOperation->setText(text);
    m_throttle->request(LblOperation);
}

void frmTimeLeft::playSoundForTrigger(int kindOfSound, const QString &waveFile, bool started) {
    // Kind 1 is played on each wait-for-shot command; kind 2 plays the wave file only on the first
    // one of this show.
    if (kindOfSound == 1)
        playPcSound(1, QString());
    else if (kindOfSound == 2 && !started)
        playPcSound(2, waveFile);
}

void frmTimeLeft::stopSoundForTrigger(int kindOfSound) {
    // Only kind 2 has anything to stop; it is passed an empty file name.
    if (kindOfSound == 2)
        playPcSound(2, QString());
}

void frmTimeLeft::tmrSampling_Timer() {
    int seconds = 0;
    // After the shot the seconds come from the shot time.
    if (m_shotSeen) {
        seconds = AcquisitionCountdown::calcSamplingTimeLeft(m_samplingLen, m_shotTime, Clock::monotonic());
    } else {
        const int value = ProgressBar->value();
        // Before the shot there is no start time, so the bar steps down by one per tick and wraps
        // to its maximum after 0: with a maximum of 3 it shows 2, 1, 0, 3.
        seconds = value > 0 ? value - 1 : ProgressBar->maximum();
    }
    showSamplingTimeLeft(seconds);
}

void frmTimeLeft::lCommunication_sendCommand(int commandSent, int id) {
    // Other commands, and the module ID, are ignored.
    switch (commandSent) {
    case CommandFrames::opPretrigger:
        updateLabelOperation(
            m_string.seleziona(QStringLiteral("Channels armed"), QStringLiteral("Canali armati")));
        break;
    case CommandFrames::opReset:
        stopSoundForTrigger(AcquisitionSettings::soundOfThePc());
        break;
    case CommandFrames::opShotFromPC:
        updateLabelOperation(m_string.seleziona(QStringLiteral("Shot!"), QStringLiteral("Battuta!")));
        // The PC's shot counts from the moment the command is sent.
        m_shotTime = Clock::monotonic();
        showTimeLeftDisplay(false);
        m_shotSeen = true;
        break;
    case CommandFrames::opDoesShot:
        updateLabelOperation(m_string.seleziona(QStringLiteral("I am waiting the shot..."),
                                                QStringLiteral("Sto aspettando la battuta...")));
        playSoundForTrigger(AcquisitionSettings::soundOfThePc(), AcquisitionSettings::audioFile(),
                            m_soundStarted);
        m_soundStarted = true;
        break;
    case CommandFrames::opIsEndedSampling:
        if (m_shotSeen)
            updateLabelOperation(
                m_string.seleziona(QStringLiteral("I am waiting the end of the sampling..."),
                                   QStringLiteral("Sto aspettando la fine del campionamento...")));
        else
            updateLabelOperation(
                m_string.seleziona(QStringLiteral("I am waiting the shot and the sampling..."),
                                   QStringLiteral("Sto aspettando la battuta e il campionamento...")));
        // Started once; later sampling checks leave the running timer alone.
        if (!tmrSampling.isActive())
            tmrSampling.start();
        if (!m_shotSeen)
            showTimeLeftDisplay(true);
        break;
    default:
        break;
    }
}

void frmTimeLeft::lCommunication_doShot(int communicationResult, const QString &answer) {
    // A good answer takes the shot time; a bad shot answer only stops the sound; other results
    // change nothing.
    if (communicationResult == ClassCommunication::resultOk) {
        m_shotTime = Clock::monotonic();
        stopSoundForTrigger(AcquisitionSettings::soundOfThePc());
        showTimeLeftDisplay(false);
        m_shotSeen = true;
    } else if (communicationResult == ClassCommunication::resultBadShotAnswer) {
        stopSoundForTrigger(AcquisitionSettings::soundOfThePc());
    }
}
