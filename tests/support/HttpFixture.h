#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of downloads, served from the
// test's own event loop: each path answers with a status, a body and (unless
// told otherwise) its Content-Length, optionally in slow pieces or cut short.
// Every connection is closed after its answer.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace testsupport {

class HttpFixture : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool sendLength = true;
        qint64 announcedLength = -1; // a Content-Length that differs from the body (cut short)
        int pieceBytes = 0;          // > 0: the body goes out in pieces of this size...
        int pieceDelayMs = 0;        // ...this far apart
    };

    HttpFixture() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &HttpFixture::accept);
    }

    QString url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // A port on which nothing listens any more.
    static QString deadUrl(const QString &path) {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        return QStringLiteral("http://127.0.0.1:%1%2").arg(s.serverPort()).arg(path);
    }
    void serve(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    void serve(const QString &path, const QByteArray &body) { serve(path, Answer{200, body}); }
    // The paths asked for, in order, and the user agent of the last request.
    QStringList requests() const { return m_requests; }
    QByteArray lastUserAgent() const { return m_userAgent; }

private:
    void accept() {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto *buffer = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                const QByteArray head = *buffer;
                delete buffer;
                disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                answer(socket, head);
            });
        }
    }

    void answer(QTcpSocket *socket, const QByteArray &head) {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QString path = QString::fromLatin1(requestLine.value(1));
        m_requests << path;
        for (const QByteArray &l : lines)
            if (l.toLower().startsWith("user-agent:"))
                m_userAgent = l.mid(11).trimmed();
        const Answer a = m_answers.value(path, Answer{404, QByteArray("not found")});
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + reason(a.status) + "\r\n";
        if (a.sendLength)
            out += "Content-Length: " +
                   QByteArray::number(a.announcedLength >= 0 ? a.announcedLength : a.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        socket->write(out);
        if (a.pieceBytes <= 0) {
            socket->write(a.body);
            finish(socket);
            return;
        }
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, a, this] {
            socket->write(a.body.mid(*sent, a.pieceBytes));
            *sent += a.pieceBytes;
            if (*sent >= a.body.size()) {
                timer->stop();
                finish(socket);
            }
        });
        timer->start(a.pieceDelayMs);
    }

    static void finish(QTcpSocket *socket) {
        socket->flush();
        socket->disconnectFromHost();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static QByteArray reason(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        default:
            return "Error";
        }
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QByteArray m_userAgent;
};

} // namespace testsupport
