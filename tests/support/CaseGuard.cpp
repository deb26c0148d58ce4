/*
 * Guards each gtest case against hanging. A watchdog thread counts each case's time limit, taken
 * from ORVANO_CASE_WATCHDOG_S or 180 s. When the limit passes, it sends SIGUSR2 to the main
 * thread, whose handler prints a backtrace and the top-level windows and ends the program; 30 s
 * later the thread ends it itself. A Qt event filter fails the case and closes an active modal
 * window that sees no activity for kModalIdleSeconds. A gtest listener arms and disarms both
 * around each case and appends skipped cases to the file named by ORVANO_SKIPPED_LOG.
 * `installCaseGuard` must run on the main thread, after the QApplication is created if the modal
 * guard is wanted.
 */
#include "CaseGuard.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

// Present in the sanitizers' run-time only: prints the calling thread's stack, symbolised.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Set by `installCaseGuard`; the watchdog signals this thread.
pthread_t g_mainThread;
// Filled in by `OnTestStart`; cut at 1023 characters by `snprintf`.
char g_caseName[1024] = "";

// An unset, non-numeric, zero or negative value gives 180: "30" gives 30, "abc" gives 180.
int defaultWatchdogSeconds() {
    const int fromEnvironment = qEnvironmentVariableIntValue("ORVANO_CASE_WATCHDOG_S");
    return fromEnvironment > 0 ? fromEnvironment : 180;
}

// Every top-level window, with those shown and modal marked, on the error stream.
void printWindows() {
    std::fprintf(stderr, "Top-level windows:\n");
    for (QWidget *w : QApplication::topLevelWidgets()) {
        std::fprintf(stderr, "  %s \"%s\"%s%s%s\n", w->metaObject()->className(),
                     w->windowTitle().toLocal8Bit().constData(), w->isVisible() ? " shown" : " hidden",
                     w->isModal() ? " modal" : "",
                     w == QApplication::activeModalWidget() ? " (active modal)" : "");
    }
    std::fflush(stderr);
}

// The sanitizer's printer is used when it is linked in, since the weak symbol is then non-null.
// Otherwise up to 128 raw frames are written straight to the stderr descriptor.
void printBacktrace() {
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void *frames[128];
        const int n = backtrace(frames, 128);
        backtrace_symbols_fd(frames, n, STDERR_FILENO);
    }
}

// Runs on the main thread, interrupted wherever it hung.
void onWatchdog(int) {
    // Flushes before `_exit`, because `_exit` skips destructors and stdio flushing.
    std::fprintf(stderr, "Backtrace of the main thread:\n");
    std::fflush(stderr);
    printBacktrace();
    printWindows();
    std::fprintf(stderr, "[  FAILED  ] %s (ended by its watchdog)\n", g_caseName);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(1);
}

// The deadline is `m_started + m_seconds`, and each change notifies the loop so it can work out
// the deadline again.
class Watchdog {
public:
    Watchdog() {
        // Detached: the thread runs until the program ends.
        std::thread([this] { loop(); }).detach();
    }

    void arm(int seconds) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = Clock::now();
        m_seconds = seconds;
        m_armed = true;
        m_changed.notify_all();
    }
    // Only raises the limit, still counted from the same start: armed at 180, `extend(60)` leaves
    // 180 and `extend(600)` makes it 600.
    void extend(int seconds) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (seconds > m_seconds)
            m_seconds = seconds;
        m_changed.notify_all();
    }
    // Starts the count again and keeps the limit.
    void restart() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = Clock::now();
        m_changed.notify_all();
    }
    void disarm() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
        m_changed.notify_all();
    }
    // Gives int max when disarmed, and goes negative once the deadline has passed.
    int secondsLeft() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_armed)
            return std::numeric_limits<int>::max();
        const auto left = m_started + std::chrono::seconds(m_seconds) - Clock::now();
        return int(std::chrono::duration_cast<std::chrono::seconds>(left).count());
    }

private:
    // Holds the mutex except while waiting; any wake-up, spurious or not, goes round the loop and
    // checks the state again.
    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (!m_armed) {
                m_changed.wait(lock);
                continue;
            }
            const auto deadline = m_started + std::chrono::seconds(m_seconds);
            if (Clock::now() < deadline) {
                m_changed.wait_until(lock, deadline);
                continue;
            }
            std::fprintf(stderr,
                         "\n[ WATCHDOG ] %s has run for %d s, longer than its watchdog allows: it hung.\n",
                         g_caseName, m_seconds);
            std::fflush(stderr);
            // The signal interrupts the main thread wherever it is, so its own stack is printed.
            pthread_kill(g_mainThread, SIGUSR2);
            // The main thread prints and ends the program; should it not, this thread does.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::seconds(30));
            std::fprintf(stderr, "[  FAILED  ] %s (ended by its watchdog; the main thread did not answer)\n",
                         g_caseName);
            std::fflush(stderr);
            _exit(1);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_started;
    int m_seconds = 0;
    bool m_armed = false;
};

