#pragma once
// Putting a text or a picture on the clipboard, asking Retry/Cancel while
// another program holds it.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

namespace ModuleClipboard {

// Puts the text on the clipboard; when the clipboard cannot be written, shows
// messaggioClipboard and tries again on Retry. Cancel ends quietly.
void copyOnClipboard(const QString &text, int16_t language);
// Puts the picture on the clipboard, asking Retry/Cancel while the clipboard
// cannot be written; Cancel ends quietly. Any other failure is tried once more
// at once under the central error handler, which reports a second failure.
void copyImageOnClipboard(const QImage &image, int16_t language);
// The warning box with Retry and Cancel; returns 4 Retry or 2 Cancel.
int16_t messaggioClipboard(int16_t language);

// What writes the clipboard: returns false when it could not. Tests replace it;
// nullptr restores the system clipboard.
void setClipboardWriter(std::function<bool(const QString &)> writer);
// The same for pictures.
void setClipboardImageWriter(std::function<bool(const QImage &)> writer);

} // namespace ModuleClipboard
