#pragma once
// The modal window in which an acquisition powers on the instrument and asks
// its modules' health and gains (the sampling step), or downloads the channels
// (the download step, run in the download progress window above it). One cell
// per module ID shows each module's answer; a line names the current operation;
// the counters of a series show below. Break stops the step; after a failed or
// broken step the window waits for Exit.

#include "AcquisitionWindows.h"
#include "ClassGridOnPicture.h"
#include "ClassString.h"
#include "StepDialog.h"

#include <QColor>
#include <QString>
#include <array>

class PictureBox;
class QLabel;
class QPushButton;
class RepaintThrottle;

class FormCommunication : public StepDialog, public CommunicationWindow {
    Q_OBJECT
public:
    explicit FormCommunication(QWidget *parent = nullptr);
    ~FormCommunication() override;

    void initializeForSampling(ClassSystem *system, ClassConfiguration *configuration,
                               ClassCommunication *communication, const QString &folder, int language,
                               ClassFileOrvano *fileOrvanoResulting, ClassEvents *events,
                               int16_t recordingsToDo, int16_t recordingsDone,
                               bool areBoostersEnabled) override;
    void initializeForDownload(ClassSystem *system, ClassConfiguration *configuration,
                               ClassCommunication *communication, const QString &folder, int language,
                               ClassFileOrvano *fileOrvanoResulting, ClassEvents *events,
                               int16_t recordingsToDo, int16_t recordingsDone) override;
    void showModal() override { showModalWindow(); }
    int32_t resultAcquisition() const override { return m_resultAcquisition; }
    CommunicationErrorList communicationErrors() const override { return m_communicationErrors; }

    // What the channel cell of a module ID shows.
    QString cellText(int id) const;
    QColor cellColor(int id) const;
    bool isStepRunning() const { return m_stepRunning; }

    QLabel *LblOperation;
    PictureBox *pctGrid;
    QLabel *lblRegistrazioniDaFare;
    QLabel *lblRegistrazioniFatte;
    QPushButton *cmdCancel;
    QPushButton *cmdEsci;

public slots:
    // Esc.
    void reject() override;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void closeBox() override;
    void unsubscribe() override;

private slots:
    void cmdCancel_Click();
    void cmdEsci_Click();
    void lCommunication_sendCommand(int commandSent, int id);
    void lCommunication_channelHealthChanged(int communicationResult, int id, const QString &answer,
                                             const QString &internalVoltage);
    void lCommunication_channelGainSet(int communicationResult, int id);
    void lCommunication_channelSamplesReceived(int communicationResult, int id, int indexOfChannel,
                                               int numberOfChannels);

private:
    void initialize(ClassSystem *system, ClassConfiguration *configuration, ClassCommunication *communication,
                    const QString &folder, int language, ClassFileOrvano *fileOrvanoResulting,
                    ClassEvents *events, int16_t recordingsToDo, int16_t recordingsDone);
    void SetLanguage();
    void setCommandEnabled();
    void printCell(int id, const QString &text);
    void showOperation(const QString &text);
    static void stopSoundForTrigger(int kindOfSound);

    static constexpr int kRows = 26;
    static constexpr int kColumns = 10;

    ClassSystem *m_system = nullptr;
    ClassConfiguration *m_configuration = nullptr;
    ClassCommunication *lCommunication = nullptr;
    QString m_folder;
    ClassString m_string;
    ClassFileOrvano *m_fileOrvanoResulting = nullptr;
    ClassEvents *m_events = nullptr;
    int16_t m_recordingsToDo = -1;
    int16_t m_recordingsDone = -1;
    bool m_areBoostersEnabled = false;
    int m_pendingStep = 0;
    int32_t m_resultAcquisition = 0;
    CommunicationErrorList m_communicationErrors;
    ClassGridOnPicture m_grid;
    std::array<QString, kRows * kColumns> m_cellTexts;
    bool m_stepRunning = false;
    RepaintThrottle *m_throttle;
};
