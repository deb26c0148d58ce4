#pragma once
// A minisign key pair made by the real minisign command for one test, and
// signatures made with it the way a release is signed. The secret key has no
// password and lives in a temporary folder for the life of the object.

#include "CaseGuard.h"
#include "ProcessProgress.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

class MinisignKeys {
public:
    MinisignKeys() {
        run({"-G", "-W", "-p", m_dir.filePath("key.pub"), "-s", m_dir.filePath("key.secret")});
        QFile pub(m_dir.filePath("key.pub"));
        if (pub.open(QIODevice::ReadOnly))
            m_publicKey = pub.readAll().split('\n').value(1).trimmed();
        EXPECT_FALSE(m_publicKey.isEmpty()) << "minisign made no public key";
    }

    // The key as it would be compiled into the program: the base64 line.
    QByteArray publicKey() const { return m_publicKey; }

    // The ".minisig" text of `data` signed with this key: the hashed kind that
    // minisign makes by default, or with `legacy` the older kind that signs
    // the file itself. A `trustedComment` replaces minisign's own.
    QByteArray sign(const QByteArray &data, bool legacy = false, const QString &trustedComment = {}) const {
        const QString file = m_dir.filePath("ORVANO1.DAT");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            ADD_FAILURE() << "cannot write " << file.toStdString();
        out.close();
        QStringList args{"-S", "-s", m_dir.filePath("key.secret"), "-m", file};
        if (legacy)
            args << "-l";
        if (!trustedComment.isEmpty())
            args << "-t" << trustedComment;
        run(args);
        QFile signature(file + ".minisig");
        QByteArray text;
        if (signature.open(QIODevice::ReadOnly))
            text = signature.readAll();
        signature.remove();
        EXPECT_FALSE(text.isEmpty()) << "minisign made no signature";
        return text;
    }

    // Runs minisign with `args` in `folder`, feeding `input`; false (and a
    // failed test) when it cannot be run or fails.
    static bool run(const QStringList &args, const QString &folder = {}, const QByteArray &input = {},
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("minisign"));
        if (program.isEmpty()) {
            ADD_FAILURE() << "minisign is not installed (scripts/orvano.sh installs it)";
            return false;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setProcessEnvironment(environment);
        if (!folder.isEmpty())
            p.setWorkingDirectory(folder);
        p.start(program, args);
        p.write(input);
        p.closeWriteChannel();
        // Deriving a key takes seconds of processor time, many more on a loaded
        // machine: minisign is waited for while it makes progress, not for a
        // fixed time on the wall clock.
        bool finished = p.waitForStarted(60000);
        ProcessProgress progress(p.processId());
        while (finished && !p.waitForFinished(100)) {
            const bool exhausted = progress.exhausted(120000, 60000);
            if (progress.advanced())
                caseMadeProgress(); // not hung: the case's watchdog waits with it
            if (exhausted) {
                ADD_FAILURE() << "minisign " << args.join(' ').toStdString() << ": "
                              << progress.why().toStdString();
                p.kill();
                p.waitForFinished(5000);
                finished = false;
            }
        }
        const bool ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(ok) << "minisign " << args.join(' ').toStdString() << ": " << p.readAll().toStdString();
        return ok;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_publicKey;
};

} // namespace testsupport
