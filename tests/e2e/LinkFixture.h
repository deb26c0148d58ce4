#pragma once
// Starts the instrument simulator and points the program's link at it, over TCP
// (a real socket on 127.0.0.1) or over its pseudo-terminal (a real serial port).

#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "HeldUpPasses.h"
#include "SimulatorLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace e2e {

enum class Transport { Tcp, Serial };

inline const char *transportName(Transport t) {
    return t == Transport::Tcp ? "tcp" : "serial";
}

class SimulatedInstrument {
public:
    // Starts the simulator with `arguments` and sets the link up for `transport`.
    // The answer bytes the protocol leaves open vary, so no test leans on them.
    bool start(Transport transport, QStringList arguments) {
        m_transport = transport;
        arguments << QStringLiteral("--fill-open");
        if (transport == Transport::Serial) {
            m_ptyLink = QDir(sim.workFolder()).filePath(QStringLiteral("ttyORVANO0"));
            arguments << QStringLiteral("--pty-link") << m_ptyLink;
        }
        if (!sim.start(arguments))
            return false;
        if (transport == Transport::Tcp) {
            link.setControlForEthernet(&socket);
            link.setCommunicationPortType(ClassCommunication::portTcpIp);
            link.setWinsockRemoteHost(QStringLiteral("127.0.0.1"));
            link.setWinsockRemotePort(QString::number(sim.tcpPort()));
        } else {
            qputenv("ORVANO_SERIAL_PORTS", m_ptyLink.toLocal8Bit());
            link.setControlForSerial(&serial);
            link.setCommunicationPortType(ClassCommunication::portSerial);
            link.setSerialPortNumber(1);
        }
        return true;
    }

    ~SimulatedInstrument() {
        serial.close();
        socket.abort();
        qunsetenv("ORVANO_SERIAL_PORTS");
    }

    // Frames the simulator has logged (it writes each line as the frame arrives).
    QStringList commands() const {
        QCoreApplication::processEvents();
        return sim.loggedCommands();
    }

    QString ptyLink() const { return m_ptyLink; }
    Transport transport() const { return m_transport; }

    // The samples the simulator sent for a module (--samples-out).
    static std::vector<int32_t> sentSamples(const QString &folder, int id) {
        std::vector<int32_t> out{0};
        QFile f(QDir(folder).filePath(QStringLiteral("%1.txt").arg(id)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out.push_back(line.trimmed().toInt());
        return out;
    }

    testsupport::SimulatorLauncher sim;
    QTcpSocket socket;
    QSerialPort serial;
    ClassCommunication link;
    ClassSystem system;

private:
    Transport m_transport = Transport::Tcp;
    QString m_ptyLink;
};

// Simulator options for tests whose faults lie far from every time-out of the
// program (the shortest is 100 ms): an answer up to 50 ms late still comes well in
// time, so only a longer hold-up of the simulator counts as one; held up longer,
// the simulator leaves the line silent rather than send a straggler that could
// pass for the next answer.
// The same margin holds for this process: its timers firing up to that late
// (testsupport::TimerLateness) leave every answer in time too.
constexpr int kHeldUpWhenItMattersMs = 50;
inline QStringList heldUpWhenItMatters() {
    return {QStringLiteral("--strict-timing"), QStringLiteral("--overdue-ms"),
            QString::number(kHeldUpWhenItMattersMs)};
}

// The result of an exchange whose answer the simulator gives or leaves out as
// asked: `expected`, or a time-out when the machine kept the answer from coming
// in time (a timing check, see testsupport::TimingChecks). Any other result is
// wrong whatever the timing. True when the result is the expected one.
inline bool expectResult(int32_t r, int32_t expected, const std::string &what = {}) {
    if (r == expected)
        return true;
    if (r == ClassCommunication::resultTimeout)
        TIMING_CHECK(ADD_FAILURE() << what << (what.empty() ? "" : ": ") << "timed out, not " << expected);
    else
        ADD_FAILURE() << what << (what.empty() ? "" : ": ") << "result " << r << ", not " << expected;
    return false;
}

// What a download that ended early may hold: the samples as sent up to where the
// bytes stopped, one sample made of what came of its bytes, then zeros. Never a
// sample that was not sent.
inline bool asSentUpToWhatCame(const std::vector<int32_t> &samples, const std::vector<int32_t> &sent) {
    size_t k = 0;
    while (k < samples.size() && k < sent.size() && samples[k] == sent[k])
        ++k;
    if (k < samples.size())
        ++k; // the sample whose bytes were cut
    return std::all_of(samples.begin() + std::ptrdiff_t(k), samples.end(), [](int32_t v) { return v == 0; });
}

// Where a download differs from what was sent, for the message of a failed
// asSentUpToWhatCame: the first sample that differs and a few around it.
inline std::string whereNotAsSent(const std::vector<int32_t> &samples, const std::vector<int32_t> &sent) {
    size_t k = 0;
    while (k < samples.size() && k < sent.size() && samples[k] == sent[k])
        ++k;
    std::string out = "first difference at sample " + std::to_string(k) + " of " +
                      std::to_string(samples.size()) + "; taken:";
    const size_t from = k > 2 ? k - 2 : 0;
    for (size_t i = from; i < std::min(samples.size(), from + 8); ++i)
        out += " " + std::to_string(samples[i]);
    out += "; sent:";
    for (size_t i = from; i < std::min(sent.size(), from + 8); ++i)
        out += " " + std::to_string(sent[i]);
    const auto nonZero = std::count_if(samples.begin(), samples.end(), [](int32_t v) { return v != 0; });
    out += "; " + std::to_string(nonZero) + " samples not zero";
    return out;
}

// Arms, shoots from the PC and waits for the end of sampling of `id`.
inline int32_t recordShot(ClassCommunication &link, int32_t sps, int32_t samples, int id) {
    int32_t r = link.pretrigger(sps, samples);
    if (r != 0)
        return r;
    r = link.shotFromPC();
    if (r != 0)
        return r;
    for (int i = 0; i < 100; ++i) {
        r = link.isEndedSampling(id);
        if (r == 0)
            return 0;
    }
    return r;
}

} // namespace e2e
