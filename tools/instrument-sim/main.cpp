// orvano-instrument-sim: a head unit with boosters and channel modules, served over TCP and a
// pseudo-terminal. See README.md for the command line.

#include "SimOptions.h"
#include "SimulatorServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

void printLine(const QString &line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QString error;
    auto options = SimOptions::parse(app.arguments().mid(1), error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        if (!error.startsWith("usage:"))
            std::fprintf(stderr, "%s", SimOptions::usage().toLocal8Bit().constData());
        return error.startsWith("usage:") ? 0 : 2;
    }

    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        std::signal(SIGHUP, onSignal);
    }
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    const bool readStdin = options->readStdin;
    SimulatorServer server(std::move(*options));
    server.announce = printLine;
    if (!server.start(error)) {
        std::fprintf(stderr, "orvano-instrument-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }

    // Control lines on standard input, one per line; each gets an "ok"/"error" line back.
    std::unique_ptr<QSocketNotifier> stdinNotifier;
    QByteArray stdinBuffer;
    if (readStdin) {
        stdinNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, &app, [&] {
            char buffer[1024];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                // A pipe that closes means the process that started us is gone: do not outlive it.
                // Any other end of input (a file, /dev/null) leaves the simulator serving.
                struct stat st {};
                if (::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode))
                    app.quit();
                stdinNotifier->setEnabled(false);
                return;
            }
            stdinBuffer.append(buffer, n);
            int eol;
            while ((eol = stdinBuffer.indexOf('\n')) >= 0) {
                const QString line = QString::fromLocal8Bit(stdinBuffer.left(eol)).trimmed();
                stdinBuffer.remove(0, eol + 1);
                if (line.isEmpty())
                    continue;
                if (line == "quit") {
                    printLine("ok quit");
                    app.quit();
                    return;
                }
                printLine(server.control(line));
            }
        });
    }

    printLine("ready");
    return app.exec();
}
