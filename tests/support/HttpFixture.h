#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of downloads, served from the
// test's own event loop: each path answers with a status, a body and (unless
// told otherwise) its Content-Length, optionally in slow pieces, cut short, or
// made as it goes out (a body too large to hold). Every connection is closed
// after its answer. With Tls it speaks https with a self-signed certificate
// that the test made (certificate() gives it, to be trusted by the client).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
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
        qint64 generatedBytes = -1;  // >= 0: the body is this many bytes of `body` repeated, made as
                                     // the client takes them (never held whole)
        std::function<void()> onPiece = nullptr; // called after each slow piece went out
    };
    enum Transport { Plain, Tls };

    explicit HttpFixture(Transport transport = Plain) : m_transport(transport) {
        if (transport == Tls) {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(certificate());
            tls.setPrivateKey(credentials().key);
            tls.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(tls);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(QHostAddress::LocalHost);
        // A TLS server hands over its connections once their handshake is done,
        // saying so only through pendingConnectionAvailable.
        connect(m_server.get(), &QTcpServer::newConnection, this, &HttpFixture::accept);
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpFixture::accept);
    }

    QString url(const QString &path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_transport == Tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_server->serverPort())
            .arg(path);
    }
    quint16 port() const { return m_server->serverPort(); }
    // A port on which nothing listens any more.
    static QString deadUrl(const QString &path) {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        return QStringLiteral("http://127.0.0.1:%1%2").arg(s.serverPort()).arg(path);
    }
    void serve(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    void serve(const QString &path, const QByteArray &body) { serve(path, Answer{200, body}); }
    // The paths asked for, in order (the whole address when asked as a proxy),
    // and the user agent of the last request.
    QStringList requests() const { return m_requests; }
    QByteArray lastUserAgent() const { return m_userAgent; }
    // Connections accepted, whether or not they asked for anything.
    int connections() const { return m_connections; }
    // Bytes of bodies handed to the network so far.
    qint64 bodyBytesSent() const { return m_bodyBytesSent; }

    // The self-signed certificate of the Tls server (CN and subject names
    // 127.0.0.1 and localhost), made once per test process with openssl.
    static QSslCertificate certificate() { return credentials().certificate; }

private:
    struct Credentials {
        QSslCertificate certificate;
        QSslKey key;
    };
    static const Credentials &credentials() {
        static const Credentials made = [] {
            Credentials c;
            QTemporaryDir dir;
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start(QStringLiteral("openssl"),
                          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes", "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"),
                           "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                           "subjectAltName=IP:127.0.0.1,DNS:localhost"});
            const bool ran = openssl.waitForFinished(60000) && openssl.exitCode() == 0;
            EXPECT_TRUE(ran) << "openssl could not make the test certificate: "
                             << openssl.readAll().toStdString();
            QFile cert(dir.filePath("cert.pem"));
            QFile key(dir.filePath("key.pem"));
            if (cert.open(QIODevice::ReadOnly))
                c.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
            if (key.open(QIODevice::ReadOnly))
                c.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
            return c;
        }();
        return made;
    }

    void accept() {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            ++m_connections;
            socket->setParent(this);
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            auto buffer = std::make_shared<QByteArray>();
            auto take = [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                answer(socket, *buffer);
            };
            connect(socket, &QTcpSocket::readyRead, this, take);
            if (socket->bytesAvailable() > 0)
                take();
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
        const qint64 bodySize = a.generatedBytes >= 0 ? a.generatedBytes : a.body.size();
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + reason(a.status) + "\r\n";
        if (a.sendLength)
            out += "Content-Length: " +
                   QByteArray::number(a.announcedLength >= 0 ? a.announcedLength : bodySize) + "\r\n";
        out += "Connection: close\r\n\r\n";
        socket->write(out);
        if (a.generatedBytes >= 0) {
            generate(socket, a);
            return;
        }
        if (a.pieceBytes <= 0) {
            socket->write(a.body);
            m_bodyBytesSent += a.body.size();
            finish(socket);
            return;
        }
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, a, this] {
            const QByteArray piece = a.body.mid(*sent, a.pieceBytes);
            socket->write(piece);
            m_bodyBytesSent += piece.size();
            *sent += a.pieceBytes;
            if (a.onPiece)
                a.onPiece();
            if (*sent >= a.body.size()) {
                timer->stop();
                finish(socket);
            }
        });
        timer->start(a.pieceDelayMs);
    }

    // Keeps a quarter of a megabyte queued while the client reads, and stops
    // when it goes away.
    void generate(QTcpSocket *socket, const Answer &a) {
        const QByteArray unit = a.body.isEmpty() ? QByteArray("0123456789abcdef") : a.body;
        QByteArray block;
        while (block.size() < 64 * 1024)
            block += unit;
        auto sent = std::make_shared<qint64>(0);
        const qint64 total = a.generatedBytes;
        // Over TLS the queue that fills is the one of encrypted bytes.
        auto *tls = qobject_cast<QSslSocket *>(socket);
        auto queued = [socket, tls] {
            return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        auto pump = [this, socket, sent, total, block, queued] {
            while (*sent < total && socket->state() == QAbstractSocket::ConnectedState &&
                   queued() < 256 * 1024) {
                const qint64 n = std::min<qint64>(block.size(), total - *sent);
                socket->write(block.constData(), n);
                *sent += n;
                m_bodyBytesSent += n;
            }
            if (*sent >= total) {
                disconnect(socket, nullptr, this, nullptr);
                finish(socket);
            }
        };
        connect(socket, &QIODevice::bytesWritten, this, pump);
        if (tls)
            connect(tls, &QSslSocket::encryptedBytesWritten, this, pump);
        pump();
    }

    static void finish(QTcpSocket *socket) {
        socket->flush();
        socket->disconnectFromHost();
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

    Transport m_transport;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QByteArray m_userAgent;
    int m_connections = 0;
    qint64 m_bodyBytesSent = 0;
};

} // namespace testsupport
