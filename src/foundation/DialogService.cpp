/*
 * Every dialog goes through service(), which prefers the service given to setService, then the one
 * given to setDefaultService, then a headless one. msgBox and inputBox fill an empty title with
 * the program's name. CollectedMessages objects form a stack through m_outer, and the newest one
 * receives the texts of one-button boxes.
 */
#include "DialogService.h"

#include <QTextStream>

#include <utility>

namespace Dialogs {

namespace {

// Without a window system (a command-line tool, a test that installed nothing)
// a box cannot be shown: its text goes to the error stream and the default
// button answers, the same answer a user pressing Enter would give.
class HeadlessDialogService : public DialogService {
public:
    int message(const QString &text, int buttons, const QString &title) override {
        QTextStream(stderr) << title << ": " << text << Qt::endl;
        // Bits 0x300 hold the default button number, 0 to 2: with 0x100 set it is 1, the second
        // button, so a Yes/No box answers No.
        const int def = (buttons & 0x300) >> 8;
        switch (buttons & 0x0F) {
        case vbOKCancel:
            return def == 1 ? vbCancel : vbOK;
        case vbAbortRetryIgnore:
            return def == 2 ? vbIgnore : def == 1 ? vbRetry : vbAbort;
        case vbYesNoCancel:
            return def == 2 ? vbCancel : def == 1 ? vbNo : vbYes;
        case vbYesNo:
            return def == 1 ? vbNo : vbYes;
        case vbRetryCancel:
            return def == 1 ? vbCancel : vbRetry;
        default:
            return vbOK;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override {
        // Gives no value at all, which a caller can tell apart from an empty typed answer.
        return std::nullopt;
    }
    QString openFile(const FileDialogRequest &) override { return QString(); }
    QStringList openFiles(const FileDialogRequest &) override { return QStringList(); }
    QString saveFile(const FileDialogRequest &) override { return QString(); }
    QString folder(const FileDialogRequest &) override { return QString(); }
};

HeadlessDialogService &headlessService() {
    // A single instance, built on first use and kept for the rest of the program's run.
    static HeadlessDialogService s;
    return s;
}

DialogService *g_default = nullptr;
DialogService *g_service = nullptr;
CollectedMessages *g_collected = nullptr;

} // namespace

QString applicationTitle() {
    return QStringLiteral("Orvano");
}

DialogService &service() {
    if (g_service)
        return *g_service;
    return g_default ? *g_default : headlessService();
}

void setService(DialogService *replacement) {
    g_service = replacement;
}

void setDefaultService(DialogService *windowed) {
    g_default = windowed;
}

// A new collector takes the place of the one already active and keeps it in m_outer, and the
// destructor puts it back, so nested collectors must end in reverse order of creation.
CollectedMessages::CollectedMessages() : m_outer(g_collected) {
    g_collected = this;
}

CollectedMessages::~CollectedMessages() {
    g_collected = m_outer;
}

QStringList CollectedMessages::take() {
    return std::exchange(m_texts, QStringList());
}

int msgBox(const QString &text, int buttons, const QString &title) {
    // Only OK-only boxes are collected, and they answer OK at once; a box that asks for a choice
    // still reaches the service.
    if (g_collected && (buttons & 0x0F) == vbOKOnly) {
        g_collected->m_texts << text;
        return vbOK;
    }
    return service().message(text, buttons, title.isEmpty() ? applicationTitle() : title);
}

std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) {
    return service().input(prompt, title.isEmpty() ? applicationTitle() : title, defaultText);
}

} // namespace Dialogs
