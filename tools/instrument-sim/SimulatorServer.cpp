#include "SimulatorServer.h"

#include "PtyLink.h"
#include "TcpLink.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <poll.h>

namespace {
// The longest "drain" waits for the queued answers (the longest delay a test gives is far less).
constexpr qint64 kDrainLimitMs = 10000;
} // namespace

SimulatorServer::SimulatorServer(SimOptions options, QObject *parent)
    : QObject(parent), m_options(options), m_core(std::move(options)) {
    m_clock.start();
    m_core.samplesServed = [this](int id, const std::vector<int32_t> &values) { writeSamples(id, values); };
}

SimulatorServer::~SimulatorServer() = default;

bool SimulatorServer::start(QString &error) {
    if (!m_log.open(m_options.logPath, error))
        return false;
    if (!m_options.samplesDir.isEmpty() && !QDir().mkpath(m_options.samplesDir)) {
        error = "cannot create the samples folder " + m_options.samplesDir;
        return false;
    }
    if (m_options.tcp) {
        if (!m_server.listen(QHostAddress::LocalHost, quint16(m_options.port))) {
            error =
                QString("cannot listen on 127.0.0.1:%1: %2").arg(m_options.port).arg(m_server.errorString());
            return false;
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto *link = new TcpLink(socket, m_options.pace, this);
                // Held up before it took the connection, the simulator answers the
                // program's first request late all the same.
                link->waitedToBeTaken(m_clock.elapsed() - m_lastSeenNoConnectionMs);
                attach(link);
                connect(link, &SimLink::closed, link, &QObject::deleteLater);
            }
        });
        m_watch.setTimerType(Qt::PreciseTimer);
        m_watch.setInterval(1);
        connect(&m_watch, &QTimer::timeout, this, [this] {
            if (!connectionWaiting())
                m_lastSeenNoConnectionMs = m_clock.elapsed();
        });
        m_lastSeenNoConnectionMs = m_clock.elapsed();
        m_watch.start();
        if (announce)
            announce(QString("tcp-port %1").arg(m_server.serverPort()));
    }
    if (m_options.pty) {
        m_pty = std::make_unique<PtyLink>(m_options.ptyLink, m_options.pace);
        if (!m_pty->open(error))
            return false;
        attach(m_pty.get());
        connect(m_pty.get(), &PtyLink::reopened, this, [this](const QString &path) {
            if (announce)
                announce("pty " + path);
        });
        if (announce)
            announce("pty " + m_pty->slavePath());
    }
    return true;
}

quint16 SimulatorServer::tcpPort() const {
    return m_server.isListening() ? m_server.serverPort() : 0;
}

QString SimulatorServer::ptyPath() const {
    return m_pty ? m_pty->slavePath() : QString();
}

void SimulatorServer::attach(SimLink *link) {
    link->setStrictTiming(m_options.strictTiming);
    link->setOverdueLimit(m_options.overdueMs);
    connect(link, &SimLink::received, this,
            [this, link](const QByteArray &bytes) { onReceived(link, bytes); });
    connect(link, &SimLink::overdue, this, [this](int ms) {
        if (announce)
            announce(QString("overdue %1").arg(ms));
    });
}

void SimulatorServer::onReceived(SimLink *link, const QByteArray &bytes) {
    QPointer<SimLink> guard(link);
    for (const FrameParser::Item &item : link->parser().feed(bytes)) {
        if (!item.isFrame) {
            m_log.garbage(item.bytes);
            continue;
        }
        const int baud = m_core.baudRate(); // the answer to "BR" still goes at the old speed
        const int speed = link->lineSpeed();
        if (m_options.checkBaud && speed != 0 && speed != baud) {
            // At the wrong speed the head unit sees noise, not a frame.
            m_log.garbage(item.bytes);
            continue;
        }
        m_log.frame(item.bytes);
        const Reply reply = m_core.handle(item.bytes, m_clock.elapsed());
        sendReply(link, reply, baud);
        if (!guard || reply.disconnect)
            return; // the rest of a dropped connection's bytes are lost with it
    }
}

void SimulatorServer::sendReply(SimLink *link, const Reply &reply, int baud) {
    const QByteArray bytes = reply.answered ? reply.bytes : QByteArray();
    if (bytes.isEmpty() && reply.stray.isEmpty() && !reply.disconnect)
        return;
    // The answer in pieces, each `gapMs` after the one before; stray bytes lead the first.
    const int pieces = std::max(1, std::min<int>(reply.pieces, int(bytes.size())));
    const qsizetype size = (bytes.size() + pieces - 1) / pieces;
    for (int k = 0; k < pieces; ++k) {
        QByteArray piece = bytes.mid(k * size, size);
        if (k == 0)
            piece.prepend(reply.stray);
        link->send(piece, reply.delayMs + k * reply.gapMs, baud, reply.disconnect && k == pieces - 1,
                   reply.onTheEdge);
    }
}

void SimulatorServer::writeSamples(int id, const std::vector<int32_t> &values) {
    if (m_options.samplesDir.isEmpty())
        return;
    QByteArray text;
    text.reserve(int(values.size()) * 8);
    for (int32_t v : values)
        text += QByteArray::number(v) + '\n';
    // Written beside and renamed, so that a reader sees the old file or the new one;
    // not synced to the disk (a reader on this machine needs no sync), which could
    // hold the answer up by tens of milliseconds on a busy disk.
    const QString path = QDir(m_options.samplesDir).filePath(QString("%1.txt").arg(id));
    QFile file(path + ".part");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()) {
        file.close();
        ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData());
    }
}

bool SimulatorServer::connectionWaiting() const {
    pollfd listener{int(m_server.socketDescriptor()), POLLIN, 0};
    return ::poll(&listener, 1, 0) > 0 && (listener.revents & POLLIN);
}

bool SimulatorServer::answersPending() const {
    for (const SimLink *link : findChildren<SimLink *>())
        if (link->busy())
            return true;
    return m_pty && m_pty->busy();
}

QString SimulatorServer::control(const QString &line) {
    const QString text = line.trimmed();
    const QString word = text.section(' ', 0, 0);
    const QString rest = text.section(' ', 1).trimmed();
    if (word == "ping")
        return "ok ping";
    if (word == "fault") {
        QString error;
        auto rule = FaultRule::parse(rest, error);
        if (!rule)
            return "error " + error;
        m_core.addFault(*rule);
        return "ok fault " + rule->toString();
    }
    if (word == "drain") {
        // Replies once every answer queued so far has gone out, so that a test knows that
        // a late answer has reached the line before it sends its next command.
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!answersPending() || waited.elapsed() > kDrainLimitMs)
                loop.quit();
        });
        poll.start(1);
        if (answersPending())
            loop.exec();
        for (SimLink *link : findChildren<SimLink *>())
            link->lookNow();
        if (m_pty)
            m_pty->lookNow();
        return answersPending() ? QString("error answers still queued") : QString("ok drain");
    }
    if (word == "clear-faults") {
        m_core.clearFaults();
        return "ok clear-faults";
    }
    if (word == "battery") {
        bool ok = false;
        const double v = rest.toDouble(&ok);
        if (!ok || v < 0 || v > 60)
            return "error battery needs volts from 0 to 60";
        m_core.setBattery(v);
        return "ok battery " + rest;
    }
    return "error unknown control line: " + text;
}
