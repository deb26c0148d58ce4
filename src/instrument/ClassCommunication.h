#pragma once
// The single instrument link: the wire protocol to the head unit, its boosters and
// the channel modules over a serial port (QSerialPort) or TCP/IP (QTcpSocket).
// One public operation per instrument command; each returns a result code
// (0 = success) and keeps it in lastResult(). Answers are byte texts: one
// character (code 0..255) per byte.
//
// The link is never re-entered: its waits let pending events run, and an
// operation started from such an event while another exchange waits is refused
// at once with resultBusy, so two exchanges never interleave on the wire.
//
// An answer counts only when it answers the command just sent: waiting input is
// discarded before every send; after a time-out or a bad answer the next send
// first waits for the line to stay quiet a moment (a late answer must not pass
// for the next command's); and the bytes an answer's layout fixes (version texts,
// acknowledgements) are checked. Time-outs run on the monotonic clock.

#include "CommandFrames.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QSerialPort>
#include <QTcpSocket>

class ClassCommunication : public QObject {
    Q_OBJECT
public:
    enum PortType : int32_t { portTcpIp = 1, portSerial = 2 };

    enum Result : int32_t {
        resultOk = 0,
        resultCannotOpen = 1,   // TCP/IP not connected within 1 s, serial port still closed
        resultPortNotFound = 2, // the serial port does not exist
        resultPortInUse = 3,    // the serial port is in use or access is denied
        resultPortFailed = 4,   // the serial device disappeared or a read/write failed
        resultTimeout = 5,      // no byte for longer than the time-out; compressed over TCP/IP
        resultNoControl = 6,    // no control for the port type, or no port type; bad noise length
        resultMasterNotAcknowledged = 7,
        resultBoosterNotAcknowledged = 8,
        resultPartialDownload = 9,
        resultGainNotAcknowledged = 10,
        resultBadShotAnswer = 11,
        resultBadNoiseAnswer = 13,
        resultShotAwaited = 14,
        resultBoosterIdNotAcknowledged = 15,
        resultChannelIdNotAcknowledged = 16,
        resultBaudrateNotAcknowledged = 17,
        resultHeaderMismatch = 18,
        resultBadRemotePort = 20,
        resultBusy = 21, // another exchange is waiting for its answer; nothing was sent
    };

    explicit ClassCommunication(QObject *parent = nullptr);
    ~ClassCommunication() override;

    // Settings; the next operation applies them.
    QString winsockRemotePort() const { return m_remotePort; }
    void setWinsockRemotePort(const QString &port) { m_remotePort = port; }
    QString winsockRemoteHost() const { return m_remoteHost; }
    void setWinsockRemoteHost(const QString &host) { m_remoteHost = host; }
    int32_t communicationPortType() const { return m_portType; }
    void setCommunicationPortType(int32_t type) { m_portType = type; }
    int16_t serialPortNumber() const { return m_serialPortNumber; }
    void setSerialPortNumber(int16_t number) { m_serialPortNumber = number; }
    // 1 = 230400 baud, anything else 115200.
    int32_t serialBaudrate() const { return m_baudrateChoice; }
    void setSerialBaudrate(int32_t choice) { m_baudrateChoice = choice; }

    // The controls belong to the main window; the link only uses them.
    void setControlForEthernet(QTcpSocket *socket);
    QTcpSocket *controlForEthernet() const { return m_socket; }
    void setControlForSerial(QSerialPort *port);
    QSerialPort *controlForSerial() const { return m_serial; }

    // Results of the last download.
    int32_t downloadNumberOfSamples() const { return m_downloadNumberOfSamples; }
    int32_t downloadSps() const { return m_downloadSps; }
    int32_t downloadLen() const { return m_downloadLen; }

    QString version() const { return QStringLiteral("01.00"); }
    int32_t lastResult() const { return m_lastResult; }
    // True while an exchange waits for its answer (timers skip their turn).
    bool isBusy() const { return m_busy; }

    void setWinsockDefaultParameters(bool doSetRemoteHost, bool doSetRemotePort);
    static QString defaultRemoteHost();
    static QString defaultRemotePort() { return QStringLiteral("10001"); }
    // Closes the connection and gives the control the current host and port.
    int32_t testWinsockControl();

    // The serial device of port number N ("Com" + N): the N-th path of
    // ORVANO_SERIAL_PORTS (":"-separated) when set, else the N-th of the system's
    // serial ports in natural order; empty when there is none. The link calls it
    // only when it opens the port, and the system's ports are listed at most once
    // a second.
    static QString serialDeviceForPort(int portNumber);
    // Device paths in natural order: ttyS2 before ttyS10, ttyUSB0 before ttyUSB1.
    static QStringList naturalOrder(QStringList devices);
    // Replaces the listing of the system's serial ports (device paths, any order);
    // an empty function restores the system's own.
    static void setSerialPortLister(std::function<QStringList()> lister);

