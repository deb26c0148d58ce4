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

// The margin the timed checks of the service windows leave: an answer up to that
// late still comes well within the shortest time-out of the link (100 ms).
constexpr int kAnswersInTimeMs = 50;
// The simulator's options for such checks: held up past that margin it says so,
// and leaves the line silent rather than send a straggler.
inline QStringList simulatorArguments(QStringList arguments) {
    arguments << QStringLiteral("--strict-timing") << QStringLiteral("--overdue-ms")
              << QString::number(kAnswersInTimeMs);
    return arguments;
}

struct LinkBench {
    LinkBench() {
        link.setControlForEthernet(&socket);
        link.setCommunicationPortType(ClassCommunication::portTcpIp);
        link.setWinsockRemoteHost(QStringLiteral("127.0.0.1"));
    }
    ~LinkBench() {
        // A hold-up the simulator saw is read before it stops (a case run in
        // passes judges its pass by it).
        if (sim.isRunning())
            (void)sim.wasHeldUp(kAnswersInTimeMs);
        socket.abort();
    }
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
