/*
 * Runs the instrument simulator as a child process and turns its standard output into lines that
 * report its TCP port, pseudo-terminal path, readiness and timer hold-ups. start launches it with
 * a free port and a log file in the temporary folder unless the arguments give them, then polls
 * output until a "ready" line appears. readOutput is the one place that splits the byte stream
 * into m_lines and updates the port and pty. Each query calls it first, so results stay current
 * without an event loop. control writes a line to the simulator's standard input and scans only
 * later lines for the reply, while the frame accessors reread the log file from disk on each call.
 */
#include "SimulatorLauncher.h"

#include "ProcessProgress.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

SimulatorLauncher::SimulatorLauncher() = default;

SimulatorLauncher::~SimulatorLauncher() {
    stop();
}

QString SimulatorLauncher::executable() {
    const QByteArray overridden = qgetenv("ORVANO_INSTRUMENT_SIM");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStringLiteral(ORVANO_INSTRUMENT_SIM_EXE);
}

bool SimulatorLauncher::start(const QStringList &arguments, int timeoutMs) {
    // Stopping first lets a second start replace a running simulator, and the clears keep an
    // earlier run's "ready" line from ending the wait below.
    stop();
    m_error.clear();
    m_lines.clear();
    m_partial.clear();
    m_port = 0;
    m_pty.clear();
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return false;
    }
    QStringList args = arguments;
    // Port 0 lets the simulator pick a free port, which it reports back as a "tcp-port N" line.
    if (!args.contains("--port") && !args.contains("--no-tcp"))
        args << "--port"
             << "0";
    const int logIndex = int(args.indexOf("--log"));
    // When "--log" is the last argument, with no path after it, a second "--log" with the
    // temporary path is appended.
    if (logIndex >= 0 && logIndex + 1 < args.size()) {
        m_logPath = args[logIndex + 1];
    } else {
        m_logPath = m_dir.filePath("frames.log");
        args << "--log" << m_logPath;
    }

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(executable(), args);
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = "cannot start " + executable() + ": " + m_process->errorString();
        m_process.reset();
        return false;
    }
    // wasHeldUp measures this process's timer lateness from this point.
    m_startedAt = TimerLateness::now();
    // A loaded machine may keep the simulator from a processor for long: it is
    // given up on when it used `timeoutMs` of processor time without getting
    // ready, or none for a minute, not after a time on the wall clock.
    ProcessProgress progress(m_process->processId());
    while (!m_lines.contains("ready")) {
        const bool exhausted = progress.exhausted(timeoutMs, 60000);
        // The loop ends early both when the simulator exits on its own and when ProcessProgress
        // finds it starved or stuck.
        if (m_process->state() != QProcess::Running || exhausted) {
            // A short wait lets a dying process finish writing, so its standard error can go into
            // the message.
            m_process->waitForFinished(100);
            m_error = "the simulator did not start" + (exhausted ? " (" + progress.why() + ")" : QString()) +
                      ": " + QString::fromLocal8Bit(m_process->readAllStandardError());
            stop();
            return false;
        }
        // The 50 ms wait keeps the loop from spinning while output has not yet arrived.
        m_process->waitForReadyRead(50);
        readOutput();
    }
    return true;
}

void SimulatorLauncher::stop() {
    if (!m_process)
        return;
    // Output is read before terminating, so an "overdue" line printed just before is still passed
    // to TimerLateness.
    readOutput(); // a hold-up it reported is noted (TimerLateness)
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // terminate asks politely; after 3 s without exit, kill ends it.
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

bool SimulatorLauncher::isRunning() const {
    return m_process && m_process->state() == QProcess::Running;
}

// Although const, this updates the mutable members, which lets const getters such as tcpPort
// refresh before answering.
void SimulatorLauncher::readOutput() const {
    if (!m_process)
        return;
    // Pull whatever the pipe holds even when no event loop runs.
    if (m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(0);
    // m_partial keeps an unfinished line until its newline arrives: "tcp-po" then "rt 5000\n"
    // yield one line, "tcp-port 5000".
    m_partial += m_process->readAllStandardOutput();
    int eol;
    while ((eol = int(m_partial.indexOf('\n'))) >= 0) {
        const QString line = QString::fromLocal8Bit(m_partial.left(eol)).trimmed();
        m_partial.remove(0, eol + 1);
        m_lines << line;
        if (line.startsWith("overdue"))
            TimerLateness::noteHeldUpElsewhere();
        if (line.startsWith("tcp-port "))
            m_port = quint16(line.section(' ', 1).toUInt());
        else if (line.startsWith("pty "))
            m_pty = line.section(' ', 1);
    }
}

quint16 SimulatorLauncher::tcpPort() const {
    readOutput();
    return m_port;
}

QString SimulatorLauncher::ptyPath() const {
    readOutput();
    return m_pty;
}

QStringList SimulatorLauncher::outputLines() const {
    readOutput();
    return m_lines;
}

QList<QByteArray> SimulatorLauncher::loggedFrames() const {
    QList<QByteArray> frames;
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.size() > 3 && !line.startsWith("??"))
            frames << QByteArray::fromHex(line.mid(3));
    }
    return frames;
}

bool SimulatorLauncher::waitForFrames(int count, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 2 ms, rereading and decoding the whole log each time.
    while (loggedFrames().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

QStringList SimulatorLauncher::loggedCommands() const {
    QStringList commands;
    for (const QByteArray &frame : loggedFrames())
        commands << QString::fromLatin1(frame.mid(1, 2));
    return commands;
}

bool SimulatorLauncher::control(const QString &line, QString *reply, int timeoutMs) {
    if (!isRunning())
        return false;
    readOutput();
    // Only lines after this index are searched, so a reply to an earlier control line is not
    // mistaken for this one.
    const int seen = int(m_lines.size());
    m_process->write(line.toLocal8Bit() + '\n');
    m_process->waitForBytesWritten(timeoutMs);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readOutput();
        for (int i = seen; i < m_lines.size(); ++i) {
            // The first "ok" or "error" line decides the result; other output in between is
            // skipped.
            if (m_lines[i].startsWith("ok") || m_lines[i].startsWith("error")) {
                if (reply)
                    *reply = m_lines[i];
                return m_lines[i].startsWith("ok");
            }
        }
        if (deadline.hasExpired() || !isRunning())
            return false;
        m_process->waitForReadyRead(50);
    }
}

bool SimulatorLauncher::wasHeldUp(int processLateMs) {
    return heldUpSince(m_startedAt, 0, processLateMs);
}

bool SimulatorLauncher::heldUpSince(TimerLateness::Clock::time_point from, int fromLine, int processLateMs) {
    if (isRunning())
        control(QStringLiteral("drain"), nullptr, 15000);
    // filter matches "overdue" anywhere in a line, unlike readOutput, which needs it at the start.
    return !outputLines().mid(fromLine).filter(QStringLiteral("overdue")).isEmpty() ||
           TimerLateness::worstSince(from) > processLateMs;
}

} // namespace testsupport