    // Instrument operations.
    int32_t getMasterVersion(QString &answer);
    int32_t getBoosterVersion(int indexBooster, QString &answer);
    int32_t getChannelVersion(int indexChannel, QString &answer, bool &isBeginningOfSeries);
    int32_t calibrateChannelsOffset();
    int32_t poweronMaster(int masterVersionValue);
    int32_t poweronBooster(int idBooster);
    int32_t setBaudrate();
    int32_t getMasterHealth(int masterVersionValue, bool buzzer, QString &answer, QString &internalVoltage,
                            QString &temperature);
    int32_t setBoosterId(int newId, QString &answer);
    int32_t setChannelId(int id, QString &answer);
    int32_t changeChannelId(int idToChange, int newId, QString &answer);
    int32_t getBoosterHealth(int id, QString &answer, QString &temperature, QString &voltage);
    int32_t getChannelHealth(int indexChannel, QString &answer, QString &voltage, bool &isBeginningOfSeries);
    int32_t setChannelGain(int channelid, int gain1, int gain2, bool &isBeginningOfSeries);
    int32_t getNoiseLevel(int channelid, int answerLen, int32_t &answer);
    int32_t setRecordingDelay(int32_t sps, const QString &delay);
    int32_t pretrigger(int32_t sps, int32_t numberOfSamples);
    int32_t shotFromPC();
    int32_t doesShot();
    int32_t isEndedSampling(int channelid);
    // Downloads one channel into answer[1..numberOfSamples] (index 0 stays 0).
    // bytesForSample: 2, 3, or 1 with compressed; baudrate: the 230400-baud flag.
    int32_t getChannelSamples(int indexOfChannel, int numberOfChannels, int channelid, int bytesForSample,
                              bool compressed, int32_t numberOfSamples, int32_t baudrate,
                              std::vector<int32_t> &answer, int32_t sps, bool &isBeginningOfSeries);
    int32_t reset();
    int32_t poweroffBoosters();
    int32_t poweroffMaster();

signals:
    void masterHealthChanged(int communicationResult, const QString &answer, const QString &internalVoltage,
                             const QString &temperature);
    void masterVersionChanged(int communicationResult, const QString &answer);
    void boosterHealthChanged(int communicationResult, int id, const QString &answer,
                              const QString &temperature, const QString &voltage);
    void boosterVersionChanged(int communicationResult, int id, const QString &answer);
    void channelNoiseLevelChanged(int communicationResult, int id, int answer);
    void channelVersionChanged(int communicationResult, int id, const QString &answer);
    void progressOfReception(int byteReceived, int byteExpected);
    void channelGainSet(int communicationResult, int id);
    void channelHealthChanged(int communicationResult, int id, const QString &answer,
                              const QString &internalVoltage);
    void sendCommand(int commandSent, int id);
    void channelSamplesReceived(int communicationResult, int id, int indexOfChannel, int numberOfChannels);
    void doShot(int communicationResult, const QString &answer);
    void beginNewSeries();
    // The connection dropped (socket closed by the peer, serial device gone)
    // while an exchange waited; the next operation opens it again.
    void connectionLost();

private:
    class Exchange;
    friend class Exchange;

    int32_t checkSetup();
    int32_t openCommunicationPort();
    int32_t openTcpIp();
    int32_t openSerial();
    bool serialPortTest() const;
    int32_t prepare();
    int32_t sendCommandFrame(const QByteArray &frame);
    int32_t waitAnswer(int32_t expectedLength, float timeout, bool keepPartial, QByteArray &answer);
    int32_t waitCompressedAnswer(int32_t expected, float timeout, QByteArray &answer, int32_t &received);
    int32_t transact(const CommandFrames::Command &command, QByteArray &answer);
    int32_t sendCommandDownload(bool compressed, int channelId, int32_t answerLength, int32_t baudFlag,
                                QByteArray &answer);
    int32_t lTestWinsockControl();
    void pump();
    void appendReceived(const QByteArray &bytes);
    bool transportDown() const;
    bool linkLost();
    // After a time-out or a bad answer: the next send waits for a quiet line first.
    int32_t badAnswer(int32_t result);
    void expectStragglers();
    void settle();
    double settleTime() const;
    void onReadyRead();
    void onSendComplete();
    int32_t finish(int32_t result);
    // What an operation does with its answer (returning its own result) and,
    // once that result is kept, while the link is still held (its notices).
    using AnswerCheck = std::function<int32_t(int32_t result, const QByteArray &raw)>;
    using AfterExchange = std::function<void(int32_t result)>;
    // The exchange most operations make, traced as `procedure`: holds the link
    // (resultBusy, nothing sent, when it is in use), starts a new series when
    // *isBeginningOfSeries asks, opens the port, announces opCode/id, sends
    // makeCommand() and passes the answer to check; the result is kept in
    // lastResult() and handed to after.
    int32_t runExchange(const QString &procedure, int opCode, int id,
                        const std::function<CommandFrames::Command()> &makeCommand,
                        const AnswerCheck &check = {}, const AfterExchange &after = {},
                        bool *isBeginningOfSeries = nullptr);

    int32_t m_portType = 0;
    QPointer<QSerialPort> m_serial;
    QPointer<QTcpSocket> m_socket;
    int16_t m_serialPortNumber = 0;
    QString m_serialDevice;
    QString m_openedDevice;
    int16_t m_openedPortNumber = 0;
    int32_t m_lastResult = 0;
    int32_t m_baudrateChoice = 0;
    QString m_remoteHost;
    QString m_remotePort;
    int32_t m_downloadNumberOfSamples = 0;
    int32_t m_downloadSps = 0;
    int32_t m_downloadLen = 0;
    QByteArray m_receiveBuffer;
    double m_lastByteAt = 0.0;                      // monotonic time of the last byte received
    bool m_settlePending = false;                   // the line must go quiet before the next send
    double m_settleFrom = 0.0;                      // monotonic time of the failed exchange
    std::optional<double> m_lastMasterPoweroffTime; // monotonic time of the last "OF"
    bool m_busy = false;
    bool m_lostReported = false;
};
