/*
 * Tests the self-update flow. It fetches the version file and compares its first line with the
 * running version, then fetches the signature and the executable and checks their checksum and
 * signature. It then replaces the executable, keeping the previous one as ".old". Bench points the
 * global ModuleUpdate::environment at a local fixture, a temporary program folder and the test's
 * own key, and clears it on destruction. Dialogs go to a scripted service that also notes the
 * progress window's status whenever a box comes up.
 */
#include "ModuleUpdate.h"

#include "DialogService.h"
#include "FloodServer.h"
#include "FrmUpdateExe.h"
#include "HttpFixture.h"
#include "MinisignKeys.h"
#include "PeakMemory.h"
#include "ReleaseSignature.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using ModuleUpdate::ProgramVersion;

const QString kVersionPath = QStringLiteral("/SOFTWARE/ORVANO/UPDATES1.TXT");
const QString kExecutablePath = QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT");
const QString kSignaturePath = QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT.minisig");
using testsupport::HttpFixture;

// Lower-case hex, as the version file's second line is expected to hold it.
QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Every file and folder under a folder, with the files' bytes.
std::map<QString, QByteArray> snapshot(const QString &folder) {
    // Keyed by the path relative to `folder`, with "<folder>" as the content of folders, so two
    // snapshots are equal only with the same entries and the same bytes.
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray bytes("<folder>");
        if (it.fileInfo().isFile())
            TextFile::readBytes(path, bytes);
        out[QDir(folder).relativeFilePath(path)] = bytes;
    }
    return out;
}

// The dialog service that also notes what the progress window showed while a box was up.
class DialogsBesideTheWindow : public testsupport::ScriptedDialogs {
public:
    // Notes the window's status label at the moment a box would come up, or "<no window>" when
    // none is visible, then answers like the base service.
    int message(const QString &text, int buttons, const QString &title) override {
        FrmUpdateExe *w = ModuleUpdate::progressWindow();
        windowStatus << (w && w->isVisible() ? w->LblStatus->text() : QStringLiteral("<no window>"));
        return ScriptedDialogs::message(text, buttons, title);
    }
    QStringList windowStatus;
};

