// The README's steps for signing a release, run as written on a temporary key,
// give files that the program's update accepts.

#include "ModuleUpdate.h"

#include "DialogService.h"
#include "FrmUpdateExe.h"
#include "HttpFixture.h"
#include "MinisignKeys.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the file's bytes. The result of TextFile::readBytes is not checked, so callers notice an
// unreadable file only by the bytes being empty, as the asserts on the key and the signature do.
QByteArray readAll(const QString &path) {
    QByteArray bytes;
    TextFile::readBytes(path, bytes);
    return bytes;
}

// The shell lines of the README's section on signing releases, in order.
QStringList signingSteps() {
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(ORVANO_README)));
    const qsizetype start = readme.indexOf(QStringLiteral("### Signing a release"));
    if (start < 0)
        return {};
    // The section ends at the next newline followed by '#', so a heading of any level closes it.
    // If no such line follows, mid(start, -1) keeps the rest of the file.
    const qsizetype end = readme.indexOf(QRegularExpression(QStringLiteral("\n#")), start + 1);
    const QString section = readme.mid(start, end < 0 ? -1 : end - start);
    QStringList steps;
    bool inCode = false;
    for (const QString &line : section.split(QLatin1Char('\n'))) {
        // Each fence line, with or without a language tag, flips inCode. Only non-blank lines
        // between an opening and a closing fence become steps, trimmed of their indentation.
        if (line.startsWith(QStringLiteral("```"))) {
            inCode = !inCode;
            continue;
        }
        if (inCode && !line.trimmed().isEmpty())
            steps << line.trimmed();
    }
    return steps;
}

TEST(ReleaseSigning, TheReadmesStepsMakeAReleaseTheProgramInstalls) {
    const QStringList steps = signingSteps();
    // The exact list ties the README to these two commands. A changed, added or missing step fails
    // here, before anything runs; so does a missing heading, which gives an empty list.
    ASSERT_EQ(steps, (QStringList{"minisign -G", "minisign -Sm ORVANO1.DAT"}));

    // The publisher's machine: a home of its own, the release in a folder.
    QTemporaryDir publisher;
    const QString work = publisher.filePath(QStringLiteral("release"));
    QDir().mkpath(work);
    const QByteArray program = QByteArray("#!/bin/sh\n# release 1.3.67\n") + QByteArray(20000, 'r');
    ASSERT_TRUE(TextFile::writeBytes(work + QStringLiteral("/ORVANO1.DAT"), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With HOME at the temporary folder and MINISIGN_CONFIG_DIR removed, minisign -G writes its
    // secret key under that home, where it is checked below, and not under the user's.
    environment.insert(QStringLiteral("HOME"), publisher.path());
    environment.remove(QStringLiteral("MINISIGN_CONFIG_DIR"));
    for (const QString &step : steps) {
        // The leading word must be minisign and is dropped. The remaining words run with the
        // release folder as working directory, so ORVANO1.DAT and minisign.pub are found and
        // written there.
        QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(words.takeFirst(), QStringLiteral("minisign"));
        // The password, typed twice when the key is made, once when signing.
        ASSERT_TRUE(
            testsupport::MinisignKeys::run(words, work, "release password\nrelease password\n", environment));
    }
    EXPECT_TRUE(QFile::exists(publisher.filePath(QStringLiteral(".minisign/minisign.key"))));
    // The key is on the second line of minisign.pub, after its comment line. value(1) gives an
    // empty array when that line is missing, and the assert below catches it.
    const QByteArray publicKey =
        readAll(work + QStringLiteral("/minisign.pub")).split('\n').value(1).trimmed();
    const QByteArray signature = readAll(work + QStringLiteral("/ORVANO1.DAT.minisig"));
    ASSERT_FALSE(publicKey.isEmpty());
    ASSERT_FALSE(signature.isEmpty());

    // The program, built with that public key, fetches the release over https.
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir appDir;
    testsupport::HttpFixture server(testsupport::HttpFixture::Tls);
    const QString executable = appDir.filePath(QStringLiteral("orvano"));
    ASSERT_TRUE(TextFile::writeBytes(executable, "running program"));
    QStringList finished;
    ModuleUpdate::Environment &e = ModuleUpdate::environment();
    // The update environment is shared global state. It is reset here and again at the end, so
    // this server, key and callback do not reach other tests.
    e = ModuleUpdate::Environment{};
    e.baseAddress = server.url(QStringLiteral("/SOFTWARE/ORVANO/"));
    e.executablePath = executable;
    // This is one patch below the served 1.3.67, so an update is due.
    e.currentVersion = ModuleUpdate::ProgramVersion{1, 3, 66};
    e.finish = [&](const QString &path) { finished << path; };
    e.publicKey = publicKey;
    e.trustedCertificates = {testsupport::HttpFixture::certificate()};
    // The index holds the version, then the program's SHA-256 in hex, each ending in CRLF.
    server.serve(QStringLiteral("/SOFTWARE/ORVANO/UPDATES1.TXT"),
                 "1.3.67\r\n" + QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex() +
                     "\r\n");
    server.serve(QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT"), program);
    server.serve(QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT.minisig"), signature);
    ModuleUpdate::runUpdateCommand(0);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readAll(executable), program);
    // The file that was running is expected to be kept beside the new one, with .old appended to
    // its name.
    EXPECT_EQ(readAll(executable + QStringLiteral(".old")), QByteArray("running program"));
    EXPECT_EQ(finished, QStringList{executable});
    if (FrmUpdateExe *w = ModuleUpdate::progressWindow())
        delete w;
    ModuleUpdate::environment() = ModuleUpdate::Environment{};
}

TEST(ReleaseSigning, TheReadmeSaysWhereThePublicKeyLives) {
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(ORVANO_README)));
    EXPECT_TRUE(readme.contains(QStringLiteral("`kProjectPublicKey`")));
    EXPECT_TRUE(readme.contains(QStringLiteral("`src/update/ModuleUpdate.cpp`")));
    const QString source = QFileInfo(QStringLiteral(ORVANO_README)).absolutePath() +
                           QStringLiteral("/src/update/ModuleUpdate.cpp");
    const QByteArray code = readAll(source);
    // The quoted declaration must hold exactly the key the build returns, so the README, the
    // source and the built program all name the same key.
    EXPECT_TRUE(code.contains("kProjectPublicKey[] = \"" + ModuleUpdate::projectPublicKey() + "\""));
}

} // namespace
