#pragma once
// The modal window in which an acquisition arms the modules, fires or awaits the
// shot and waits for the end of sampling. It says what the instrument is doing,
// plays the PC's sound while the external shot is awaited, and counts down the
// seconds of sampling left once the shot time is known.

#include "AcquisitionWindows.h"
#include "ClassString.h"
#include "StepDialog.h"

#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class RepaintThrottle;

class frmTimeLeft : public StepDialog, public TimeLeftWindow {
    Q_OBJECT
public:
    explicit frmTimeLeft(QWidget *parent = nullptr);
    ~frmTimeLeft() override;

    void initializeForTriggering(ClassSystem *system, ClassConfiguration *configuration,
                                 ClassCommunication *communication, int language,
                                 ClassEvents *events) override;
    void showModal() override { showModalWindow(); }
    int32_t resultAcquisition() const override { return m_resultAcquisition; }

    bool isStepRunning() const { return m_stepRunning; }
    // The step ended without a shot and the window waits for the operator to
    // close it (with Exit after a line error, with Break otherwise).
    bool isWaitingForClose() const { return m_waitingForClose; }
    bool shotSeen() const { return m_shotSeen; }

    QLabel *LblOperation;
    QLabel *Label1;
    QProgressBar *ProgressBar;
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *cmdCancel;
    QTimer tmrSampling;

public slots:
    void reject() override;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void closeBox() override;
    void unsubscribe() override;

private slots:
    void cmdCancel_Click();
    void tmrSampling_Timer();
    void lCommunication_sendCommand(int commandSent, int id);
    void lCommunication_doShot(int communicationResult, const QString &answer);

private:
    void SetLingua();
    void showTimeLeftDisplay(bool barOnly);
    void showSamplingTimeLeft(int seconds);
    void updateLabelOperation(const QString &text);
    static void playSoundForTrigger(int kindOfSound, const QString &waveFile, bool started);
    static void stopSoundForTrigger(int kindOfSound);

    ClassSystem *m_system = nullptr;
    ClassConfiguration *m_configuration = nullptr;
    ClassCommunication *lCommunication = nullptr;
    ClassString m_string;
    ClassEvents *m_events = nullptr;
    int m_pendingStep = 0;
    int32_t m_resultAcquisition = 0;
    bool m_shotSeen = false;
    double m_shotTime = 0;
    bool m_soundStarted = false;
    bool m_stepRunning = false;
    bool m_waitingForClose = false;
    double m_samplingLen = 0;
    RepaintThrottle *m_throttle;
};
