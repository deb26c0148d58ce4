/*
 * Adapts an accepted QTcpSocket to SimLink. Incoming bytes go to deliver, answers leave through
 * writeRaw, and on a peer disconnect the queue is emptied before closed is emitted, so the server
 * can delete the link.
 */
#include "TcpLink.h"

#include <sys/ioctl.h>

TcpLink::TcpLink(QTcpSocket *socket, bool pace, QObject *parent) : SimLink(pace, parent), m_socket(socket) {
    m_socket->setParent(this);
    // Turns off Nagle batching, so each small answer piece leaves as soon as it is written.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QString("tcp %1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { deliver(m_socket->readAll()); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        discardQueue();
        emit closed();
    });
}

bool TcpLink::hasUnreadInput() const {
    if (m_socket->bytesAvailable() > 0)
        return true;
    // FIONREAD counts bytes the kernel holds that Qt has not read yet, so input that arrives
    // before readyRead still counts.
    int n = 0;
    const qintptr fd = m_socket->socketDescriptor();
    return fd >= 0 && ::ioctl(int(fd), FIONREAD, &n) == 0 && n > 0;
}

QString TcpLink::description() const {
    return m_peer;
}

void TcpLink::writeRaw(const QByteArray &bytes) {
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(bytes);
        m_socket->flush();
    }
}

void TcpLink::dropLink() {
    // The bytes already written still go out before the connection closes.
    m_socket->disconnectFromHost();
}