Watchdog &watchdog() {
    // Never destroyed: its thread runs until the program ends.
    static Watchdog *w = new Watchdog;
    return *w;
}

// Fails a case whose modal window waits for an answer that no script gives.
class ModalGuard : public QObject {
public:
    // Checks once a second, on the main thread's event loop.
    ModalGuard() {
        m_sinceActivity.start();
        m_sinceTick.start();
        m_tick.setInterval(1000);
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start();
    }
    void caseStarted() {
        m_running = true;
        m_sinceActivity.restart();
    }
    void caseEnded() { m_running = false; }

protected:
    // Returns false, so events are only watched and never consumed.
    bool eventFilter(QObject *receiver, QEvent *event) override {
        switch (event->type()) {
        case QEvent::SockAct:
        case QEvent::SockClose:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Show:
            m_sinceActivity.restart();
            break;
        case QEvent::Timer:
            // A timer of the window's own (a count-down) is something happening in
            // it; the blinking of a text cursor is not.
            if (qobject_cast<QTimer *>(receiver) && inActiveModal(receiver))
                m_sinceActivity.restart();
            break;
        default:
            if (inActiveModal(receiver))
                m_sinceActivity.restart();
            break;
        }
        return false;
    }

private:
    // Walks up to the nearest widget and tests whether its window is the active modal one.
    static bool inActiveModal(QObject *o) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        while (o && !o->isWidgetType())
            o = o->parent();
        return o && static_cast<QWidget *>(o)->window() == modal;
    }

    void tick() {
        // A tick that comes late found the main thread busy, not waiting for the user.
        const bool late = m_sinceTick.restart() > 3 * m_tick.interval();
        QWidget *modal = QApplication::activeModalWidget();
        // Outside a case, after a late tick, or with no visible modal window, the idle count
        // starts again.
        if (!m_running || late || !modal || !modal->isVisible()) {
            m_sinceActivity.restart();
            return;
        }
        if (m_sinceActivity.elapsed() < kModalIdleSeconds * 1000)
            return;
        ADD_FAILURE() << "the modal window " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\" waited " << kModalIdleSeconds
                      << " s with nothing happening in it: no script of the test answers it. It is closed.";
        printWindows();
        m_sinceActivity.restart();
        // Rejecting a dialog ends its `exec`; any other widget is closed.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_tick;
    QElapsedTimer m_sinceActivity;
    QElapsedTimer m_sinceTick;
    bool m_running = false;
};

ModalGuard *g_modalGuard = nullptr;

// Does nothing unless ORVANO_SKIPPED_LOG names a file. Writes "program: Suite.case: reason", with
// line breaks turned into spaces.
void noteSkipped(const testing::TestInfo &info, const std::string &reason) {
    const QByteArray file = qgetenv("ORVANO_SKIPPED_LOG");
    if (file.isEmpty())
        return;
    std::string oneLine = reason;
    for (char &c : oneLine)
        if (c == '\n' || c == '\r')
            c = ' ';
    const std::string line = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() +
                             ": " + info.test_suite_name() + "." + info.name() + ": " + oneLine + "\n";
    // One write to a file opened for appending: lines of programs running at once do not mix.
    const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

class Listener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &info) override {
        std::snprintf(g_caseName, sizeof g_caseName, "%s.%s", info.test_suite_name(), info.name());
        m_skipReason.clear();
        if (g_modalGuard)
            g_modalGuard->caseStarted();
        watchdog().arm(defaultWatchdogSeconds());
    }
    // Keeps only the first skip message of the case.
    void OnTestPartResult(const testing::TestPartResult &result) override {
        if (result.skipped() && m_skipReason.empty())
            m_skipReason = result.message();
    }
    void OnTestEnd(const testing::TestInfo &info) override {
        watchdog().disarm();
        if (g_modalGuard)
            g_modalGuard->caseEnded();
        if (info.result()->Skipped())
            noteSkipped(info, m_skipReason.empty() ? std::string("(no reason given)") : m_skipReason);
    }

    std::string m_skipReason;
};

} // namespace

// The handler is installed before the watchdog thread can send its signal, and `watchdog()` starts
// that thread here. The modal guard needs an application, is owned by it, and is deleted with it.
void installCaseGuard() {
    g_mainThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = onWatchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    watchdog();
    if (qApp) {
        g_modalGuard = new ModalGuard;
        g_modalGuard->setParent(qApp);
        qApp->installEventFilter(g_modalGuard);
    }
    testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

// Prints the reason, then raises the current case's limit.
void extendCaseWatchdog(int seconds, const std::string &why) {
    std::printf("This case may take up to %d s: %s\n", seconds, why.c_str());
    watchdog().extend(seconds);
}

int caseSecondsLeft() {
    return watchdog().secondsLeft();
}

// Starts the count of the current case again.
void caseMadeProgress() {
    watchdog().restart();
}

} // namespace testsupport
