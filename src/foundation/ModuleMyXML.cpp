#include "ModuleMyXML.h"

#include "ModuleError.h"
#include "TextFile.h"

#include <QFileInfo>

namespace ModuleMyXML {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStart = QStringLiteral("[INIZIO]");
const QString kEnd = QStringLiteral("[FINE]");

QStringList splitCrLf(const QString &text) {
    if (text.isEmpty())
        return {};
    return text.split(kCrLf);
}

// The lines as read one by one: a final line end starts no further line.
QStringList readLines(const QString &path) {
    QByteArray bytes;
    if (!QFileInfo(path).isFile() || !TextFile::readBytes(path, bytes))
        throw ModuleError::RuntimeError(53, QStringLiteral("File not found"));
    QStringList lines = splitCrLf(TextFile::decode(bytes));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString joinLines(const QStringList &lines) {
    QString out;
    for (const QString &l : lines)
        out += l + kCrLf;
    return out;
}

void writeWhole(const QString &path, const QString &text) {
    if (!TextFile::writeBytes(path, TextFile::encode(text)))
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
}

QString record(const QString &values) {
    return kStart + kCrLf + joinLines(splitCrLf(values)) + kEnd + kCrLf;
}

struct Selection {
    qsizetype start = -1;
    qsizetype end = -1;
    bool found() const { return start >= 0 && end >= 0; }
};

Selection select(const QStringList &lines, const QString &keyLine) {
    Selection s;
    const qsizetype key = lines.indexOf(keyLine);
    if (key < 0)
        return s;
    for (qsizetype i = key - 1; i >= 0; --i)
        if (lines[i] == kStart) {
            s.start = i;
            break;
        }
    for (qsizetype i = key + 1; i < lines.size(); ++i)
        if (lines[i] == kEnd) {
            s.end = i;
            break;
        }
    return s;
}

void readTable(const QStringList &lines, const QString &values, std::vector<QStringList> &table) {
    const auto records = lines.count(kStart);
    if (records == 0)
        return;
    const QStringList names = splitCrLf(values);
    table.assign(static_cast<size_t>(records), QStringList(names.size(), QString()));
    qsizetype current = -1;
    bool inside = false;
    for (const QString &line : lines) {
        if (line == kStart) {
            ++current;
            inside = true;
        } else if (line == kEnd) {
            inside = false;
        } else if (inside) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString name = line.left(eq);
            for (qsizetype f = 0; f < names.size(); ++f)
                if (names[f] == name)
                    table[static_cast<size_t>(current)][f] = line.mid(eq + 1);
        }
    }
}

} // namespace

void MyXML(const QString &path, int operation, const QString &keyLines, QString &values,
           std::vector<QStringList> &table) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleMyXML"), QStringLiteral("MyXML"));
    switch (operation) {
    case AppendRecord: {
        QByteArray old;
        if (QFileInfo::exists(path) && !TextFile::readBytes(path, old))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
        if (!TextFile::writeBytes(path, TextFile::appended(old, record(values))))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
        break;
    }
    case RemoveRecord: {
        QStringList lines = readLines(path);
        const Selection s = select(lines, keyLines);
        if (!s.found())
            break;
        lines.remove(s.start, s.end - s.start + 1);
        writeWhole(path, joinLines(lines));
        break;
    }
    case ReadRecord: {
        const QStringList lines = readLines(path);
        const Selection s = select(lines, keyLines);
        values.clear();
        if (s.found())
            for (qsizetype i = s.start + 1; i < s.end; ++i)
                values += lines[i] + kCrLf;
        break;
    }
    case ReadTable:
        readTable(readLines(path), values, table);
        break;
    case SetField: {
        QStringList lines = readLines(path);
        const QStringList keys = splitCrLf(keyLines);
        const Selection s = select(lines, keys.value(0));
        if (!s.found())
            break;
        for (qsizetype i = s.start + 1; i < s.end; ++i) {
            const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            if (keys.size() < 2)
                throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
            if (lines[i].left(eq) == keys[1])
                lines[i] = keys[1] + QLatin1Char('=') + values;
        }
        writeWhole(path, joinLines(lines));
        break;
    }
    case ReplaceFile:
        writeWhole(path, record(values));
        break;
    default:
        break;
    }
}

} // namespace ModuleMyXML
