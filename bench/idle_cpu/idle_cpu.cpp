// CPU share of the windows that talk to the instrument while no instrument is
// connected, so that every exchange fails at once: the main window, then the
// system-status window, then the recognition window, each left running for 5 s.
// Two cases: the link on TCP/IP to a local port on which nothing listens, and on
// a serial port that the system does not have (a USB adapter pulled out). Prints
// the share of one core each window used and last "ratio: <highest share / 5 %>"
// (below 1 is the target). The alternative shell (its main window and its status
// window with the health poll) is measured too: with no instrument, and beside an
// idle simulated instrument for one poll period and a little more.

#include "AppWindows.h"
#include "BenchRatio.h"
#include "ClassApplication.h"
#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "DialogService.h"
#include "FormHealth.h"
#include "FormMain.h"
#include "FormSystem.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "OffscreenApplication.h"
#include "StartUp.h"
#include "TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int kRunMs = 5000;
constexpr double kLimitPercent = 5.0;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Every question is answered with its first button: nothing waits for a user.
class Unattended : public Dialogs::DialogService {
public:
    int message(const QString &, int buttons, const QString &) override {
        switch (buttons & 7) {
        case Dialogs::vbOKOnly:
        case Dialogs::vbOKCancel:
            return Dialogs::vbOK;
        case Dialogs::vbAbortRetryIgnore:
            return Dialogs::vbIgnore;
        case Dialogs::vbYesNoCancel:
        case Dialogs::vbYesNo:
            return Dialogs::vbNo;
        default:
            return Dialogs::vbCancel;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    QString openFile(const Dialogs::FileDialogRequest &) override { return {}; }
    QStringList openFiles(const Dialogs::FileDialogRequest &) override { return {}; }
    QString saveFile(const Dialogs::FileDialogRequest &) override { return {}; }
    QString folder(const Dialogs::FileDialogRequest &) override { return {}; }
};

// Runs `open` (which may block in a modal window) and closes the window of type W
// after kRunMs; returns the share of one core used meanwhile, in percent.
template <typename W>
double measureModal(const std::function<void()> &open, const std::function<void(W *)> &close) {
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<W *>(top); w && w->isVisible())
                close(w);
    });
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    closer.start(kRunMs);
    open();
    return 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}

// A fresh program folder for one case, its settings pointing the link at
// `communicationPort` (and, on TCP/IP, the local port `remotePort`); the
// program's state with its link and system, owned by `owner`.
void startAfresh(const QTemporaryDir &home, const QString &communicationPort, quint16 remotePort,
                 ModuleOrva::State &state, QObject &owner) {
    qputenv("ORVANO_HOME", home.path().toLocal8Bit());
    const QString ini = QStringLiteral("Version=1\r\nCommunication port=%1\r\nLanguage=0\r\n"
                                       "Ricerca automatica porta com=0\r\nRemote Host=127.0.0.1\r\n"
                                       "Remote Port=%2\r\n")
                            .arg(communicationPort)
                            .arg(remotePort);
    if (!TextFile::writeText(home.filePath(QStringLiteral("orvano.ini")), ini)) {
        std::fprintf(stderr, "cannot write the settings\n");
        std::exit(1);
    }
    state.globalCommunication = new ClassCommunication(&owner);
    state.globalSystem = new ClassSystem(&owner);
}

// The share of one core the program used while left alone for `runMs`, in percent.
double shareWhileLeftAlone(int runMs) {
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop idle;
    QTimer::singleShot(runMs, &idle, &QEventLoop::quit);
    idle.exec();
    return 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}

} // namespace

