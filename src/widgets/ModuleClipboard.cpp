#include "ModuleClipboard.h"

#include "DialogService.h"
#include "ModuleError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ModuleClipboard {

namespace {

bool systemWriter(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // The platform reports no failure of its own: read the text back.
    return clipboard->text() == text;
}

std::function<bool(const QString &)> &writer() {
    static std::function<bool(const QString &)> w = systemWriter;
    return w;
}

} // namespace

void setClipboardWriter(std::function<bool(const QString &)> w) {
    writer() = w ? std::move(w) : std::function<bool(const QString &)>(systemWriter);
}

int16_t messaggioClipboard(int16_t language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleGrafica"), QStringLiteral("messaggioClipboard"));
    const bool italian = language == 1;
    const QString title =
        italian ? QStringLiteral("L'oggetto Clipboard è già stato aperto da un'altra applicazione.")
                : QStringLiteral("The object Clipboard has already been open from another application.");
    const QString text =
        italian ? QStringLiteral(
                      "L'oggetto Clipboard è già usato da un'altra applicazione, quindi non è disponibile.")
                : QStringLiteral("The object Clipboard is already used by another application and therefore "
                                 "it is not available.");
    return static_cast<int16_t>(
        Dialogs::msgBox(text, Dialogs::vbRetryCancel | Dialogs::vbExclamation, title));
}

void copyOnClipboard(const QString &text, int16_t language) {
    for (;;) {
        bool written = false;
        try {
            written = writer()(text);
        } catch (...) {
            return; // any other failure ends quietly
        }
        if (written)
            return;
        int answer = Dialogs::vbCancel;
        try {
            answer = messaggioClipboard(language);
        } catch (...) {
            return;
        }
        if (answer != Dialogs::vbRetry)
            return;
    }
}

} // namespace ModuleClipboard
