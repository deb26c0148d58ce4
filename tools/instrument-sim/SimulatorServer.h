#pragma once
// Ties the simulated instrument to its transports: the TCP listener, the pseudo-terminal,
// the frame log, the samples folder and the control lines.

#include "FrameLog.h"
#include "InstrumentCore.h"
#include "SimOptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>

class PtyLink;
class SimLink;

class SimulatorServer : public QObject {
    Q_OBJECT
public:
    explicit SimulatorServer(SimOptions options, QObject *parent = nullptr);
    ~SimulatorServer() override;

    // Opens the log, the listener and the terminal. False with error set on failure.
    bool start(QString &error);

    quint16 tcpPort() const;
    QString ptyPath() const;
    InstrumentCore &core() { return m_core; }

    // One control line ("fault short=1@DL#2", "clear-faults", "battery 11.2", "ping", "drain");
    // returns the reply line, "ok ..." or "error ...".
    QString control(const QString &line);

    // True while any connection still has an answer to send.
    bool answersPending() const;

    // Machine-readable lines for the caller ("tcp-port 10001", "pty /dev/pts/3").
    std::function<void(const QString &)> announce;

private:
    void attach(SimLink *link);
    void onReceived(SimLink *link, const QByteArray &bytes);
    void sendReply(SimLink *link, const Reply &reply, int baud);
    void writeSamples(int id, const std::vector<int32_t> &values);
    // True while a connection waits to be taken.
    bool connectionWaiting() const;

    SimOptions m_options;
    InstrumentCore m_core;
    FrameLog m_log;
    QElapsedTimer m_clock;
    QTcpServer m_server;
    // Every millisecond the listener looks whether a connection waits: the last
    // time none did bounds from below when the next one came.
    QTimer m_watch;
    qint64 m_lastSeenNoConnectionMs = 0;
    std::unique_ptr<PtyLink> m_pty;
};