// One case: writes the settings, starts the program's main window and measures
// the three windows; returns the highest share.
double runCase(const QString &name, const QString &communicationPort, quint16 remotePort) {
    QTemporaryDir home;
    QObject owner;
    ModuleOrva::State state;
    startAfresh(home, communicationPort, remotePort, state, owner);
    FormMain *main = ModuleOrva::Main(state, {});
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    ModuleOrva::installDefaultWindows(state);

    // The main window on its own.
    const double mainShare = shareWhileLeftAlone(kRunMs);

    const double statusShare = measureModal<FormHealth>([&] { main->cmdHealthSystem->click(); },
                                                        [](FormHealth *w) { w->cmdExit->click(); });
    const double recognitionShare = measureModal<FormSystem>([&] { main->cmdConnect->click(); },
                                                             [](FormSystem *w) { w->cmdExit->click(); });
    delete main;

    const QByteArray title = name.toLocal8Bit();
    std::printf("%s, main window:          %5.1f %% of a core\n", title.constData(), mainShare);
    std::printf("%s, system status window: %5.1f %% of a core\n", title.constData(), statusShare);
    std::printf("%s, recognition window:   %5.1f %% of a core\n", title.constData(), recognitionShare);
    std::fflush(stdout);
    return std::max({mainShare, statusShare, recognitionShare});
}

// The alternative shell left alone for `runMs`: its share of one core.
double runAlternativeShell(const QString &name, quint16 remotePort, bool connectAtStart, int runMs) {
    QTemporaryDir home;
    QObject owner;
    ModuleOrva::State state;
    startAfresh(home, QStringLiteral("TCP/IP"), remotePort, state, owner);
    state.application = ModuleOrva::createApplication(state, 15000, [](int) {});
    FormMain *main = ModuleOrva::Main(state, {}, ModuleOrva::Shell::Alternative);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    // Recognised without the recognition window, which would wait for its Exit.
    if (connectAtStart && ModuleSeriale::recognizeSystem(*state.globalCommunication, *state.globalSystem,
                                                         nullptr, false, true, ChannelIdList{1, 2, 3}) != 0) {
        std::fprintf(stderr, "the simulated instrument was not recognised\n");
        std::exit(1);
    }

    const double share = shareWhileLeftAlone(runMs);
    main->close();
    delete main;
    state.application.reset();

    const QByteArray title = name.toLocal8Bit();
    std::printf("%s, alternative shell:    %5.1f %% of a core\n", title.constData(), share);
    std::fflush(stdout);
    return share;
}

// Starts the simulator on a free port; 0 when it does not start.
quint16 startSimulator(QProcess &sim) {
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(ORVANO_INSTRUMENT_SIM_EXE),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--modules"),
               QStringLiteral("1-3:03.10"), QStringLiteral("--boosters"), QStringLiteral("1,2"),
               QStringLiteral("--no-stdin")});
    QByteArray out;
    QElapsedTimer wait;
    wait.start();
    const QRegularExpression portLine(QStringLiteral("^tcp-port (\\d+)$"),
                                      QRegularExpression::MultilineOption);
    while (wait.elapsed() < 15000 && sim.state() != QProcess::NotRunning) {
        sim.waitForReadyRead(100);
        out += sim.readAll();
        const QRegularExpressionMatch m = portLine.match(QString::fromLatin1(out));
        if (m.hasMatch())
            return static_cast<quint16>(m.captured(1).toUInt());
    }
    return 0;
}

int main(int argc, char **argv) {
    qunsetenv("ORVANO_SERIAL_PORTS");
    OffscreenApplication app(argc, argv);
    Unattended dialogs;
    Dialogs::setService(&dialogs);

    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const double tcp =
        runCase(QStringLiteral("TCP/IP, nobody listening"), QStringLiteral("TCP/IP"), closedPort);
    const double serial =
        runCase(QStringLiteral("serial port missing    "), QStringLiteral("Com16"), closedPort);
    const double alternativeAlone =
        runAlternativeShell(QStringLiteral("TCP/IP, nobody listening"), closedPort, false, kRunMs);
    QProcess sim;
    const quint16 simPort = startSimulator(sim);
    if (simPort == 0) {
        std::fprintf(stderr, "the instrument simulator did not start\n");
        return 1;
    }
    // One poll of the status window falls into the run.
    const double alternativeIdle =
        runAlternativeShell(QStringLiteral("simulator idle         "), simPort, true, 15000 + kRunMs);
    sim.kill();
    sim.waitForFinished();
    BenchRatio::print(std::max({tcp, serial, alternativeAlone, alternativeIdle}) / kLimitPercent);
    return 0;
}
