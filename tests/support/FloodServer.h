#pragma once
// An HTTP/1.1 server on 127.0.0.1 that runs on a thread of its own, for a client
// that is held busy: it answers whatever the client's own thread is doing, and
// a flooding body goes out as fast as the connection takes it, without a
// Content-Length, made as it goes (never held whole). Every connection is
// closed after its answer. Paths are set before the first request.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class FloodServer {
public:
    struct Answer {
        QByteArray body;        // sent whole, with its Content-Length...
        qint64 floodBytes = -1; // ...unless >= 0: this many bytes of `body` repeated, without one
    };

    FloodServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~FloodServer() {
        m_stop = true;
        if (m_thread.joinable()) {
            const int connection = m_connection.load();
            if (connection >= 0)
                ::shutdown(connection, SHUT_RDWR);
            m_thread.join();
        }
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FloodServer(const FloodServer &) = delete;
    FloodServer &operator=(const FloodServer &) = delete;

    void serve(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    // Starts answering; nothing is served before.
    void start() {
        if (m_port != 0 && !m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    QString url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    bool listening() const { return m_port != 0; }
    // Bytes of bodies handed to the network so far.
    qint64 bodyBytesSent() const { return m_bodyBytesSent.load(); }

private:
    void run() {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            m_connection = connection;
            answer(connection);
            m_connection = -1;
            ::close(connection);
        }
    }

    void answer(int connection) {
        QByteArray head;
        char in[4096];
        while (!head.contains("\r\n\r\n") && !m_stop) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(connection, in, sizeof in, 0);
            if (n <= 0)
                return;
            head.append(in, n);
        }
        const QString path = QString::fromLatin1(head.left(head.indexOf('\n')).split(' ').value(1));
        const auto found = m_answers.constFind(path);
        if (found == m_answers.constEnd()) {
            send(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        const Answer &a = *found;
        if (a.floodBytes < 0) {
            send(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                                 "\r\nConnection: close\r\n\r\n");
            if (send(connection, a.body))
                m_bodyBytesSent += a.body.size();
            return;
        }
        if (!send(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
            return;
        QByteArray block;
        const QByteArray unit = a.body.isEmpty() ? QByteArray("0123456789abcdef") : a.body;
        while (block.size() < 64 * 1024)
            block += unit;
        qint64 sent = 0;
        while (sent < a.floodBytes && !m_stop) {
            const qint64 n = std::min<qint64>(block.size(), a.floodBytes - sent);
            if (!send(connection, block.left(n)))
                return;
            sent += n;
            m_bodyBytesSent += n;
        }
    }

    // Blocks until the bytes are taken, the client goes or the server stops.
    bool send(int connection, const QByteArray &bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            if (m_stop)
                return false;
            const ssize_t n = ::send(connection, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    int m_listener = -1;
    quint16 m_port = 0;
    QHash<QString, Answer> m_answers;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connection{-1};
    std::atomic<qint64> m_bodyBytesSent{0};
};

} // namespace testsupport
