#pragma once
// The program's own update: asks the update server whether a newer version
// exists ("UPDATES1.TXT": the version on its first line, the SHA-256 of the new
// executable on its second) and replaces the running executable with the
// download ("ORVANO1.DAT") once its length and checksum are right. Nothing
// downloaded runs unchecked, and a failure leaves the program's folder as it was.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class FrmUpdateExe;
class QWidget;

namespace ModuleUpdate {

struct ProgramVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t revision = 0;
    bool operator==(const ProgramVersion &) const = default;
};

// The state of the last download: 2 running, 0 completed, 1 failed or cancelled.
int32_t &downloadStatus();
// Whether the last failed download was cut short (a body shorter than announced).
bool &downloadTruncated();

// "major.minor[.revision[.anything]]"; (0, 0, 0) when the text is no version.
ProgramVersion ParseVersion(const QString &text);
bool VersionIsEmpty(const ProgramVersion &version);
// True when `second` is newer than `first`.
bool VersionIsNew(const ProgramVersion &first, const ProgramVersion &second);
ProgramVersion GetCurrentExeVersion();

// 0 a newer version is on the server, 1 up to date, 2 the check failed (a box said why).
int CheckForUpdates(int language);
// Downloads the new executable and puts it in place; on success the program's
// finishing step runs (settings saved, the new executable started, the main
// window closed).
void UpdateExecutable(int language);
// The "Update" command of the main window: the check under the hourglass, then
// the update at once or the up-to-date box. Ignored while an update runs.
void runUpdateCommand(int language);
bool isUpdateRunning();

// What the update works with; the program sets it at start, tests their own.
struct Environment {
    // The address of the update files (ending in "/"); empty: the setting.
    QString baseAddress;
    // The running executable; empty: this process's.
    QString executablePath;
    // The running version; unset: the built-in one.
    std::optional<ProgramVersion> currentVersion;
    // Owner of the progress window (the main window).
    QPointer<QWidget> owner;
    // After a successful replacement: save the settings and the configuration,
    // start the executable at the given path, close the main window. Unset:
    // only the executable is started.
    std::function<void(const QString &executablePath)> finish;
};
Environment &environment();

// The update address: "Address" of "update.ini" in the program folder when set,
// else the project's update server.
QString baseAddress();
QString defaultBaseAddress();

// The progress window of the last download, while it exists.
FrmUpdateExe *progressWindow();

} // namespace ModuleUpdate
