/*
 * Test doubles that each swap a process-wide hook on construction and undo it on destruction: the
 * program-folder environment variable, the dialog service, the wall and monotonic clock sources,
 * and, outside Windows, the file size limit. ScriptedDialogs records every dialog in m_shown
 * before answering. It takes answers from per-kind first-in-first-out queues and falls back to a
 * default answer when a queue is empty. The clocks compute time on each read, so a test's set,
 * advance or jump is seen by the next read.
 */
#include "TestSupport.h"

#include "Clock.h"

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace testsupport {

// Whether the variable was set is kept apart from its value, because a set but empty variable is
// restored as set, not removed.
TempProgramFolder::TempProgramFolder()
    : m_previous(qgetenv("ORVANO_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("ORVANO_HOME")) {
    qputenv("ORVANO_HOME", m_dir.path().toLocal8Bit());
}

TempProgramFolder::~TempProgramFolder() {
    if (m_hadPrevious)
        qputenv("ORVANO_HOME", m_previous);
    else
        qunsetenv("ORVANO_HOME");
}

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::setService(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::setService(nullptr);
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList out;
    for (const auto &d : m_shown)
        if (d.kind == ShownDialog::Message)
            out << d.text;
    return out;
}

int ScriptedDialogs::message(const QString &text, int buttons, const QString &title) {
    // The dialog is recorded even when a queued answer exists, so shown() lists every call.
    m_shown.push_back({ShownDialog::Message, title, text, buttons, {}});
    if (!m_messages.empty()) {
        const int a = m_messages.front();
        m_messages.pop_front();
        return a;
    }
    // Only the low four bits are compared, so icon and default flags do not change the choice; for
    // example, vbYesNo with an icon still answers vbYes.
    switch (buttons & 0x0F) {
    case Dialogs::vbAbortRetryIgnore:
        return Dialogs::vbAbort;
    case Dialogs::vbYesNoCancel:
    case Dialogs::vbYesNo:
        return Dialogs::vbYes;
    case Dialogs::vbRetryCancel:
        return Dialogs::vbRetry;
    default:
        return Dialogs::vbOK;
    }
}

std::optional<QString> ScriptedDialogs::input(const QString &prompt, const QString &title,
                                              const QString &defaultText) {
    m_shown.push_back({ShownDialog::Input, title, prompt, 0, defaultText});
    if (!m_inputs.empty()) {
        auto a = m_inputs.front();
        m_inputs.pop_front();
        return a;
    }
    return defaultText;
}

// openFile, saveFile and folder share this one queue, so file answers are consumed in dialog order
// whatever the kind; an empty string stands for Cancel.
QString ScriptedDialogs::nextFile() {
    if (m_files.empty())
        return QString();
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedDialogs::openFile(const Dialogs::FileDialogRequest &r) {
    m_shown.push_back({ShownDialog::OpenFile, r.title, r.folder, 0, r.fileName});
    return nextFile();
}

QStringList ScriptedDialogs::openFiles(const Dialogs::FileDialogRequest &r) {
    m_shown.push_back({ShownDialog::OpenFiles, r.title, r.folder, 0, r.fileName});
    if (m_fileLists.empty())
        return {};
    QStringList l = m_fileLists.front();
    m_fileLists.pop_front();
    return l;
}

QString ScriptedDialogs::saveFile(const Dialogs::FileDialogRequest &r) {
    m_shown.push_back({ShownDialog::SaveFile, r.title, r.folder, 0, r.fileName});
    return nextFile();
}

QString ScriptedDialogs::folder(const Dialogs::FileDialogRequest &r) {
    m_shown.push_back({ShownDialog::Folder, r.title, r.folder, 0, r.fileName});
    return nextFile();
}

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {
    // The lambda reads m_now at each call, so set and advance take effect at once.
    Clock::setSource([this] { return m_now; });
}

FakeClock::~FakeClock() {
    Clock::setSource({});
}

#ifndef Q_OS_WIN
struct FileSizeLimit::Saved {
    rlimit limit{};
    struct sigaction action {};
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : m_saved(std::make_unique<Saved>()) {
    // Both soft and hard limits are saved so the destructor restores them exactly.
    getrlimit(RLIMIT_FSIZE, &m_saved->limit);
    // A write beyond the limit fails with EFBIG instead of ending the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &m_saved->action);
    rlimit limit = m_saved->limit;
    // Only the soft limit changes; the hard limit stays as it was.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved->limit);
    sigaction(SIGXFSZ, &m_saved->action, nullptr);
}

bool FileSizeLimit::available() {
    return true;
}
#else
struct FileSizeLimit::Saved {};
FileSizeLimit::FileSizeLimit(qint64) {}
FileSizeLimit::~FileSizeLimit() = default;
// On Windows the class only reports that no limit is applied.
bool FileSizeLimit::available() {
    return false;
}
#endif

RunningClock::RunningClock(const QDateTime &start) {
    m_timer.start();
    // Time is start plus elapsed real time plus the jumps: after 10 s with jump(-3600) it reads
    // start + 10 s − 1 h.
    Clock::setSource([start, this] { return start.addMSecs(m_timer.elapsed() + m_offsetMs); });
}

RunningClock::~RunningClock() {
    Clock::setSource({});
}

void RunningClock::keepStepping(int intervalMs) {
    QObject::connect(&m_stepper, &QTimer::timeout, [this] {
        // Starting backward, the offsets after each tick are −1 h, +1 h, 0 and +2 h, a net hour
        // forward every two ticks.
        jump(m_back ? -3600.0 : 7200.0);
        m_back = !m_back;
    });
    m_stepper.start(intervalMs);
}

AdvancingMonotonicClock::AdvancingMonotonicClock() {
    m_timer.start();
    // Seconds as a double: elapsed nanoseconds divided by 1e9, plus the advances made so far.
    Clock::setMonotonicSource([this] { return m_timer.nsecsElapsed() / 1e9 + m_offset; });
}

AdvancingMonotonicClock::~AdvancingMonotonicClock() {
    Clock::setMonotonicSource({});
}

} // namespace testsupport
