#include "TextFile.h"

#include "Vb.h"

#include <QFile>
#include <QSaveFile>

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
