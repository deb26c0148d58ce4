#pragma once
// The link and the instrument model a service window works on; the link reaches
// the simulator over TCP/IP when one is started.

#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassSystem.h"
#include "SimulatorLauncher.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

struct LinkBench {
    LinkBench() {
        link.setControlForEthernet(&socket);
        link.setCommunicationPortType(ClassCommunication::portTcpIp);
        link.setWinsockRemoteHost(QStringLiteral("127.0.0.1"));
    }
    ~LinkBench() { socket.abort(); }
    bool startSimulator(const QStringList &arguments) {
        if (!sim.start(arguments))
            return false;
        link.setWinsockRemotePort(QString::number(sim.tcpPort()));
        return true;
    }
    // A port on which nothing listens.
    void pointAtNothing() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        link.setWinsockRemotePort(QString::number(server.serverPort()));
    }
    testsupport::SimulatorLauncher sim;
    QTcpSocket socket;
    ClassCommunication link;
    ClassSystem system;
    ClassEvents events;
};
