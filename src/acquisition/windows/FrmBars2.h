#pragma once
// The small modal window in which the download runs: a bar of the channels
// downloaded ("Digitizer") and a bar of the current channel's answer received
// ("Memory"), each with its percentage, and Cancel. It closes itself as soon as
// the download returns, whatever its result.

#include "ClassCommunicationError.h"
#include "ClassString.h"
#include "StepDialog.h"

class ClassCommunication;
class ClassConfiguration;
class ClassEvents;
class ClassFileOrvano;
class ClassSystem;
class PictureBox;
class QLabel;
class QPushButton;
class RepaintThrottle;

class FrmBars2 : public StepDialog {
    Q_OBJECT
public:
    explicit FrmBars2(QWidget *parent = nullptr);
    ~FrmBars2() override;

    void initializeForDownload(ClassSystem *system, ClassConfiguration *configuration,
                               ClassCommunication *communication, const QString &folder, int language,
                               ClassFileOrvano *fileOrvanoResulting, ClassEvents *events);
    // Replace the link whose events the window follows, and the flags object.
    void setCommunication(ClassCommunication *communication);
    void setEvents(ClassEvents *events) { m_events = events; }
    int32_t resultAcquisition() const { return m_resultAcquisition; }
    CommunicationErrorList communicationErrors() const { return m_communicationErrors; }

    // The share of each bar's width that is filled, 0 to 1.
    double boardFill() const { return m_boardFill; }
    double dataFill() const { return m_dataFill; }

    QLabel *Label3;
    PictureBox *graBoard;
    QLabel *LblBoardprogress;
    QLabel *Label4;
    PictureBox *graData;
    QLabel *LblDataprogress;
    QPushButton *cmdCancel;

public slots:
    void reject() override;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void closeBox() override {}
    void unsubscribe() override;

private slots:
    void cmdCancel_Click();
    void lCommunication_sendCommand(int commandSent, int id);
    void lCommunication_progressOfReception(int byteReceived, int byteExpected);
    void lCommunication_channelSamplesReceived(int communicationResult, int id, int indexOfChannel,
                                               int numberOfChannels);

private:
    void SetLingua();
    void updateLblProgress(int percent);
    void fillBar(PictureBox *bar, double share);

    ClassSystem *m_system = nullptr;
    ClassConfiguration *m_configuration = nullptr;
    ClassCommunication *lCommunication = nullptr;
    QString m_folder;
    ClassString m_string;
    ClassFileOrvano *m_fileOrvanoResulting = nullptr;
    ClassEvents *m_events = nullptr;
    int m_pendingStep = 0;
    int32_t m_resultAcquisition = 0;
    CommunicationErrorList m_communicationErrors;
    double m_boardFill = 0;
    double m_dataFill = 0;
    RepaintThrottle *m_throttle;
};
