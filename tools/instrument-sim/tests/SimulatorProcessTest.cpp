// The simulator executable through a real TCP socket and a real pseudo-terminal.

#include "HeldUpPasses.h"
#include "SampleCoding.h"
#include "SimTestFrames.h"
#include "SimulatorLauncher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads exactly n bytes from a socket (or fewer when it closes or nothing comes for 5 s).
QByteArray readSocket(QTcpSocket &socket, int n) {
    QByteArray got;
    while (got.size() < n) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(5000))
            break;
        got += socket.read(n - got.size());
    }
    return got;
}

// The program's side of the pseudo-terminal.
class Terminal {
public:
    explicit Terminal(const QString &path) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
        if (m_fd >= 0) {
            termios t{};
            ::tcgetattr(m_fd, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~Terminal() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    void setSpeed(speed_t speed) {
        termios t{};
        ::tcgetattr(m_fd, &t);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    void write(const QByteArray &bytes) {
        ASSERT_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size());
    }
    // Up to n bytes; stops early on a hang-up or 5 s of silence. hungUp tells which.
    QByteArray read(int n, bool *hungUp = nullptr) {
        QByteArray got;
        if (hungUp)
            *hungUp = false;
        while (got.size() < n) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            char buffer[4096];
            const ssize_t r = ::read(m_fd, buffer, std::min<size_t>(sizeof buffer, size_t(n - got.size())));
            if (r <= 0) {
                if (hungUp)
                    *hungUp = true;
                break;
            }
            got.append(buffer, r);
        }
        return got;
    }

private:
    int m_fd = -1;
};

const QStringList modules = {"--modules", "1:01.50,2:02.10,3:03.10", "--sample-time", "0"};

// The simulator this test process started: its child running the simulator's executable.
pid_t simulatorPid() {
    const QString executable = QFileInfo(testsupport::SimulatorLauncher::executable()).canonicalFilePath();
    for (const QString &task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().split(' '))
            if (!pid.trimmed().isEmpty() &&
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid.trimmed())))
                        .canonicalFilePath() == executable)
                return pid_t(pid.trimmed().toInt());
    }
    return 0;
}

} // namespace

TEST(SimulatorProcess, AnswersOverTcpAndLogsEveryFrame) {
    testsupport::SimulatorLauncher sim;
    ASSERT_TRUE(sim.start(modules)) << sim.errorText().toStdString();
    ASSERT_GT(sim.tcpPort(), 0);

    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", sim.tcpPort());
    ASSERT_TRUE(socket.waitForConnected(5000));

    socket.write(simFrame("MV", "----"));
    EXPECT_EQ(readSocket(socket, 8), QByteArray("02.20   "));
    // An absent module stays silent: the next bytes are the answer to the next frame.
    socket.write(simFrame("VE", {9, 0, 0, 0}));
    socket.write(simFrame("VE", {3, 0, 0, 0}));
    EXPECT_EQ(readSocket(socket, 8), QByteArray("VE\x03"
                                                "0310\r"));

    socket.write(simFrame("PT", {0xE8, 0x03, 0x64, 0x00})); // 1000 per second, 100 samples
    socket.write(simFrame("SM", "----"));
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    EXPECT_TRUE(sim.waitForFrames(5));
    EXPECT_EQ(sim.loggedCommands().mid(3), (QStringList{"PT", "SM"}));
    socket.write(simFrame("DL", {2, 0, 0, 0}));
    const QByteArray block = readSocket(socket, 4 + 3 * 100);
    int rate = 0;
    std::vector<int32_t> samples;
    ASSERT_TRUE(SampleCoding::decode(SampleCoding::Kind::Advanced16, block, rate, samples));
    EXPECT_EQ(rate, 1000);
    EXPECT_EQ(samples.size(), 100u);

    socket.write(simFrame("MV", "----"));
    EXPECT_EQ(readSocket(socket, 8).size(), 8);
    EXPECT_EQ(sim.loggedCommands(), (QStringList{"MV", "VE", "VE", "PT", "SM", "DL", "MV"}));
    EXPECT_EQ(sim.loggedFrames().value(1), simFrame("VE", {9, 0, 0, 0}));
}

TEST(SimulatorProcess, ControlLineInjectsADisconnectInTheMiddleOfADownload) {
    testsupport::SimulatorLauncher sim;
    ASSERT_TRUE(sim.start(modules)) << sim.errorText().toStdString();
    QString reply;
    EXPECT_FALSE(sim.control("fault nonsense", &reply));
    EXPECT_TRUE(reply.startsWith("error"));
    ASSERT_TRUE(sim.control("fault disconnect=10@DL#1", &reply));
    EXPECT_EQ(reply, "ok fault disconnect=10@DL#1");

    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", sim.tcpPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(simFrame("PT", {0xE8, 0x03, 0x64, 0x00}));
    socket.write(simFrame("SM", "----"));
    socket.write(simFrame("DL", {1, 0, 0, 0}));
    EXPECT_EQ(readSocket(socket, 204).size(), 10);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);

    // The instrument is still there for a new connection.
    QTcpSocket again;
    again.connectToHost("127.0.0.1", sim.tcpPort());
    ASSERT_TRUE(again.waitForConnected(5000));
    again.write(simFrame("DL", {1, 0, 0, 0}));
    EXPECT_EQ(readSocket(again, 204).size(), 204);
}

