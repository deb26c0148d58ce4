#include "ModuleUpdate.h"

#include "DialogService.h"
#include "FrmUpdateExe.h"
#include "HttpFixture.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using ModuleUpdate::ProgramVersion;

const QString kVersionPath = QStringLiteral("/SOFTWARE/ORVANO/UPDATES1.TXT");
const QString kExecutablePath = QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT");

QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Every file and folder under a folder, with the files' bytes.
std::map<QString, QByteArray> snapshot(const QString &folder) {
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

struct Bench {
    Bench() {
        QDir().mkpath(app());
        ModuleUpdate::Environment &e = ModuleUpdate::environment();
        e = ModuleUpdate::Environment{};
        e.baseAddress = server.url(QStringLiteral("/SOFTWARE/ORVANO/"));
        e.executablePath = executable();
        e.currentVersion = ProgramVersion{1, 3, 66};
        e.finish = [this](const QString &path) { finished << path; };
        TextFile::writeBytes(executable(), "old program");
        QFile::setPermissions(executable(), QFile::permissions(executable()) | QFile::ExeOwner);
    }
    ~Bench() {
        QFile::setPermissions(app(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    void offer(const QByteArray &version, const QByteArray &program, const QByteArray &sum) {
        server.serve(kVersionPath, version + "\r\n" + sum + "\r\n");
        server.serve(kExecutablePath, program);
    }
    int check(int language = 0) { return ModuleUpdate::CheckForUpdates(language); }

    testsupport::TempProgramFolder home;
    QTemporaryDir appDir;
    testsupport::ScriptedDialogs dialogs;
    testsupport::HttpFixture server;
    QStringList finished;
};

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
    EXPECT_FALSE(ModuleUpdate::VersionIsNew({1, 3, 66}, {0, 9, 500}));
}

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
        EXPECT_TRUE(QFile::exists(b.home.file(QStringLiteral("UPDATES1.TXT"))));
    }
}

TEST(ModuleUpdate, CheckThatCannotDownloadTheVersionFile) {
    Bench b;
    EXPECT_EQ(b.check(), 2);
    EXPECT_EQ(b.check(1), 2);
    EXPECT_EQ(b.dialogs.messageTexts(),
              (QStringList{"Can't download updates file", "Non posso scaricare il file aggiornato"}));
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbExclamation);
    EXPECT_EQ(b.dialogs.shown()[0].title, Dialogs::applicationTitle());
}

TEST(ModuleUpdate, UpToDate) {
    Bench b;
    b.offer("1.3.66", "new program", sha256("new program"));
    ModuleUpdate::runUpdateCommand(1);
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{QStringLiteral("Il software è già aggiornato")});
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbInformation);
    EXPECT_EQ(b.server.requests(), QStringList{kVersionPath});
}

TEST(ModuleUpdate, GoodUpdateReplacesTheExecutableAndKeepsTheOldOne) {
    Bench b;
    TextFile::writeBytes(b.executable() + QStringLiteral(".old"), "older program");
    const QByteArray program = QByteArray("new program ") + QByteArray(9000, 'n');
    b.offer("1.3.67", program, sha256(program).toUpper());
    ModuleUpdate::runUpdateCommand(0);
    EXPECT_TRUE(b.dialogs.shown().empty()) << b.dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(b.server.requests(), (QStringList{kVersionPath, kExecutablePath}));
    EXPECT_EQ(b.read(b.executable()), program);
    EXPECT_EQ(b.read(b.executable() + QStringLiteral(".old")), QByteArray("old program"));
    EXPECT_TRUE(QFile::permissions(b.executable()) & QFile::ExeOwner);
    EXPECT_EQ(snapshot(b.app()).size(), 2u); // nothing else left behind
    EXPECT_EQ(b.finished, QStringList{b.executable()});
    EXPECT_FALSE(ModuleUpdate::isUpdateRunning());
}

TEST(ModuleUpdate, FailuresLeaveTheFolderAsItWas) {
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
            b.server.serve(kVersionPath, "1.3.67\r\n");
            b.server.serve(kExecutablePath, program);
            break;
        case CutShort:
            // The sum of what arrives: only the length tells the transfer was cut.
            b.offer("1.3.67", program, sha256(program));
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
    }
}

TEST(ModuleUpdate, ItalianFailure) {
    Bench b;
    b.offer("1.3.67", "program", sha256("other"));
    ModuleUpdate::runUpdateCommand(1);
    EXPECT_EQ(b.dialogs.messageTexts(), QStringList{"Aggiornamento non riuscito"});
}

TEST(ModuleUpdate, MissingExecutableOnTheServerShowsOnlyInTheProgressWindow) {
    Bench b;
    b.server.serve(kVersionPath, "9.0\r\n" + sha256("x") + "\r\n");
    const auto before = snapshot(b.app());
    ModuleUpdate::runUpdateCommand(0);
    EXPECT_TRUE(b.dialogs.shown().empty());
    EXPECT_EQ(snapshot(b.app()), before);
    FrmUpdateExe *w = ModuleUpdate::progressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
}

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
    QObject::connect(timer, &QTimer::timeout, &owner, [&] {
        FrmUpdateExe *w = ModuleUpdate::progressWindow();
        if (!w || !w->isVisible() || w->prbDown->value() == 0)
            return;
        if (++chunks == 1) {
            ModuleUpdate::runUpdateCommand(0);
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
}

TEST(ModuleUpdate, AddressFromTheSettingsFile) {
    testsupport::TempProgramFolder home;
    ModuleUpdate::environment() = ModuleUpdate::Environment{};
    EXPECT_EQ(ModuleUpdate::baseAddress(), ModuleUpdate::defaultBaseAddress());
    EXPECT_TRUE(ModuleUpdate::defaultBaseAddress().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(ModuleUpdate::defaultBaseAddress().endsWith(QStringLiteral("/SOFTWARE/ORVANO/")));
    TextFile::writeBytes(home.file(QStringLiteral("update.ini")),
                         "Address=http://10.1.1.1:8080/SOFTWARE/ORVANO\r\n");
    EXPECT_EQ(ModuleUpdate::baseAddress(), QStringLiteral("http://10.1.1.1:8080/SOFTWARE/ORVANO/"));
}

} // namespace