struct Bench {
    explicit Bench(HttpFixture::Transport transport = HttpFixture::Plain) : server(transport) {
        QDir().mkpath(app());
        ModuleUpdate::Environment &e = ModuleUpdate::environment();
        // Reset first, so nothing set by an earlier test reaches this one.
        e = ModuleUpdate::Environment{};
        e.baseAddress = server.url(QStringLiteral("/SOFTWARE/ORVANO/"));
        e.executablePath = executable();
        e.currentVersion = ProgramVersion{1, 3, 66};
        e.finish = [this](const QString &path) { finished << path; };
        e.publicKey = keys.publicKey();
        if (transport == HttpFixture::Tls)
            e.trustedCertificates = {HttpFixture::certificate()};
        TextFile::writeBytes(executable(), "old program");
        // The owner's execute bit is set, so GoodUpdate can check that the new file keeps it.
        QFile::setPermissions(executable(), QFile::permissions(executable()) | QFile::ExeOwner);
    }
    ~Bench() {
        // Gives write rights back after the read-only case, so the temporary folder can be
        // removed.
        QFile::setPermissions(app(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Deletes a leftover progress window before the environment is cleared.
        if (FrmUpdateExe *w = ModuleUpdate::progressWindow())
            delete w;
        ModuleUpdate::environment() = ModuleUpdate::Environment{};
    }
    QString app() const { return appDir.path() + QStringLiteral("/app"); }
    QString executable() const { return app() + QStringLiteral("/orvano"); }
    QByteArray read(const QString &path) const {
        QByteArray b;
        TextFile::readBytes(path, b);
        return b;
    }
    // The version file, the executable and (unless told otherwise) the
    // executable's signature by the test's key.
    void offer(const QByteArray &version, const QByteArray &program, const QByteArray &sum,
               std::optional<QByteArray> signature = std::nullopt) {
        // The version line, then the checksum line, each ended by CR LF.
        server.serve(kVersionPath, version + "\r\n" + sum + "\r\n");
        server.serve(kExecutablePath, program);
        // With no signature given, the served one is the test key's signature of the program.
        server.serve(kSignaturePath, signature ? *signature : keys.sign(program));
    }
    int check(int language = 0) { return ModuleUpdate::CheckForUpdates(language); }
    // What every way out must leave: no hourglass, and no progress window.
    void expectNothingHangingAround() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(ModuleUpdate::isUpdateRunning());
        // A QPointer, so the check still works if the window is deleted meanwhile.
        QPointer<FrmUpdateExe> w = ModuleUpdate::progressWindow();
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After deferred deletes are flushed, no progress window may remain.
        EXPECT_TRUE(ModuleUpdate::progressWindow() == nullptr);
    }

    testsupport::TempProgramFolder home;
    QTemporaryDir appDir;
    DialogsBesideTheWindow dialogs;
    testsupport::MinisignKeys keys;
    HttpFixture server;
    QStringList finished;
};

// At least two parts are needed and parts past the third are ignored. Blanks and leading zeros are
// allowed. Any bad part, a negative value or one beyond int gives all zeros; for example,
// "4294967296.1" fails while "2147483647.0" is kept.
TEST(ModuleUpdate, ParseVersion) {
    const struct {
        const char *text;
        ProgramVersion parsed;
    } cases[] = {
        {"1.3.67", {1, 3, 67}},
        {"1.03.0067", {1, 3, 67}},
        {"2.0", {2, 0, 0}},
        {" 1 . 4 ", {1, 4, 0}},
        {"1.3.67.2", {1, 3, 67}},
        {"2", {0, 0, 0}},
        {"1.3.x", {0, 0, 0}},
        {"1.3.", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"4294967296.1", {0, 0, 0}},
        {"2147483647.0", {2147483647, 0, 0}},
        {"-1.2", {0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModuleUpdate::ParseVersion(QString::fromLatin1(c.text)), c.parsed) << c.text;
    EXPECT_TRUE(ModuleUpdate::VersionIsEmpty({}));
    EXPECT_FALSE(ModuleUpdate::VersionIsNew({1, 3, 66}, {1, 3, 66}));
    EXPECT_TRUE(ModuleUpdate::VersionIsNew({1, 3, 66}, {1, 4, 0}));
    // Compared part by part from the first, so 0.9.500 is not newer than 1.3.66.
    EXPECT_FALSE(ModuleUpdate::VersionIsNew({1, 3, 66}, {0, 9, 500}));
}

// The checksum counts only as 64 hex digits, trimmed and lower-cased: 63 digits, a missing line,
// or a checksum on the first line give an empty checksum.
TEST(ModuleUpdate, VersionFileGivesTheVersionOfItsFirstLineAndTheChecksumOfItsSecond) {
    const QByteArray sum = sha256("new program");
    const struct {
        const char *name;
        std::optional<QByteArray> file;
        ProgramVersion version;
        QByteArray checksum;
    } cases[] = {
        {"as released", "1.3.67\r\n" + sum + "\r\n", {1, 3, 67}, sum},
        {"line feeds and a lone carriage return", "1.4\n" + sum.toUpper() + "\r", {1, 4, 0}, sum},
        {"blanks around the checksum", "2.0\r\n  " + sum + " \r\n", {2, 0, 0}, sum},
        {"a short checksum", "2.0\r\n" + sum.left(63) + "\r\n", {2, 0, 0}, {}},
        {"no second line", "2.0", {2, 0, 0}, {}},
        {"a checksum on the first line", sum + "\r\n1.3.67\r\n", {0, 0, 0}, {}},
        {"empty", QByteArray(), {0, 0, 0}, {}},
        {"missing", std::nullopt, {0, 0, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder home;
        // The "missing" case writes no file at all.
        if (c.file)
            ASSERT_TRUE(TextFile::writeBytes(ModuleUpdate::versionFileName(), *c.file));
        const ModuleUpdate::VersionFile read = ModuleUpdate::readVersionFile();
        EXPECT_EQ(read.version, c.version);
        EXPECT_EQ(read.checksum, QString::fromLatin1(c.checksum));
    }
}

// The running version is 1.3.66: the result is 0 when the file's version is newer, 1 when it is
// the same or older, and 2 when it cannot be read. The second line served here is no checksum, and
// the result does not depend on it.
TEST(ModuleUpdate, CheckAgainstTheRunningVersion) {
    const struct {
        const char *firstLine;
        int result;
    } cases[] = {
        {"1.3.67", 0},  {"1.03.0067", 0}, {"2.0", 0}, {"1.4", 0},   {"1.3.66", 1}, {"1.2.99", 1},
        {"0.9.500", 1}, {"1.3.67.2", 0},  {"2", 2},   {"1.3.x", 2}, {"0.0.0", 2},  {"", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstLine);
        Bench b;
        const QByteArray first(c.firstLine);
        b.server.serve(kVersionPath, first.isEmpty() ? QByteArray() : first + "\r\n2.0.0\r\n");
        EXPECT_EQ(b.check(), c.result);
        if (c.result == 2)
            EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Can't read updates file"});
        else
            EXPECT_TRUE(b.dialogs.shown().empty());
        // The downloaded version file stays in the program folder, whatever the result.
        EXPECT_TRUE(QFile::exists(b.home.file(QStringLiteral("UPDATES1.TXT"))));
    }
}

TEST(ModuleUpdate, CheckThatCannotDownloadTheVersionFile) {
    Bench b;
    EXPECT_EQ(b.check(), 2);
    EXPECT_EQ(b.check(1), 2);
    EXPECT_EQ(b.dialogs.messageTexts(),
              (QStringList{"Can't download updates file", "Non posso scaricare il file aggiornato"}));
    // The first box uses the exclamation icon and the application's title.
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbExclamation);
    EXPECT_EQ(b.dialogs.shown()[0].title, Dialogs::applicationTitle());
}

TEST(ModuleUpdate, UpToDate) {
    Bench b;
    b.offer("1.3.66", "new program", sha256("new program"));
    ModuleUpdate::runUpdateCommand(1);
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{QStringLiteral("Il software è già aggiornato")});
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbInformation);
    // Up to date: only the version file was fetched.
    EXPECT_EQ(b.server.requests(), QStringList{kVersionPath});
}

TEST(ModuleUpdate, GoodUpdateReplacesTheExecutableAndKeepsTheOldOne) {
    const struct {
        HttpFixture::Transport transport;
        bool legacySignature;
        const char *name;
    } cases[] = {{HttpFixture::Tls, false, "https, hashed signature"},
                 {HttpFixture::Tls, true, "https, legacy signature"},
                 {HttpFixture::Plain, false, "http on loopback"}};
    // Covers two signature forms over TLS, and plain http, which the address rules allow on
    // loopback.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.transport);
        TextFile::writeBytes(b.executable() + QStringLiteral(".old"), "older program");
        const QByteArray program = QByteArray("new program ") + QByteArray(9000, 'n');
        // The checksum is sent in upper case and must still match, as it is read lower-cased.
        b.offer("1.3.67", program, sha256(program).toUpper(), b.keys.sign(program, c.legacySignature));
        ModuleUpdate::runUpdateCommand(0);
        EXPECT_TRUE(b.dialogs.shown().empty())
            << b.dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        // The signature is fetched before the executable.
        EXPECT_EQ(b.server.requests(), (QStringList{kVersionPath, kSignaturePath, kExecutablePath}));
        EXPECT_EQ(b.read(b.executable()), program);
        EXPECT_EQ(b.read(b.executable() + QStringLiteral(".old")), QByteArray("old program"));
        EXPECT_TRUE(QFile::permissions(b.executable()) & QFile::ExeOwner);
        // Only the new executable and ".old" remain; the older ".old" was replaced by the previous
        // program.
        EXPECT_EQ(snapshot(b.app()).size(), 2u); // nothing else left behind
        EXPECT_EQ(b.finished, QStringList{b.executable()});
        b.expectNothingHangingAround();
    }
}

TEST(ModuleUpdate, ProjectKeyIsBuiltIn) {
    EXPECT_TRUE(ReleaseSignature::parsePublicKey(ModuleUpdate::projectPublicKey()));
    // Without a key of the test's own, only the project's signature counts.
    Bench b;
    // With the test's key cleared, the fixture's signature by the test key must not install
    // anything.
    ModuleUpdate::environment().publicKey.clear();
    const QByteArray program(3000, 'k');
    b.offer("1.3.67", program, sha256(program));
    const auto before = snapshot(b.app());
    ModuleUpdate::runUpdateCommand(0);
    EXPECT_EQ(snapshot(b.app()), before);
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Update failed"});
    EXPECT_TRUE(b.finished.isEmpty());
}

TEST(ModuleUpdate, OnlyASignatureOfTheProjectInstalls) {
    enum Kind {
        AnotherKey,
        AnotherFile,
        Missing,
        Damaged,
        TrustedCommentAltered,
        UntrustedCommentBroken,
        Empty
    };
    const struct {
        Kind kind;
        const char *name;
    } cases[] = {{AnotherKey, "signature by another key"},
                 {AnotherFile, "signature of another file"},
                 {Missing, "signature missing"},
                 {Damaged, "signature damaged"},
                 {TrustedCommentAltered, "trusted comment altered"},
                 {UntrustedCommentBroken, "untrusted comment line broken"},
                 {Empty, "empty signature file"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(HttpFixture::Tls);
        TextFile::writeBytes(b.executable() + QStringLiteral(".old"), "older program");
        const QByteArray program = QByteArray("#!/bin/sh\necho installed\n") + QByteArray(7000, 'x');
        const QByteArray genuine = b.keys.sign(program);
        QList<QByteArray> lines = genuine.split('\n');
        QByteArray signature;
        switch (c.kind) {
        case AnotherKey:
            signature = testsupport::MinisignKeys().sign(program);
            break;
        case AnotherFile:
            signature = b.keys.sign(program + "\nrm -rf ~\n");
            break;
        case Missing:
        case Empty:
            break;
        case Damaged:
            // Changes one character of the second line, swapping 'Q' and 'R', so that the
            // signature no longer verifies.
            lines[1][30] = lines[1][30] == 'Q' ? 'R' : 'Q';
            signature = lines.join('\n');
            break;
        case TrustedCommentAltered:
            // Appends text to the third line, so that it no longer matches what was signed.
            lines[2] += " version:9.9.9";
            signature = lines.join('\n');
            break;
        case UntrustedCommentBroken:
            // Replaces the first line with other text while the rest stays intact.
            lines[0] = "signature from minisign secret key";
            signature = lines.join('\n');
            break;
        }
        b.offer("1.3.67", program, sha256(program), signature);
        if (c.kind == Missing)
            b.server.serve(kSignaturePath, HttpFixture::Answer{404, "not found"});
        const auto before = snapshot(b.app());
        ModuleUpdate::runUpdateCommand(0);
        EXPECT_EQ(snapshot(b.app()), before);
        EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Update failed"});
        EXPECT_EQ(b.dialogs.shown().back().buttons, Dialogs::vbCritical);
        EXPECT_TRUE(b.finished.isEmpty());
        // Without a signature the executable is not even fetched.
        EXPECT_EQ(b.server.requests().contains(kExecutablePath), c.kind != Missing);
        b.expectNothingHangingAround();
    }
}

TEST(ModuleUpdate, FailuresLeaveTheFolderAsItWas) {
    // Neither NoSum nor ReadOnlyFolder fetches the executable. BackupBlocked puts a non-empty
    // folder where the update's backup path is, so the executable cannot be moved there.
    enum Case { WrongSum, NoSum, CutShort, ReadOnlyFolder, BackupBlocked };
    const struct {
        Case kind;
        const char *name;
        bool executableAsked;
    } cases[] = {{WrongSum, "wrong checksum", true},
                 {NoSum, "no checksum", false},
                 {CutShort, "body cut short", true},
                 {ReadOnlyFolder, "read-only folder", false},
                 {BackupBlocked, "executable cannot be moved", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        TextFile::writeBytes(b.executable() + QStringLiteral(".old"), "older program");
        const QByteArray program(5000, 'p');
        switch (c.kind) {
        case WrongSum:
            b.offer("1.3.67", program, sha256("another program"));
            break;
        case NoSum:
            b.offer("1.3.67", program, sha256(program));
            b.server.serve(kVersionPath, "1.3.67\r\n");
            break;
        case CutShort:
            // The sum and signature of what arrives: only the length tells the
            // transfer was cut.
            b.offer("1.3.67", program, sha256(program));
            // Announces 10000 bytes but sends the 5000 of the program.
            b.server.serve(kExecutablePath, testsupport::HttpFixture::Answer{200, program, true, 10000});
            break;
        case ReadOnlyFolder:
            b.offer("1.3.67", program, sha256(program));
            break;
        case BackupBlocked:
            b.offer("1.3.67", program, sha256(program));
            QDir().mkpath(b.executable() + QStringLiteral(".update-backup/keep"));
            break;
        }
        const auto before = snapshot(b.app());
        // Made read-only only after the snapshot is taken; ~Bench gives the rights back.
        if (c.kind == ReadOnlyFolder)
            QFile::setPermissions(b.app(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        ModuleUpdate::runUpdateCommand(0);
        EXPECT_EQ(snapshot(b.app()), before);
        ASSERT_FALSE(b.dialogs.shown().empty());
        EXPECT_EQ(b.dialogs.shown().back().text, QStringLiteral("Update failed"));
        EXPECT_EQ(b.dialogs.shown().back().title, QStringLiteral("Orvano"));
        EXPECT_EQ(b.dialogs.shown().back().buttons, Dialogs::vbCritical);
        EXPECT_EQ(b.server.requests().contains(kExecutablePath), c.executableAsked);
        EXPECT_TRUE(b.finished.isEmpty());
        b.expectNothingHangingAround();
    }
}

TEST(ModuleUpdate, ItalianFailure) {
    Bench b;
    b.offer("1.3.67", "program", sha256("other"));
    ModuleUpdate::runUpdateCommand(1);
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Aggiornamento non riuscito"});
}

// Version 9.0 is offered with a signature, but no executable is served, so its request gets a 404.
TEST(ModuleUpdate, MissingExecutableOnTheServerIsAFailedUpdateWithItsReasonInTheProgressWindow) {
    Bench b;
    b.server.serve(kVersionPath, "9.0\r\n" + sha256("x") + "\r\n");
    b.server.serve(kSignaturePath, b.keys.sign("x"));
    const auto before = snapshot(b.app());
    ModuleUpdate::runUpdateCommand(0);
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Update failed"});
    EXPECT_EQ(snapshot(b.app()), before);
    // The reason stands in the progress window while the box is up; then the window goes.
    EXPECT_EQ(b.dialogs.windowStatus,
              QStringList{QStringLiteral("Error:\nRequested file don't exists on the server.")});
    b.expectNothingHangingAround();
}

TEST(ModuleUpdate, AFullDiskEndsADownloadWithoutALengthAtOnce) {
    if (!testsupport::FileSizeLimit::available())
        GTEST_SKIP() << "the system cannot limit file sizes";
    Bench b;
    const QByteArray program(4096, 'z');
    b.offer("1.3.67", program, sha256(program));
    // 50 MB without a Content-Length, onto a disk that takes 200 KB.
    HttpFixture::Answer endless{200, program, false};
    endless.generatedBytes = 50LL << 20;
    b.server.serve(kExecutablePath, endless);
    const auto before = snapshot(b.app());
    {
        // Caps file size at 200 KB within the block; the failed write must be reported with the
        // native path of ORVANO1.DAT in the program folder.
        testsupport::FileSizeLimit full(200 * 1024);
        ModuleUpdate::runUpdateCommand(0);
    }
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Update failed"});
    ASSERT_EQ(b.dialogs.windowStatus.size(), 1);
    EXPECT_TRUE(b.dialogs.windowStatus[0].startsWith(
        QStringLiteral("Error:\n") + QDir::toNativeSeparators(b.app() + "/ORVANO1.DAT") + ": "))
        << b.dialogs.windowStatus[0].toStdString();
    EXPECT_EQ(snapshot(b.app()), before);
    // The download ended at the failed write: far less than the body went out.
    EXPECT_LT(b.server.bodyBytesSent(), 8LL << 20);
    EXPECT_TRUE(b.finished.isEmpty());
    b.expectNothingHangingAround();
}

// A second command during a running update must do nothing, and closing the window must cancel
// without any box.
TEST(ModuleUpdate, ClosingTheProgressWindowCancelsAndASecondCommandIsIgnored) {
    Bench b;
    const QByteArray program(40000, 'q');
    b.offer("1.3.67", program, sha256(program));
    b.server.serve(kExecutablePath, testsupport::HttpFixture::Answer{200, program, true, -1, 4096, 20});
    const auto before = snapshot(b.app());
    bool ignored = false;
    int chunks = 0;
    QObject owner;
    // Once the visible download runs: a second command, then the close box.
    auto *timer = new QTimer(&owner);
    // Polls every 5 ms until the window is visible with the bar above 0, then acts once and stops.
    QObject::connect(timer, &QTimer::timeout, &owner, [&] {
        FrmUpdateExe *w = ModuleUpdate::progressWindow();
        if (!w || !w->isVisible() || w->prbDown->value() == 0)
            return;
        if (++chunks == 1) {
            ModuleUpdate::runUpdateCommand(0);
            // The version file was still fetched only once, so the second command started nothing.
            ignored = b.server.requests().count(kVersionPath) == 1;
            w->close();
            timer->stop();
        }
    });
    timer->start(5);
    ModuleUpdate::runUpdateCommand(0);
    EXPECT_TRUE(ignored);
    EXPECT_EQ(ModuleUpdate::downloadStatus(), 1);
    EXPECT_TRUE(b.dialogs.shown().empty());
    EXPECT_EQ(snapshot(b.app()), before);
    EXPECT_TRUE(b.finished.isEmpty());
    b.expectNothingHangingAround();
}

TEST(ModuleUpdate, AddressFromTheSettingsFile) {
    testsupport::TempProgramFolder home;
    ModuleUpdate::environment() = ModuleUpdate::Environment{};
    // Without a settings file the default https address is used.
    EXPECT_EQ(ModuleUpdate::baseAddress(), ModuleUpdate::defaultBaseAddress());
    EXPECT_TRUE(ModuleUpdate::defaultBaseAddress().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(ModuleUpdate::defaultBaseAddress().endsWith(QStringLiteral("/SOFTWARE/ORVANO/")));
    TextFile::writeBytes(home.file(QStringLiteral("update.ini")),
                         "Address=http://10.1.1.1:8080/SOFTWARE/ORVANO\r\n");
    // The Address line of update.ini is used, with a trailing slash added.
    EXPECT_EQ(ModuleUpdate::baseAddress(), QStringLiteral("http://10.1.1.1:8080/SOFTWARE/ORVANO/"));
}

TEST(ModuleUpdate, BoundedDownloadsOfTheExecutable) {
    enum Kind { Huge, BeyondFreeSpace, Trickling };
    const struct {
        Kind kind;
        const char *name;
        const char *reason;
    } cases[] = {
        {Huge, "Content-Length 3e12", "Error:\nRequested file is too large."},
        {BeyondFreeSpace, "body larger than the free space",
         "Error:\nNot enough free space on the disk for the requested file."},
        {Trickling, "trickling server", "Error:\nThe download took too long."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AdvancingMonotonicClock clock;
        Bench b(HttpFixture::Tls);
        TextFile::writeBytes(b.executable() + QStringLiteral(".old"), "older program");
        const QByteArray program(20000, 'b');
        b.offer("1.3.67", program, sha256(program));
        int pieces = 0;
        switch (c.kind) {
        case Huge:
            b.server.serve(kExecutablePath, HttpFixture::Answer{200, program, true, 3000000000000LL});
            break;
        case BeyondFreeSpace:
            // The program folder reports 19999 bytes free against the 20000-byte body; every other
            // folder reports 1 TiB.
            ModuleUpdate::environment().freeSpace = [&](const QString &folder) -> qint64 {
                return folder == b.app() ? 19999 : 1LL << 40;
            };
            break;
        case Trickling: {
            // Ten bytes every 20 ms, each piece as if a minute had passed: the
            // inactivity time-out never comes, the overall deadline does.
            HttpFixture::Answer trickle{200, program, true, -1, 10, 20};
            trickle.onPiece = [&] {
                ++pieces;
                // Each piece moves the clock a minute, so the deadline comes long before the 2000
                // pieces the 20000 bytes need.
                clock.advance(60);
            };
            b.server.serve(kExecutablePath, trickle);
            break;
        }
        }
        const auto before = snapshot(b.app());
        ModuleUpdate::runUpdateCommand(0);
        EXPECT_EQ(snapshot(b.app()), before);
        EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Update failed"});
        EXPECT_TRUE(b.server.requests().contains(kExecutablePath));
        EXPECT_TRUE(b.finished.isEmpty());
        if (c.kind == Trickling) {
            // The bounds show that the transfer ran for a while and stopped well short of the
            // whole body.
            EXPECT_GE(pieces, 10);
            EXPECT_LT(pieces, 1000);
        }
        // The window showed the case's reason while the box was up.
        EXPECT_EQ(b.dialogs.windowStatus, QStringList{QString::fromLatin1(c.reason)});
        b.expectNothingHangingAround();
    }
}

// Runs twice, flooding either the version file or the executable. Memory may grow by less than 8
// MB either way, and the program folder must stay as it was.
TEST(ModuleUpdate, A300MegabyteBodyWithoutALengthToABusyProgramIsHeldInAFewMegabytes) {
    enum Kind { VersionFile, Executable };
    const struct {
        Kind kind;
        const char *name;
        const char *message;
    } cases[] = {
        {VersionFile, "version file", "Can't download updates file"},
        {Executable, "executable", "Update failed"},
    };
    if (!testsupport::FileSizeLimit::available())
        GTEST_SKIP() << "the system cannot limit file sizes";
    const qint64 flood = 300LL * 1024 * 1024;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        // A server on a thread of its own sends as fast as the connection takes,
        // whatever this program's thread is doing.
        testsupport::FloodServer server;
        ASSERT_TRUE(server.listening());
        const QByteArray program(2000, 'x');
        using Answer = testsupport::FloodServer::Answer;
        // The flood comes after a first line of 9.9.9 for the version file; otherwise the version
        // file is short and the executable is flooded.
        server.serve(kVersionPath, c.kind == VersionFile ? Answer{"9.9.9\r\n", flood}
                                                         : Answer{"1.3.67\r\n" + sha256(program) + "\r\n"});
        server.serve(kSignaturePath, Answer{b.keys.sign(program)});
        server.serve(kExecutablePath, Answer{program, flood});
        server.start();
        ModuleUpdate::environment().baseAddress = server.url(QStringLiteral("/SOFTWARE/ORVANO/"));
        const auto before = snapshot(b.app());

        // The program is held busy a few milliseconds at a time while the body
        // comes. The executable would take its 300 MB to the disk: a disk that
        // takes 16 MB ends it sooner.
        std::unique_ptr<testsupport::FileSizeLimit> disk;
        // Only the executable case limits the disk, to 16 MB; reset() lifts the limit before the
        // checks.
        if (c.kind == Executable)
            disk = std::make_unique<testsupport::FileSizeLimit>(16LL << 20);
        testsupport::PeakMemory memory;
        QTimer busy;
        busy.setInterval(10);
        QObject::connect(&busy, &QTimer::timeout, [] { QThread::msleep(5); });
        busy.start();
        ModuleUpdate::runUpdateCommand(0);
        busy.stop();
        memory.stop();
        disk.reset();

        EXPECT_EQ(b.dialogs.messageTexts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_LT(memory.growth(), 8LL << 20)
            << "held " << memory.growth() / 1024 << " KB more than at the start";
        EXPECT_EQ(snapshot(b.app()), before);
        EXPECT_TRUE(b.finished.isEmpty());
        if (c.kind == VersionFile) {
            // Refused a few pieces past the 4 KB: the rest never left the server.
            EXPECT_LT(server.bodyBytesSent(), 32LL << 20);
        }
        b.expectNothingHangingAround();
    }
}

// Each case must end with "Can't download updates file", fetch no executable, and leave both
// folders as they were.
TEST(ModuleUpdate, BoundedVersionFile) {
    enum Kind { HugeAnnounced, HugeUnannounced, Trickling, UntrustedCertificate, PlainHttpElsewhere };
    const struct {
        Kind kind;
        const char *name;
    } cases[] = {{HugeAnnounced, "300 MB version file"},
                 {HugeUnannounced, "300 MB version file without a length"},
                 {Trickling, "trickling version file"},
                 {UntrustedCertificate, "https server nobody vouches for"},
                 {PlainHttpElsewhere, "plain http to another host"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AdvancingMonotonicClock clock;
        Bench b(HttpFixture::Tls);
        const QByteArray program(2000, 'v');
        b.offer("1.3.67", program, sha256(program));
        bool hourglassWhileChecking = false;
        int pieces = 0;
        std::unique_ptr<HttpFixture> proxy;
        switch (c.kind) {
        case HugeAnnounced:
        case HugeUnannounced:
            // 300 MB are generated, announced in the header or not, depending on the case.
            b.server.serve(kVersionPath, HttpFixture::Answer{200, "9.9.9\r\n", c.kind == HugeAnnounced, -1, 0,
                                                             0, 300LL * 1024 * 1024});
            break;
        case Trickling: {
            // A byte every 20 ms, each as if ten seconds had passed; the file
            // (within the 4 KB) would take a minute to arrive whole.
            HttpFixture::Answer trickle{
                200, "9.9.9\r\n" + sha256(program) + "\r\n" + QByteArray(3000, ' ') + "\r\n", true, -1, 1,
                20};
            trickle.onPiece = [&] {
                ++pieces;
                // The hourglass must be up while the check runs.
                hourglassWhileChecking = hourglassWhileChecking || QApplication::overrideCursor() != nullptr;
                clock.advance(10);
            };
            b.server.serve(kVersionPath, trickle);
            break;
        }
        case UntrustedCertificate:
            // With no trusted certificates, the fixture's own certificate is refused.
            ModuleUpdate::environment().trustedCertificates.clear();
            break;
        case PlainHttpElsewhere:
            // Any connection, to any host, would reach this proxy.
            proxy = std::make_unique<HttpFixture>();
            QNetworkProxy::setApplicationProxy(
                QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy->port()));
            ModuleUpdate::environment().baseAddress =
                QStringLiteral("http://update.orvano.example/SOFTWARE/ORVANO/");
            break;
        }
        const auto home = snapshot(b.home.path());
        const auto before = snapshot(b.app());
        ModuleUpdate::runUpdateCommand(0);
        // Reset right after the command, before any check.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Can't download updates file"});
        EXPECT_EQ(snapshot(b.app()), before);
        // No partial version file stays either.
        EXPECT_EQ(snapshot(b.home.path()), home);
        EXPECT_FALSE(b.server.requests().contains(kExecutablePath));
        // The body was never taken whole.
        EXPECT_LT(b.server.bodyBytesSent(), 64LL << 20);
        if (c.kind == Trickling) {
            EXPECT_TRUE(hourglassWhileChecking);
            EXPECT_GE(pieces, 3);
            EXPECT_LT(pieces, 3000);
        }
        if (proxy) {
            EXPECT_EQ(proxy->connections(), 0);
            // Neither the proxy nor the fixture saw a connection, so plain http to another host
            // reached no one.
            EXPECT_EQ(b.server.connections(), 0);
        }
        b.expectNothingHangingAround();
    }
}

} // namespace