TEST(SimulatorProcess, AnswersOverThePseudoTerminal) {
    testsupport::SimulatorLauncher sim;
    const QString link = sim.workFolder() + "/ttySIM0";
    ASSERT_TRUE(sim.start(modules + QStringList{"--no-tcp", "--pty-link", link, "--pace", "--samples-out",
                                                sim.workFolder() + "/samples"}))
        << sim.errorText().toStdString();
    EXPECT_EQ(sim.tcpPort(), 0);
    const QString path = sim.ptyPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);

    Terminal tty(link);
    ASSERT_TRUE(tty.isOpen());
    tty.write(simFrame("SH", {255, '-', '-', '-'}));
    EXPECT_EQ(tty.read(8).size(), 8);
    tty.write(simFrame("BR", "----"));
    EXPECT_EQ(tty.read(1), QByteArray(1, 6));

    tty.write(simFrame("PT", {0xE8, 0x03, 0xC8, 0x00})); // 200 samples
    tty.write(simFrame("SM", "----"));
    tty.write(simFrame("DL", {3, 1, 0, 0}));
    const QByteArray head = tty.read(4);
    ASSERT_EQ(head, SampleCoding::header(1000, 200));
    // A compressed block ends with its 200th byte that has bit 7 set.
    QByteArray body;
    int values = 0;
    while (values < 200) {
        const QByteArray b = tty.read(1);
        ASSERT_EQ(b.size(), 1);
        body += b;
        values += (uint8_t(b[0]) & 0x80) ? 1 : 0;
    }
    int rate = 0;
    std::vector<int32_t> samples;
    ASSERT_TRUE(SampleCoding::decode(SampleCoding::Kind::Compressed24, head + body, rate, samples));
    QFile served(sim.workFolder() + "/samples/3.txt");
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = served.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(lines[i].toInt(), samples[i]) << i;
    EXPECT_EQ(sim.loggedCommands(), (QStringList{"SH", "BR", "PT", "SM", "DL"}));
}

TEST(SimulatorProcess, PseudoTerminalDisconnectOpensANewOne) {
    testsupport::SimulatorLauncher sim;
    const QString link = sim.workFolder() + "/ttySIM1";
    ASSERT_TRUE(
        sim.start(modules + QStringList{"--no-tcp", "--pty-link", link, "--fault", "disconnect=3@MV#1"}))
        << sim.errorText().toStdString();
    auto ptyLines = [&] { return sim.outputLines().filter(QRegularExpression("^pty ")).size(); };
    EXPECT_EQ(ptyLines(), 1);
    {
        Terminal tty(link);
        ASSERT_TRUE(tty.isOpen());
        tty.write(simFrame("MV", "----"));
        // A program that is slow to read (a loaded machine) still gets what was
        // sent before the cable was pulled.
        QThread::msleep(400);
        bool hungUp = false;
        EXPECT_EQ(tty.read(8, &hungUp), QByteArray("02."));
        EXPECT_TRUE(hungUp);
    }
    // A new terminal is announced (the system may give it the old number again).
    QDeadlineTimer deadline(5000);
    while (ptyLines() < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(ptyLines(), 2);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.ptyPath());

    Terminal tty(link);
    ASSERT_TRUE(tty.isOpen());
    tty.write(simFrame("MV", "----"));
    EXPECT_EQ(tty.read(8), QByteArray("02.20   "));
}

TEST(SimulatorProcess, HeadUnitUnderstandsOnlyItsOwnSpeed) {
    testsupport::SimulatorLauncher sim;
    ASSERT_TRUE(sim.start(modules + QStringList{"--no-tcp", "--pty", "--check-baud"}))
        << sim.errorText().toStdString();
    Terminal tty(sim.ptyPath());
    ASSERT_TRUE(tty.isOpen());
    const QByteArray mv = simFrame("MV", "----");

    // The speed is changed only once the simulator has taken the frame, as the program does.
    auto waitLogged = [&](int lines) {
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QFile log(sim.logPath());
            if (log.open(QIODevice::ReadOnly) && log.readAll().count('\n') >= lines)
                return true;
            QThread::msleep(5);
        }
        return false;
    };
    tty.setSpeed(B230400);
    tty.write(mv); // not understood
    ASSERT_TRUE(waitLogged(1));
    tty.setSpeed(B115200);
    tty.write(mv);
    EXPECT_EQ(tty.read(8), QByteArray("02.20   "));
    tty.write(simFrame("BR", "----"));
    EXPECT_EQ(tty.read(1), QByteArray(1, 6));
    tty.write(mv); // the head unit now talks at 230400
    ASSERT_TRUE(waitLogged(4));
    tty.setSpeed(B230400);
    tty.write(mv);
    EXPECT_EQ(tty.read(8), QByteArray("02.20   "));

    EXPECT_EQ(sim.loggedCommands(), (QStringList{"MV", "BR", "MV"}));
    QFile log(sim.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "?? " + mv.toHex().toUpper());
    EXPECT_EQ(lines[1], "MV " + mv.toHex().toUpper());
    EXPECT_EQ(lines[3], "?? " + mv.toHex().toUpper());
}

