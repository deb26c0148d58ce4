#include "TextFile.h"

#include "Vb.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace TextFile {

bool readBytes(const QString &path, QByteArray &out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool readText(const QString &path, QString &out) {
    QByteArray bytes;
    if (!readBytes(path, bytes))
        return false;
    out = Vb::fromCp1252(bytes);
    return true;
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool writeText(const QString &path, const QString &text) {
    return writeBytes(path, Vb::toCp1252(text));
}

namespace {

bool syncFile(QFile &file) {
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The folder's entry of a renamed file; Windows has no such step.
bool syncFolder(const QString &folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace

bool writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &body, bool flushToDisk,
                     QString *error) {
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    const QFileInfo target(path);
    // Beside the target, so that the rename never crosses file systems; the guard
    // removes the temporary file on every path but success.
    QTemporaryFile out(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return fail(out.errorString());
    if (!body(out))
        return fail(out.error() != QFileDevice::NoError ? out.errorString()
                                                        : QStringLiteral("the content could not be written"));
    if (!out.flush())
        return fail(out.errorString());
    if (flushToDisk && !syncFile(out))
        return fail(QStringLiteral("the file could not be flushed to disk"));
    out.close();
    out.setPermissions(target.exists() ? QFile::permissions(target.absoluteFilePath())
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The names go through Qt's file-name encoding: a path made from a wide
    // string would be converted by the C locale, which refuses non-ASCII names.
#ifdef Q_OS_WIN
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(out.fileName().toStdWString()),
                            std::filesystem::path(target.absoluteFilePath().toStdWString()), ec);
    if (ec)
        return fail(QString::fromStdString(ec.message()));
#else
    if (::rename(QFile::encodeName(out.fileName()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    out.setAutoRemove(false);
    if (flushToDisk && !syncFolder(target.absolutePath()))
        return fail(QStringLiteral("the folder could not be flushed to disk"));
    return true;
}

bool flushToDisk(const QString &path) {
    QFile f(path);
    // Opened for writing without truncation: some systems flush only writable handles.
    if (path.isEmpty() || !f.exists() || !f.open(QIODevice::ReadWrite))
        return false;
    const bool ok = syncFile(f);
    f.close();
    return ok && syncFolder(QFileInfo(path).absolutePath());
}

bool isSafeFileName(const QString &name) {
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : name) {
        if (c.unicode() < 32 || forbidden.contains(c))
            return false;
    }
    return true;
}

} // namespace TextFile
