#pragma once
// Starts the instrument simulator (orvano-instrument-sim) for a test and stops it again.
//
//   testsupport::SimulatorLauncher sim;
//   ASSERT_TRUE(sim.start({"--modules", "1-3:03.10", "--pty", "--sample-time", "0"})) << sim.errorText();
//   link.setWinsockRemotePort(QString::number(sim.tcpPort()));   // or open sim.ptyPath()
//   ...
//   EXPECT_EQ(sim.loggedCommands(), (QStringList{"MV", "ON", "VE"}));
//
// "--port 0" and "--log <temporary file>" are added unless the arguments give them, so
// parallel tests never share a port or a log. The simulator is killed on destruction.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "TimerLateness.h"

namespace testsupport {

class SimulatorLauncher {
public:
    SimulatorLauncher();
    ~SimulatorLauncher();
    SimulatorLauncher(const SimulatorLauncher &) = delete;
    SimulatorLauncher &operator=(const SimulatorLauncher &) = delete;

    // Starts the simulator and waits for its "ready" line. False (see errorText) on
    // failure, or when it used timeoutMs of processor time, or none for a minute,
    // without getting ready.
    bool start(const QStringList &arguments = {}, int timeoutMs = 15000);
    // Stops it (also done by the destructor).
    void stop();
    bool isRunning() const;

    quint16 tcpPort() const;
    // The pseudo-terminal's current path (a new one after an injected disconnect), empty without --pty.
    QString ptyPath() const;
    QString logPath() const { return m_logPath; }
    // A temporary folder that lives as long as this object (for --samples-out, --pty-link ...).
    QString workFolder() const { return m_dir.path(); }
    QString errorText() const { return m_error; }

    // Frames received so far: the two letters of each, and the raw 8 bytes of each.
    QStringList loggedCommands() const;
    QList<QByteArray> loggedFrames() const;
    // Waits until at least count frames are logged (frames without an answer, such as "PT" or
    // "SM", may still be on their way when the program returns). False after timeoutMs.
    bool waitForFrames(int count, int timeoutMs = 5000) const;

    // Sends a control line ("fault silence@VE#1", "clear-faults", "battery 11.0") and waits for
    // its reply; true when the simulator answered "ok".
    bool control(const QString &line, QString *reply = nullptr, int timeoutMs = 5000);

    // Every line the simulator printed so far.
    QStringList outputLines() const;

    // True when the machine held the exchange up since the simulator started: the
    // simulator's timers fired late (it reports "overdue", past its --overdue-ms)
    // or this process's fired more than `processLateMs` late (TimerLateness).
    // Neither looks at what the link answered or when. It waits first until every
    // answer queued so far has gone out ("drain"), so that a hold-up until then is
    // reported. A test whose timed checks leave a wider margin passes that margin
    // (see e2e::kHeldUpWhenItMattersMs).
    bool wasHeldUp(int processLateMs = TimerLateness::kHeldUpMs);
    // The same since `from` and the simulator's output line `fromLine` (see outputLines).
    bool heldUpSince(TimerLateness::Clock::time_point from, int fromLine,
                     int processLateMs = TimerLateness::kHeldUpMs);

    static QString executable();

private:
    void readOutput() const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_logPath;
    QString m_error;
    mutable QByteArray m_partial;
    mutable QStringList m_lines;
    mutable quint16 m_port = 0;
    mutable QString m_pty;
    TimerLateness::Clock::time_point m_startedAt = TimerLateness::Clock::now();
};

} // namespace testsupport
