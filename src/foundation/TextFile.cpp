#include "TextFile.h"

#include "Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <filesystem>
#include <io.h>
#include <system_error>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace TextFile {

namespace {

// Strict UTF-8 (no overlong form, no surrogate, nothing beyond U+10FFFF) that
// holds at least one multi-byte sequence. Text in Windows-1252 with an accented
// letter almost never passes: a lead byte would have to be followed by exactly
// the right number of bytes from 0x80-0xBF.
bool isUtf8WithMultiByte(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool multiByte = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = p[i + k];
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            return false;
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

} // namespace

QByteArray encode(const QString &text) {
    // Plain ASCII is the same bytes in Windows-1252 and reads back as written.
    if (QtPrivate::isAscii(QStringView(text)))
        return text.toLatin1();
    QByteArray single = Vb::toCp1252(text);
    // A character without a place in the code page comes back as something else.
    // Nor may the single bytes read back as UTF-8 ("Ã¨" would come back as "è"):
    // such a text, too, is stored in UTF-8.
    if (Vb::fromCp1252(single) == text && !isUtf8WithMultiByte(single))
        return single;
    return text.toUtf8();
}

QString decode(const QByteArray &bytes) {
    // Bytes below 128 stand for the same characters in both encodings.
    if (QtPrivate::isAscii(QLatin1StringView(bytes)))
        return QString::fromLatin1(bytes);
    return isUtf8WithMultiByte(bytes) ? QString::fromUtf8(bytes) : Vb::fromCp1252(bytes);
}

QByteArray appended(const QByteArray &old, const QString &text) {
    if (isUtf8WithMultiByte(old))
        return old + text.toUtf8();
    return encode(Vb::fromCp1252(old) + text);
}

bool appendText(const QString &path, const QString &text) {
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        QByteArray old;
        if (QFileInfo::exists(path) && !readBytes(path, old))
            return false;
        return writeBytes(path, appended(old, text));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toLatin1();
    return file.write(bytes) == bytes.size() && file.flush();
}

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
    out = decode(bytes);
    return true;
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    if (refusalOf(path) != Refusal::None)
        return false;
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
    return writeBytes(path, encode(text));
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

// Replaces the target in one step. The names go through Qt's file-name encoding:
// a conversion of our own would fail on names outside ASCII.
bool replaceFile(const QString &from, const QString &to, QString &why) {
#ifdef Q_OS_WIN
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdWString()),
                            std::filesystem::path(to.toStdWString()), ec);
    if (ec)
        why = QString::fromStdString(ec.message());
    return !ec;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
#endif
}

} // namespace

Refusal refusalOf(const QString &path) {
    if (path.trimmed().isEmpty())
        return Refusal::BadName;
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return Refusal::Folder;
    if (target.isDir())
        return Refusal::ReadOnly;
    if (target.exists() || target.isSymLink()) {
        // Rights that deny the owner writing make a read-only file for everyone, as
        // the read-only mark does on the instrument's laptop: the administrator too.
        if (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner))
            return Refusal::ReadOnly;
    }
    return Refusal::None;
}

QString refusalText(Refusal refusal, const QString &path) {
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::BadName:
        return QStringLiteral("no file name");
    case Refusal::Folder:
        return QStringLiteral("the folder %1 cannot be written")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case Refusal::ReadOnly:
        return QStringLiteral("the file %1 is read-only").arg(QDir::toNativeSeparators(path));
    }
    return QString();
}

bool writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &body, bool flushToDisk,
                     QString *error) {
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (const Refusal refusal = refusalOf(path); refusal != Refusal::None)
        return fail(refusalText(refusal, path));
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
    QString why;
    if (!replaceFile(out.fileName(), target.absoluteFilePath(), why))
        return fail(why);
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
    // "shot..2.orv" is a name like any other; only "." and ".." lead elsewhere.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : name) {
        if (c.unicode() < 32 || forbidden.contains(c))
            return false;
    }
    return true;
}

} // namespace TextFile
