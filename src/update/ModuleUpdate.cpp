/*
 * Runs the program's self-update in two stages that share the version file in the program folder.
 * CheckForUpdates downloads that file and compares its first line with the running version.
 * UpdateExecutable then reads the SHA-256 from the file's second line, downloads the signature and
 * then the new executable, and swaps the executable in only when both the checksum and the
 * signature match. Each download goes through fetch, which opens a progress window and waits until
 * downloadStatus() leaves 2. environment() lets the program and its tests replace the addresses,
 * paths, key and finishing step.
 */
#include "ModuleUpdate.h"

#include "ClassFile.h"
#include "DialogService.h"
#include "FrmUpdateExe.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "ProgramFolder.h"
#include "ReleaseSignature.h"
#include "TextFile.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <limits>

namespace ModuleUpdate {

namespace {

const QString kObject = QStringLiteral("Module - ModuleUpdate");
const QString kVersionFile = QStringLiteral("UPDATES1.TXT");
const QString kExecutableFile = QStringLiteral("ORVANO1.DAT");
const QString kSignatureSuffix = QStringLiteral(".minisig");

// The public half of the project's release key (minisign key ID
// 7E1F80918DF532FF). The secret half never enters the repository; whoever
// publishes a release signs ORVANO1.DAT with it (see the README).
const char kProjectPublicKey[] = "RWT/MvWNkYAffnXnhNkprsge5rBu6HL8ZHcyAlwYnEU0eCMIuxb18EwQ";

// Guarded pointer: it becomes null when the window deletes itself, and fetch and UpdateExecutable
// test it before using it.
QPointer<FrmUpdateExe> g_window;
// True while runUpdateCommand runs, including the event processing nested inside its downloads.
bool g_updateRunning = false;

// The size and time limits depend on the file being fetched; the free-space query and the extra
// certificates come from the environment alike for every download.
Downloader::Rules rules(qint64 maximumBytes, double deadlineSeconds) {
    Downloader::Rules r;
    r.maximumBytes = maximumBytes;
    r.deadlineSeconds = deadlineSeconds;
    r.freeSpace = environment().freeSpace;
    r.trustedCertificates = environment().trustedCertificates;
    return r;
}

// One download through a new progress window; returns once it has ended.
void fetch(const QString &url, const QString &destination, bool silent, int language,
           const Downloader::Rules &rules) {
    auto *window = new FrmUpdateExe(environment().owner);
    // g_window always points at the latest window, for progressWindow() and for UpdateExecutable's
    // clean-up.
    g_window = window;
    window->setRules(rules);
    window->DownloadFile(url, destination, silent, language);
    // The window reports before it returns; a window destroyed under its own
    // download counts as a failed one.
    while (downloadStatus() == 2) {
        // If the window was destroyed before any outcome slot ran, nothing else would change the
        // status again, so the loop ends the download as a failure.
        if (!g_window) {
            downloadStatus() = 1;
            break;
        }
        QCoreApplication::processEvents();
        // The pause keeps this loop from using a whole processor while it waits.
        QThread::msleep(1);
    }
}

// A whole number of the version text: digits, blanks around them allowed.
bool versionNumber(const QString &text, int32_t &value) {
    // Digits only: a sign, a decimal point or an empty text is refused, so "-1" and "1.0" fail
    // while " 7 " gives 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // toLongLong fails past the 64-bit range, and the second test refuses what fits there but not
    // in int32_t: "3000000000" is refused, while "2147483647" is accepted.
    if (!ok || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The lines of the version file, split at CR LF, CR or LF.
QStringList versionFileLines(const QString &path) {
    QByteArray bytes;
    // A missing or unreadable file gives no lines; lines.value() then yields empty texts, so
    // readVersionFile returns (0, 0, 0) and no checksum.
    if (!TextFile::readBytes(path, bytes))
        return {};
    // Latin-1 maps every byte to a character, so no content can make the decoding fail.
    return QString::fromLatin1(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// Returns the SHA-256 in lower-case hexadecimal, or an empty text when the file cannot be read; an
// empty text never equals the 64-digit expected value.
QString checksumOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// A folder the update can write into. A folder installed read-only (no write
// permission at all) counts as such even for an administrator who could write.
bool isWritableFolder(const QString &folder) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;
    // The decisive test is a file actually created in the folder; probe removes it again when it
    // goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.update-probe-XXXXXX"));
    return probe.open();
}

// Puts the download in the executable's place and keeps the previous executable
// as "<executable>.old". On failure everything is as it was (the download
// aside, which the caller deletes).
bool replaceExecutable(const QString &executable, const QString &download) {
    const QString backup = executable + QStringLiteral(".update-backup");
    // A backup left by an earlier run is removed first, since QFile::rename does not overwrite an
    // existing file.
    if (QFileInfo::exists(backup) && !QFile::remove(backup))
        return false;
    const bool hadExecutable = QFileInfo::exists(executable);
    // The download's permissions are not the executable's, so the old ones are kept to be put on
    // the new file. With no old executable, the default is read and execute for all, plus write
    // for the owner.
    const QFile::Permissions permissions =
        hadExecutable ? QFile::permissions(executable)
                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (hadExecutable && !QFile::rename(executable, backup))
        return false;
    // If this rename fails, the backup goes back under the executable's name, so the folder is as
    // it was.
    if (!QFile::rename(download, executable)) {
        if (hadExecutable)
            QFile::rename(backup, executable);
        return false;
    }
    QFile::setPermissions(executable, permissions);
    const QString old = executable + QStringLiteral(".old");
    // Removed first because QFile::rename would not replace an existing .old.
    QFile::remove(old);
    if (hadExecutable)
        QFile::rename(backup, old);
    return true;
}

QString executablePath() {
    const QString configured = environment().executablePath;
    // A configured path lets tests replace a file other than the running program.
    return configured.isEmpty() ? QCoreApplication::applicationFilePath() : configured;
}

} // namespace

int32_t &downloadStatus() {
    // Function-local statics give one status shared by every caller, created on first use.
    static int32_t status = 0;
    return status;
}

bool &downloadCancelled() {
    static bool cancelled = false;
    return cancelled;
}

QByteArray projectPublicKey() {
    return QByteArray(kProjectPublicKey);
}

Environment &environment() {
    static Environment e;
    return e;
}

QString defaultBaseAddress() {
    return QStringLiteral("https://update.orvano.example/SOFTWARE/ORVANO/");
}

QString baseAddress() {
    // Order of choice: the environment, then the Address value of update.ini in the program folder
    // when that file exists, then the built-in server.
    QString address = environment().baseAddress;
    if (address.isEmpty()) {
        ClassFile settings;
        settings.setNome(programFolder() + QStringLiteral("/update.ini"));
        if (settings.esiste()) {
            settings.legge();
            address = settings.valore(QStringLiteral("Address")).trimmed();
        }
    }
    if (address.isEmpty())
        address = defaultBaseAddress();
    // A trailing slash is added so that appending a file name such as UPDATES1.TXT lands inside
    // the folder instead of replacing its last part.
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

FrmUpdateExe *progressWindow() {
    return g_window;
}

ProgramVersion ParseVersion(const QString &text) {
    const qsizetype first = text.indexOf(QLatin1Char('.'));
    if (first < 0)
        return {};
    const QString afterMajor = text.mid(first + 1);
    QString minorText = afterMajor;
    QString revisionText = QStringLiteral("0");
    if (const qsizetype second = afterMajor.indexOf(QLatin1Char('.')); second >= 0) {
        minorText = afterMajor.left(second);
        const QString afterMinor = afterMajor.mid(second + 1);
        const qsizetype third = afterMinor.indexOf(QLatin1Char('.'));
        revisionText = third < 0 ? afterMinor : afterMinor.left(third);
    }
    ProgramVersion v;
    if (!versionNumber(text.left(first), v.major) || !versionNumber(minorText, v.minor) ||
        !versionNumber(revisionText, v.revision))
        return {};
    return v;
}

bool VersionIsEmpty(const ProgramVersion &version) {
    // (0, 0, 0) is what ParseVersion returns for text that is no version, so callers treat it as
    // an unreadable file.
    return version.major == 0 && version.minor == 0 && version.revision == 0;
}

bool VersionIsNew(const ProgramVersion &first, const ProgramVersion &second) {
    // Compared part by part from the major number down; the first differing part decides, and
    // equal versions are not new. For example, 1.5.0 is newer than 1.4.9 because 5 > 4.
    if (second.major != first.major)
        return second.major > first.major;
    if (second.minor != first.minor)
        return second.minor > first.minor;
    return second.revision > first.revision;
}

QString versionFileName() {
    return programFolder() + QLatin1Char('/') + kVersionFile;
}

VersionFile readVersionFile() {
    const QStringList lines = versionFileLines(versionFileName());
    // The checksum line must be exactly 64 hexadecimal digits after trimming; it is lowered so
    // that it compares equal with checksumOf's lower-case output.
    static const QRegularExpression sha(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString sum = lines.value(1).trimmed();
    return {ParseVersion(lines.value(0)), sha.match(sum).hasMatch() ? sum.toLower() : QString()};
}

ProgramVersion GetCurrentExeVersion() {
    // A version set in the environment wins; otherwise the version numbers given to the build are
    // used.
    if (environment().currentVersion)
        return *environment().currentVersion;
    return {ORVANO_VERSION_MAJOR, ORVANO_VERSION_MINOR, ORVANO_VERSION_PATCH};
}

int CheckForUpdates(int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("CheckForUpdates"));
    const QString path = versionFileName();
    // A silent download into the program folder; the file stays there, because UpdateExecutable
    // reads its checksum line later.
    fetch(baseAddress() + kVersionFile, path, true, language,
          rules(kVersionFileMaximumBytes, kVersionFileDeadlineSeconds));
    if (downloadStatus() != 0) {
        Dialogs::msgBox(ModuleStrings::getString3("Can't download updates file",
                                                  "Non posso scaricare il file aggiornato", language),
                        Dialogs::vbExclamation);
        return 2;
    }
    const QString cantRead = ModuleStrings::getString3("Can't read updates file",
                                                       "Non posso leggere il file aggiornato", language);
    // A completed download can still leave no file; that case, like an unparsable first line, is
    // reported as unreadable.
    if (!QFileInfo::exists(path)) {
        Dialogs::msgBox(cantRead, Dialogs::vbExclamation);
        return 2;
    }
    const ProgramVersion available = readVersionFile().version;
    if (VersionIsEmpty(available)) {
        Dialogs::msgBox(cantRead, Dialogs::vbExclamation);
        return 2;
    }
    // 0 only when the server's version is strictly newer; an equal or older one gives 1.
    return VersionIsNew(GetCurrentExeVersion(), available) ? 0 : 1;
}

void UpdateExecutable(int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("UpdateExecutable"));
    const QString executable = executablePath();
    const QString folder = QFileInfo(executable).absolutePath();
    const QString download = folder + QLatin1Char('/') + kExecutableFile;
    const QString signaturePath = download + kSignatureSuffix;
    auto updateFailed = [language] {
        Dialogs::msgBox(ModuleStrings::getString3("Update failed", "Aggiornamento non riuscito", language),
                        Dialogs::vbCritical, QStringLiteral("Orvano"));
    };
    // Nothing is fetched that could not be put in place, or not be checked.
    const QString expected = readVersionFile().checksum;
    // Both checks come before any download: an unwritable folder, or a version file without a
    // checksum, ends the update with nothing fetched.
    if (!isWritableFolder(folder) || expected.isEmpty()) {
        updateFailed();
        return;
    }
    // The signature first: without it the executable is not worth fetching.
    fetch(baseAddress() + kExecutableFile + kSignatureSuffix, signaturePath, true, language,
          rules(kSignatureMaximumBytes, kVersionFileDeadlineSeconds));
    QByteArray signature;
    // The signature is kept in memory, and its file is removed whether or not it was read, so no
    // stray file stays next to the executable.
    const bool haveSignature = downloadStatus() == 0 && TextFile::readBytes(signaturePath, signature);
    QFile::remove(signaturePath);
    if (!haveSignature) {
        updateFailed();
        return;
    }
    // The executable is the only visible download, with the progress window and its Cancel button.
    fetch(baseAddress() + kExecutableFile, download, false, language,
          rules(kExecutableMaximumBytes, kExecutableDeadlineSeconds));
    if (downloadStatus() != 0) {
        // The progress window shows why while the box is up; a cancellation needs
        // no box. Then the window goes: nothing is left to wait for.
        QFile::remove(download);
        if (!downloadCancelled())
            updateFailed();
        if (g_window)
            g_window->UnloadMe();
        return;
    }
    // A completed status with no file on disk is still refused.
    if (!QFileInfo::exists(download)) {
        Dialogs::msgBox(ModuleStrings::getString3("Update failed", "Aggiornamento non completato", language),
                        Dialogs::vbExclamation);
        return;
    }
    // Tests may supply their own key through the environment; otherwise the project's built-in key
    // is used.
    const QByteArray publicKey =
        environment().publicKey.isEmpty() ? projectPublicKey() : environment().publicKey;
    // Checked in this order, stopping at the first failure: the SHA-256 from the version file,
    // then the minisign signature, and only then the replacement. A file that fails either check
    // never takes the executable's place.
    if (checksumOf(download) != expected || !ReleaseSignature::verifyFile(download, signature, publicKey) ||
        !replaceExecutable(executable, download)) {
        QFile::remove(download);
        updateFailed();
        return;
    }
    // When set, finish is responsible for starting the new executable; otherwise the executable is
    // only started, detached from this process.
    if (environment().finish)
        environment().finish(executable);
    else
        QProcess::startDetached(executable, {});
}

void runUpdateCommand(int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("runUpdateCommand"));
    // The command is not re-entered while its download runs.
    if (g_updateRunning)
        return;
    // The guard resets the flag on every way out of this function.
    struct Running {
        Running() { g_updateRunning = true; }
        ~Running() { g_updateRunning = false; }
    } running;
    int result = 2;
    {
        // The hourglass goes, however the check ends.
        WaitCursor busy;
        // Only the check runs under the wait cursor; the update's own window and boxes come after
        // the cursor is restored.
        result = CheckForUpdates(language);
    }
    // Result 2 needs nothing more here, because CheckForUpdates has already shown its box.
    if (result == 0)
        UpdateExecutable(language);
    else if (result == 1)
        Dialogs::msgBox(ModuleStrings::getString3("Your software is up-to-date",
                                                  "Il software è già aggiornato", language),
                        Dialogs::vbInformation);
}

bool isUpdateRunning() {
    return g_updateRunning;
}

} // namespace ModuleUpdate
