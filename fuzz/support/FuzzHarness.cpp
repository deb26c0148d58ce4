#include "FuzzHarness.h"

#include "DialogService.h"
#include "ModuleError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace fuzzsupport {
namespace {

// Answers every box with its default button and every file dialog with
// Cancel, but for an open-file dialog given its answer in advance; the
// run-time error box ends the process with its text, which the fuzzer keeps
// as a finding together with the input that raised it.
class DefaultAnswers : public Dialogs::DialogService {
public:
    int message(const QString &text, int buttons, const QString &title) override {
        if (title == ModuleError::runtimeErrorTitle()) {
            std::fprintf(stderr, "==fuzz== the run-time error box was shown:\n%s\n", qPrintable(text));
            std::abort();
        }
        switch (buttons & 0x0f) {
        case Dialogs::vbOKCancel:
            return (buttons & Dialogs::vbDefaultButton2) ? Dialogs::vbCancel : Dialogs::vbOK;
        case Dialogs::vbYesNo:
        case Dialogs::vbYesNoCancel:
            return (buttons & Dialogs::vbDefaultButton2) ? Dialogs::vbNo : Dialogs::vbYes;
        case Dialogs::vbRetryCancel:
            return Dialogs::vbCancel;
        case Dialogs::vbAbortRetryIgnore:
            return Dialogs::vbIgnore;
        default:
            return Dialogs::vbOK;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &defaultText) override {
        return defaultText;
    }
    QString openFile(const Dialogs::FileDialogRequest &) override {
        return std::exchange(nextFile, QString());
    }
    QStringList openFiles(const Dialogs::FileDialogRequest &) override { return {}; }
    QString saveFile(const Dialogs::FileDialogRequest &) override { return {}; }
    QString folder(const Dialogs::FileDialogRequest &) override { return {}; }

    QString nextFile;
};

struct Process {
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QApplication> application;
    DefaultAnswers answers;
    QString scratch;
    std::map<QString, QString> observations;
};

Process *g_process = nullptr;

} // namespace

void start(int *argc, char ***argv) {
    if (g_process)
        return;
    // Kept for the life of the process: the fuzzer ends it with exit().
    g_process = new Process;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own warnings about damaged input would drown the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*=false");
    g_process->home =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvano-fuzz-XXXXXX"));
    if (!g_process->home->isValid()) {
        std::fprintf(stderr, "==fuzz== no temporary folder: %s\n",
                     qPrintable(g_process->home->errorString()));
        std::exit(2);
    }
    // The fuzzer ends the process with exit(), which runs no destructor of ours:
    // without this, every run (and every job of -fork) would leave its folder.
    std::atexit([] {
        if (g_process && g_process->home)
            g_process->home->remove();
    });
    qputenv("ORVANO_HOME", QFile::encodeName(g_process->home->path()));
    g_process->scratch = g_process->home->filePath(QStringLiteral("input"));
    QDir().mkpath(g_process->scratch);
    g_process->application = std::make_unique<QApplication>(*argc, *argv);
    Dialogs::setService(&g_process->answers);
    // Abort on the error box ends the process at once; the box itself already did.
    ModuleError::setAbortAction([] { std::abort(); });
}

QString programFolder() {
    return g_process ? g_process->home->path() : QString();
}

QString scratchFolder() {
    return g_process ? g_process->scratch : QString();
}

QString writeInput(const uint8_t *data, size_t size, const QString &name) {
    const QString path = g_process->scratch + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        std::fprintf(stderr, "==fuzz== cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
    return path;
}

void answerNextFile(const QString &path) {
    g_process->answers.nextFile = path;
}

void clearScratch() {
    QDir scratch(g_process->scratch);
    for (const QString &name : scratch.entryList(QDir::Files | QDir::Hidden))
        scratch.remove(name);
}

void observe(const char *name, const QString &value) {
    g_process->observations[QString::fromUtf8(name)] = value;
}

void observe(const char *name, double value) {
    // Every digit that tells two doubles apart.
    observe(name, QString::number(value, 'g', 17));
}

std::map<QString, QString> takeObservations() {
    return std::exchange(g_process->observations, {});
}

} // namespace fuzzsupport

// libFuzzer calls this once before the first input; so does the replay.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzzsupport::start(argc, argv);
    return 0;
}
