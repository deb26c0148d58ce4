#pragma once
// The non-modal acquisition monitor: it follows the link while a caller drives
// the instrument, lists what happens (newest first), marks each module's answers
// good or failed, shows the recording and download progress and counts down the
// recording and series times. Break sets the caller's break flag. The caller
// ends with dealloc and autoClose; the window then closes itself.
//
// Closing it from its title bar only hides it: the caller may still talk to it.

#include "AcquisitionWindows.h"
#include "ClassGrid.h"
#include "ClassString.h"
#include "FlexGrid.h"

#include <QColor>
#include <QDialog>
#include <QTimer>
#include <optional>
#include <vector>

class PictureBox;
class QLabel;
class QProgressBar;
class QPushButton;
class RepaintThrottle;

class FrmAcquisitionReport : public QDialog, public AcquisitionMonitor {
    Q_OBJECT
public:
    static constexpr int kCells = 64; // module IDs 1 to 64

    explicit FrmAcquisitionReport(QWidget *parent = nullptr);
    ~FrmAcquisitionReport() override;

    void initialize(int language, ClassCommunication *communication, ClassEvents *events, double samplingLen,
                    const std::vector<double> *recordingTimes, int16_t indexOfAcquisition) override;
    void showNonModal() override;
    void showMessage(const QString &message, bool doSelfHide) override;
    void dealloc() override;
    void autoClose() override;

    // What the cell of a module ID shows; the events listed, newest first.
    QString cellText(int id) const;
    QColor cellColor(int id) const;
    QStringList eventLines() const;
    double samplingLen() const { return m_samplingLen; }
    double remainingTotalTime() const { return m_remainingTotal; }
    bool shotFlag() const { return m_shotFlag; }

    QLabel *lblLastEvent;
    FlexGrid *grdId;
    QLabel *Label6;
    QLabel *Label7;
    QProgressBar *prbTotalTime;
    QLabel *Label1;
    QProgressBar *ProgressBar;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label5;
    PictureBox *graBoard;
    QLabel *LblBoardprogress;
    QLabel *Label4;
    PictureBox *graData;
    QLabel *LblDataprogress;
    FlexGrid *grdEvents;
    QPushButton *cmdBreak;
    QTimer tmrSampling;
    QTimer Timer1;
    QTimer tmrClose;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdBreak_Click();
    void tmrSampling_Timer();
    void Timer1_Timer();
    void tmrClose_Timer();
    void lCommunication_beginNewSeries();
    void lCommunication_channelVersionChanged(int communicationResult, int id, const QString &answer);
    void lCommunication_channelHealthChanged(int communicationResult, int id, const QString &answer,
                                             const QString &internalVoltage);
    void lCommunication_channelGainSet(int communicationResult, int id);
    void lCommunication_channelSamplesReceived(int communicationResult, int id, int indexOfChannel,
                                               int numberOfChannels);
    void lCommunication_progressOfReception(int byteReceived, int byteExpected);
    void lCommunication_doShot(int communicationResult, const QString &answer);
    void lCommunication_masterVersionChanged(int communicationResult, const QString &answer);
    void lCommunication_sendCommand(int commandSent, int id);

private:
    void Form_Load();
    void lShowMessage(const QString &text, bool doSelfHide);
    void updateGrid(int cellIndex, const QString &cellString, const QColor &cellColor);
    void updateAnswerCell(int communicationResult, int id);
    void showSamplingTimeLeft();
    void updateLblProgress(int value);
    void fillBar(PictureBox *bar, double share);
    const std::vector<double> *times() const { return m_recordingTimes ? &*m_recordingTimes : nullptr; }

    ClassCommunication *lCommunication = nullptr;
    ClassEvents *m_events = nullptr;
    ClassString m_string;
    double m_samplingLen = 0;
    std::optional<std::vector<double>> m_recordingTimes;
    int16_t m_indexOfAcquisition = 0;
    double m_remainingTotal = 0;
    bool m_shotFlag = false;
    bool m_loaded = false;
    ClassGrid m_gridId;
    ClassGrid m_gridEvents;
    RepaintThrottle *m_throttle;
};