TEST(SimulatorProcess, PseudoTerminalLinkNeverReplacesAFile) {
    testsupport::SimulatorLauncher sim;
    const QString path = sim.workFolder() + "/precious";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    EXPECT_FALSE(sim.start({"--no-tcp", "--pty-link", path}));
    EXPECT_TRUE(sim.errorText().contains("not a link")) << sim.errorText().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(SimulatorProcess, PseudoTerminalLinkGoesAwayWithTheSimulator) {
    testsupport::SimulatorLauncher sim;
    const QString link = sim.workFolder() + "/ttySIM2";
    ASSERT_TRUE(sim.start({"--no-tcp", "--pty-link", link})) << sim.errorText().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    sim.stop();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(SimulatorProcess, StrayBytesLeadAnAnswerThatComesInPieces) {
    // The pieces go out 20 ms apart: only a reader that was not held up that
    // long sees the first on its own.
    testsupport::runUntilNotHeldUp(testsupport::TimerLateness::kHeldUpMs, [] {
        testsupport::SimulatorLauncher sim;
        ASSERT_TRUE(sim.start({"--fault", "stray=2@MV", "--fault", "split=3:20@MV"}))
            << sim.errorText().toStdString();
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", sim.tcpPort());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(simFrame("MV", "----"));
        // The first piece holds the stray bytes and the start of the answer; the rest follow.
        ASSERT_TRUE(socket.waitForReadyRead(5000));
        const QByteArray first = socket.readAll();
        EXPECT_TRUE(first.startsWith("\xFF\xFF"));
        TIMING_CHECK(EXPECT_LT(first.size(), 10));
        const QByteArray all = first + readSocket(socket, 10 - int(first.size()));
        EXPECT_EQ(all, QByteArray("\xFF\xFF"
                                  "02.20   "));
    });
}

TEST(SimulatorProcess, DrainRepliesOnceALateAnswerHasGoneOut) {
    // Nothing has come before the drain only while the answer's 300 ms delay has
    // not run out, and the answer comes at once only when the simulator is not
    // held up: both are timing checks.
    testsupport::runUntilNotHeldUp(testsupport::TimerLateness::kHeldUpMs, [] {
        testsupport::SimulatorLauncher sim;
        ASSERT_TRUE(sim.start({"--fault", "delay=300@MV#1"})) << sim.errorText().toStdString();
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", sim.tcpPort());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(simFrame("MV", "----"));
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        ASSERT_TRUE(sim.waitForFrames(1));
        TIMING_CHECK(EXPECT_EQ(socket.bytesAvailable(), 0));
        QString reply;
        ASSERT_TRUE(sim.control("drain", &reply));
        EXPECT_EQ(reply, QStringLiteral("ok drain"));
        // The answer is on its way already: it comes at once, not after another delay.
        TIMING_CHECK(EXPECT_TRUE(socket.bytesAvailable() > 0 || socket.waitForReadyRead(1000)));
        EXPECT_EQ(readSocket(socket, 8), QByteArray("02.20   "));
        EXPECT_TRUE(sim.control("drain")); // nothing queued: at once
    });
}

// Held up before it took the program's connection, the simulator answers the
// request that came with it late, and says so: the program waited all along.
TEST(SimulatorProcess, AConnectionTakenLateAfterAHoldUpReportsItsAnswerOverdue) {
    testsupport::SimulatorLauncher sim;
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    const pid_t pid = simulatorPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", sim.tcpPort());
    const bool connected = socket.waitForConnected(5000); // the system takes it into the backlog
    socket.write(simFrame("MV", "----"));
    socket.waitForBytesWritten(5000);
    QThread::msleep(200);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(connected);
    EXPECT_EQ(readSocket(socket, 8), QByteArray("02.20   "));
    ASSERT_TRUE(sim.control("drain"));
    EXPECT_FALSE(sim.outputLines().filter(QStringLiteral("overdue")).isEmpty())
        << sim.outputLines().join(QStringLiteral(" | ")).toStdString();
}
