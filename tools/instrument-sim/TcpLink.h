/*
 * Declares the TCP transport: one socket, owned as a child, behind SimLink's hooks for writing,
 * dropping and checking unsent or unread bytes.
 */
#pragma once
// A program connected over TCP.

#include "SimLink.h"

#include <QTcpSocket>

class TcpLink : public SimLink {
    Q_OBJECT
public:
    TcpLink(QTcpSocket *socket, bool pace, QObject *parent = nullptr);
    QString description() const override;

protected:
    void writeRaw(const QByteArray &bytes) override;
    void dropLink() override;
    bool holdsUnwritten() const override { return m_socket->bytesToWrite() > 0; }
    bool hasUnreadInput() const override;

private:
    QTcpSocket *m_socket; // child of this link
    QString m_peer;
};
