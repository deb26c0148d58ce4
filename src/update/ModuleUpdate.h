#pragma once
// The program's own update: asks the update server whether a newer version
// exists ("UPDATES1.TXT": the version on its first line, the SHA-256 of the new
// executable on its second) and replaces the running executable with the
// download ("ORVANO1.DAT") once its length and checksum are right and its
// signature ("ORVANO1.DAT.minisig") proves that the project released it.
// Nothing downloaded runs unchecked, and a failure leaves the program's folder
// as it was.
//
// The project's public key is kProjectPublicKey in ModuleUpdate.cpp; the README
// says how a release is signed with the matching secret key.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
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
// Whether the last download ended because the user cancelled it.
bool &downloadCancelled();

// "major.minor[.revision[.anything]]"; (0, 0, 0) when the text is no version.
ProgramVersion ParseVersion(const QString &text);
bool VersionIsEmpty(const ProgramVersion &version);
// True when `second` is newer than `first`.
bool VersionIsNew(const ProgramVersion &first, const ProgramVersion &second);
ProgramVersion GetCurrentExeVersion();

// What the version file says once the check has put it in the program folder:
// the version on its first line ((0, 0, 0) when that line is no version) and
// the SHA-256 of the new executable on its second, in lower-case hexadecimal
// (empty when that line holds none). A missing file says neither.
struct VersionFile {
    ProgramVersion version;
    QString checksum;
};
QString versionFileName();
VersionFile readVersionFile();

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
    // The key releases must be signed with; empty: the project's. Only tests
    // set it: no setting or file of the program can.
    QByteArray publicKey;
    // Bytes free in a folder; unset: what the file system says.
    std::function<qint64(const QString &folder)> freeSpace;
    // Certificates trusted besides the system's (a test's own https server).
    QList<QSslCertificate> trustedCertificates;
};
Environment &environment();

// The update address: "Address" of "update.ini" in the program folder when set,
// else the project's update server.
QString baseAddress();
QString defaultBaseAddress();

// The public key of the project's releases, in minisign's form.
QByteArray projectPublicKey();

// What each file of the update may take: the version file and the signature at
// most 4 KB within 30 s, the executable at most 512 MB within 10 minutes.
constexpr qint64 kVersionFileMaximumBytes = 4096;
constexpr qint64 kSignatureMaximumBytes = 4096;
constexpr qint64 kExecutableMaximumBytes = 512LL * 1024 * 1024;
constexpr double kVersionFileDeadlineSeconds = 30;
constexpr double kExecutableDeadlineSeconds = 600;

// The progress window of the last download, while it exists.
FrmUpdateExe *progressWindow();

} // namespace ModuleUpdate
