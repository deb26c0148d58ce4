#pragma once
// An in-process head unit on a local TCP port: every 8-byte frame it receives is
// logged and answered with what the test's responder returns. Answers may be cut
// into pieces sent after a delay, to test the link's inactivity time-outs.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

struct FakeAnswer {
    QByteArray bytes;
    int delayMs = 0; // after the previous piece (or the frame)
};

class FakeHeadUnit : public QObject {
public:
    using Responder = std::function<QList<FakeAnswer>(const QByteArray &frame)>;

    FakeHeadUnit() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                m_client = s;
                ++m_connections;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    void setResponder(Responder r) { m_respond = std::move(r); }
    // Answers every frame with the same bytes.
    void answerAlways(const QByteArray &bytes) {
        m_respond = [bytes](const QByteArray &) { return QList<FakeAnswer>{{bytes, 0}}; };
    }
    QList<QByteArray> frames() const { return m_frames; }
    QStringList letters() const {
        QStringList out;
        for (const QByteArray &f : m_frames)
            out << QString::fromLatin1(f.mid(1, 2));
        return out;
    }
    int connections() const { return m_connections; }
    // Sends bytes to the program now, outside any answer (a straggler).
    void sendNow(const QByteArray &bytes) {
        if (m_client) {
            m_client->write(bytes);
            m_client->flush();
        }
    }
    void dropClient() {
        if (m_client)
            m_client->abort();
    }

private:
    void onData(QTcpSocket *s) {
        m_pending += s->readAll();
        while (m_pending.size() >= 8) {
            const QByteArray frame = m_pending.left(8);
            m_pending.remove(0, 8);
            m_frames << frame;
            if (!m_respond)
                continue;
            int at = 0;
            for (const FakeAnswer &piece : m_respond(frame)) {
                at += piece.delayMs;
                if (at == 0) {
                    s->write(piece.bytes);
                    s->flush();
                } else {
                    QPointer<QTcpSocket> guard(s);
                    QTimer::singleShot(at, this, [guard, bytes = piece.bytes] {
                        if (guard) {
                            guard->write(bytes);
                            guard->flush();
                        }
                    });
                }
            }
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_pending;
    QList<QByteArray> m_frames;
    Responder m_respond;
    int m_connections = 0;
};
