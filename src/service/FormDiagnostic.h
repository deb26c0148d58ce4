#pragma once
// The diagnostic test bench: one of four endless tests stresses the link to the
// instrument (open the communication port, ask the head unit's version, ask the
// channel modules' versions, or read the battery every 15 s) and every failure
// counts on a bar of a decade scale. The battery readings are logged to
// "test battery.dat" and plotted against their age.
//
// The tests run in a loop inside the Start handler that lets the window's events
// run between passes, so Stop, Reset, a change of test and closing act while it
// runs.

#include "BatteryLog.h"
#include "ClassString.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ClassCommunication;
class ClassControls;
class ClassSystem;
class PictureBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSerialPort;
class QTcpSocket;
class QTimer;
class QWidget;
class ShapeControl;

class FormDiagnostic : public QDialog {
    Q_OBJECT
public:
    // The tests, as the selection holds them; 1..n is the n-th channel.
    enum Test : int { testBattery = -3, testSerialPort = -2, testHeadUnit = -1, testAllChannels = 0 };
    static constexpr int kMaxCount = 30000;

    explicit FormDiagnostic(QWidget *parent = nullptr);
    ~FormDiagnostic() override;

    // The channels offered to the channel test: their number and their IDs in
    // order. False (with a message) when the two disagree.
    bool initConfiguration(int initNumberOfChannels, const std::vector<int> &initChannelsId);
    // The language, the two controls of the port test, the link and the
    // instrument model, and the port the port test opens ("TCP/IP" or "Com<n>").
    void initialize(int language, QTcpSocket *winsockToUse, QSerialPort *scomToUse,
                    ClassCommunication *communication, ClassSystem *system, const QString &communicationPort);

    int testSelected() const { return m_testSelected; }
    bool isRunning() const { return m_isRunning; }
    int channelCount() const { return m_channelCount; }
    int serialPortErrors(int result) const { return m_serialPortErrors.at(result - 1); }
    int headUnitErrors(int bar) const { return m_headUnitErrors.at(bar); }
    int channelErrors(int channel) const { return m_channelErrors.at(channel - 1); }
    // The full scale of the serial-port, head-unit and channel bars (10 to the exponent).
    int64_t serialPortFullScale() const;
    int64_t headUnitFullScale() const;
    int64_t channelFullScale() const;

    QRadioButton *optTestSerialPort;
    ShapeControl *shpSerialPort;
    QWidget *pctSerialPortResults;
    std::array<QLabel *, 5> lblSerialPortResult{};
    std::array<PictureBox *, 5> pctSerialPortResult{};
    QRadioButton *optTestHeadUnit;
    ShapeControl *shpHeadUnit;
    QWidget *pctHeadUnitResults;
    std::array<QLabel *, 2> lblHeadUnitResult{};
    std::array<PictureBox *, 2> pctHeadUnitResult{};
    QRadioButton *optTestChannels;
    QLabel *Label1;
    QComboBox *cboChooseChannel;
    QWidget *pctResult;
    std::vector<PictureBox *> pctChannel; // 1..n at index 0..n-1
    std::vector<QLabel *> lblChannel;
    QRadioButton *optTestBattery;
    QProgressBar *pbrBattery;
    PictureBox *pctBattery;
    QPushButton *cmdStart;
    QPushButton *cmdStop;
    QPushButton *cmdReset;
    QTimer *tmrBattery;
    QTimer *tmrBatteryProgress;

public slots:
    void cmdStart_Click();
    void CmdStop_Click();
    void cmdReset_Click();
    void optTestBattery_Click();
    void optTestHeadUnit_Click();
    void optTestSerialPort_Click();
    void optTestChannels_Click();
    void cboChooseChannel_Click(int index);
    void tmrBattery_Timer();
    void tmrBatteryProgress_Timer();
    // Closing while the tests run only asks the loop to end and close.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct DecadeScale {
        int exponent = 0;
        int64_t fullScale() const;
        // True when the count fits the scale; otherwise raises it one decade.
        bool fits(int count);
    };

    void Form_Load();
    void Form_Resize();
    void SetLanguage();
    void showTestOption();
    void pollingDiagnostic();
    void addChannelColumns();

    void drawScaledBar(DecadeScale &scale, PictureBox *box, int count, bool vertical,
                       void (FormDiagnostic::*drawGroup)());
    void drawSerialPortResult(int result);
    void drawSerialPortResults();
    void drawHeadUnitResult(int bar);
    void drawHeadUnitResults();
    void drawResult(int channel);
    void drawResults();
    static void drawHorizontalPicture(PictureBox *box, double value, int64_t fullScale);
    static void drawVerticalPicture(PictureBox *box, double value, int64_t fullScale);
    static void drawTheTestedShape(ShapeControl *shape, bool active);
    static void drawTheTestedLabel(QLabel *label, const QColor &foreColor, const QColor &backColor);
    void drawBatteryPicture();

    ClassString m_texts;
    QTcpSocket *m_winsockUnderTest = nullptr;
    QSerialPort *m_scomUnderTest = nullptr;
    ClassCommunication *m_communication = nullptr;
    ClassSystem *m_system = nullptr;
    QString m_communicationPort;
    int m_channelCount = 0;
    std::vector<int> m_channelsId;
    std::vector<int> m_channelErrors;
    std::array<int, 2> m_headUnitErrors{};
    std::array<int, 5> m_serialPortErrors{};
    int m_testSelected = testSerialPort;
    int m_stopRequest = 0;
    bool m_isRunning = false;
    // The log's records that the battery plot can show, kept between redraws.
    BatteryLog::Tail m_batteryLog;
    bool m_loaded = false;
    std::unique_ptr<ClassControls> m_controlsLayout;
    DecadeScale m_serialPortScale;
    DecadeScale m_headUnitScale;
    DecadeScale m_channelScale;
};
