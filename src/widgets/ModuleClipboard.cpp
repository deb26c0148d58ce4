/*
 * Writes text or pictures to the clipboard through writer functions held in function-local
 * statics, so tests can swap them and a null replacement restores the system writer. Each copy
 * loops: a writer that returns false brings up the Retry/Cancel box, and only Retry tries again. A
 * text writer that throws ends the copy quietly. A picture writer that throws gets one more
 * attempt inside the trace's step.
 */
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

bool systemImageWriter(const QImage &image) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setImage(image);
    // A null image read back counts as a refused write, just like a text mismatch.
    return !clipboard->image().isNull();
}

std::function<bool(const QImage &)> &imageWriter() {
    static std::function<bool(const QImage &)> w = systemImageWriter;
    return w;
}

// Asks Retry/Cancel after a refused write; true to try again.
bool askToRetry(int16_t language) {
    int answer = Dialogs::vbCancel;
    // If the message box itself throws, the answer counts as Cancel, so the copy loop stops
    // instead of passing the exception on.
    try {
        answer = messaggioClipboard(language);
    } catch (...) {
        return false;
    }
    return answer == Dialogs::vbRetry;
}

} // namespace

void setClipboardWriter(std::function<bool(const QString &)> w) {
    writer() = w ? std::move(w) : std::function<bool(const QString &)>(systemWriter);
}

void setClipboardImageWriter(std::function<bool(const QImage &)> w) {
    imageWriter() = w ? std::move(w) : std::function<bool(const QImage &)>(systemImageWriter);
}

int16_t messaggioClipboard(int16_t language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleGrafica"), QStringLiteral("messaggioClipboard"));
    // Only language 1 gives the Italian texts; every other value gives English.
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
        // The loop has no count limit: it ends on a successful write, on Cancel, or when the
        // dialog fails.
        if (written || !askToRetry(language))
            return;
    }
}

void copyImageOnClipboard(const QImage &image, int16_t language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleClipboard"), QStringLiteral("copyImageOnClipboard"));
    for (;;) {
        bool written = false;
        try {
            written = imageWriter()(image);
        } catch (...) {
            // Not a busy clipboard: once more, and a second failure is reported.
            t.step(1, [&] { written = imageWriter()(image); });
            return;
        }
        if (written || !askToRetry(language))
            return;
    }
}

} // namespace ModuleClipboard
