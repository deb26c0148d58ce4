#pragma once
// The places a save must cope with, made in a test's own folder: a folder and a
// file name outside ASCII, a read-only file, a file that vanished, and a folder
// that cannot be written. The last is a path whose folder is a regular file, so
// that it fails for root too (the suite runs as root in CI); a read-only file
// is one whose rights deny its owner writing, which the program refuses for
// every user.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testsupport {

class WriteTargets {
public:
    // Makes both folders at once, so that a snapshot taken next already holds them.
    explicit WriteTargets(const QString &root) : m_root(root) {
        nonAsciiFolder();
        blockedFolder();
    }

    // "<root>/Università", made on first use.
    QString nonAsciiFolder() const {
        const QString folder = m_root + QStringLiteral("/Università");
        QDir().mkpath(folder);
        return folder;
    }
    // A file name outside ASCII in that folder.
    QString nonAsciiFile(const QString &extension = QStringLiteral(".orv")) const {
        return nonAsciiFolder() + QStringLiteral("/tiro ü 2 ñ") + extension;
    }
    // A folder that is a regular file: nothing can be written under it.
    QString blockedFolder() const {
        const QString plain = m_root + QStringLiteral("/not a folder");
        if (!QFileInfo::exists(plain)) {
            QFile f(plain);
            if (f.open(QIODevice::WriteOnly))
                f.write("a file where a folder should be");
        }
        return plain;
    }
    QString blockedFile(const QString &name = QStringLiteral("shot.orv")) const {
        return blockedFolder() + QLatin1Char('/') + name;
    }
    // Makes an existing file read-only by its rights.
    static bool makeReadOnly(const QString &path) {
        return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther);
    }
    static void makeWritable(const QString &path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    // Name and checksum of every file under the root, to show that nothing changed.
    QStringList snapshot() const {
        QStringList out;
        snapshotOf(m_root, out);
        return out;
    }

private:
    void snapshotOf(const QString &folder, QStringList &out) const {
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo &e : entries) {
            if (e.isDir()) {
                out << e.absoluteFilePath() + QLatin1Char('/');
                snapshotOf(e.absoluteFilePath(), out);
                continue;
            }
            QFile f(e.absoluteFilePath());
            QByteArray hash = "unreadable";
            if (f.open(QIODevice::ReadOnly))
                hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
            out << e.absoluteFilePath() + QLatin1Char(' ') + QString::fromLatin1(hash);
        }
    }

    QString m_root;
};

} // namespace testsupport
