/*
 * Reads and rewrites a text file of CR LF lines, grouped into records that lie between "[INIZIO]"
 * and "[FINE]" marker lines. MyXML runs one operation per call. Most operations read the whole
 * file with readLines, find a record with select, and write the whole file back with writeWhole;
 * AppendRecord instead adds to the existing bytes. removeRecords applies many removals to one
 * reading. Reading keeps one reading's lines and builds an index on demand, so repeated lookups do
 * not read the file again. Failures become RuntimeError 53 or 75.
 */
#include "ModuleMyXML.h"

#include "ModuleError.h"
#include "TextFile.h"

#include <QFileInfo>

#include <numeric>
#include <set>

namespace ModuleMyXML {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStart = QStringLiteral("[INIZIO]");
const QString kEnd = QStringLiteral("[FINE]");

// Empty text gives no lines rather than one empty line; "a\r\nb\r\n" splits into "a", "b", "".
QStringList splitCrLf(const QString &text) {
    if (text.isEmpty())
        return {};
    return text.split(kCrLf);
}

// The lines as read one by one: a final line end starts no further line.
QStringList readLines(const QString &path) {
    QByteArray bytes;
    // A missing path, a directory and a failed read all become error 53.
    if (!QFileInfo(path).isFile() || !TextFile::readBytes(path, bytes))
        throw ModuleError::RuntimeError(53, QStringLiteral("File not found"));
    QStringList lines = splitCrLf(TextFile::decode(bytes));
    // Only one trailing empty entry is dropped: "a\r\n\r\n" reads as "a", "", so the blank line is
    // kept.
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
    // Values "a=1\r\nb=2" give "[INIZIO]\r\na=1\r\nb=2\r\n[FINE]\r\n"; empty values give just the
    // two marker lines.
    return kStart + kCrLf + joinLines(splitCrLf(values)) + kEnd + kCrLf;
}

struct Selection {
    qsizetype start = -1;
    qsizetype end = -1;
    bool found() const { return start >= 0 && end >= 0; }
};

Selection select(const QStringList &lines, const QString &keyLine) {
    Selection s;
    // Only the first exact match counts; later duplicates of the key line are never selected.
    const qsizetype key = lines.indexOf(keyLine);
    if (key < 0)
        return s;
    // The scans start beside the key, so the key line itself is never taken as a marker.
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

// The lines of a selected record, each followed by CR LF.
QString recordText(const QStringList &lines, const Selection &s) {
    QString out;
    // Only the lines strictly between the markers are returned; the markers are left out.
    for (qsizetype i = s.start + 1; i < s.end; ++i)
        out += lines[i] + kCrLf;
    return out;
}

void readTable(const QStringList &lines, const QString &values, std::vector<QStringList> &table) {
    const auto records = lines.count(kStart);
    if (records == 0)
        return;
    const QStringList names = splitCrLf(values);
    // Each row starts with one empty string per requested name, so a field missing from a record
    // reads as empty.
    table.assign(static_cast<size_t>(records), QStringList(names.size(), QString()));
    qsizetype current = -1;
    bool inside = false;
    for (const QString &line : lines) {
        if (line == kStart) {
            // Rows follow file order. Lines between a "[FINE]" and the next "[INIZIO]" are skipped
            // because inside is false there.
            ++current;
            inside = true;
        } else if (line == kEnd) {
            inside = false;
        } else if (inside) {
            // The first '=' splits the line: "a=b=c" gives the name "a" and the value "b=c".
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
        // A missing file starts from empty bytes; a file that exists but cannot be read is error
        // 75, raised before anything is written.
        if (QFileInfo::exists(path) && !TextFile::readBytes(path, old))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
        if (!TextFile::writeBytes(path, TextFile::appended(old, record(values))))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
        break;
    }
    case RemoveRecord: {
        QStringList lines = readLines(path);
        const Selection s = select(lines, keyLines);
        // When the record is not found, the file is not written.
        if (!s.found())
            break;
        // Removes the lines from "[INIZIO]" to "[FINE]" inclusive: start 3 and end 6 remove 4
        // lines.
        lines.remove(s.start, s.end - s.start + 1);
        writeWhole(path, joinLines(lines));
        break;
    }
    case ReadRecord: {
        const QStringList lines = readLines(path);
        const Selection s = select(lines, keyLines);
        // When the record is not found, values is cleared.
        values = s.found() ? recordText(lines, s) : QString();
        break;
    }
    case ReadTable:
        readTable(readLines(path), values, table);
        break;
    case SetField: {
        QStringList lines = readLines(path);
        const QStringList keys = splitCrLf(keyLines);
        // With empty keyLines, value(0) is an empty string, so the first empty line of the file
        // serves as the key.
        const Selection s = select(lines, keys.value(0));
        if (!s.found())
            break;
        for (qsizetype i = s.start + 1; i < s.end; ++i) {
            const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            // Raised only once a field line is reached inside the record; the file is then left
            // unwritten.
            if (keys.size() < 2)
                throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
            // Every field line with this name is rewritten. The whole file is written back even
            // when none matched.
            if (lines[i].left(eq) == keys[1])
                lines[i] = keys[1] + QLatin1Char('=') + values;
        }
        writeWhole(path, joinLines(lines));
        break;
    }
    case ReplaceFile:
        // The whole file becomes a single record.
        writeWhole(path, record(values));
        break;
    default:
        break;
    }
}

QString appendedRecord(const QString &values) {
    return record(values);
}

void removeRecords(const QString &path, const QStringList &keyLines) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleMyXML"), QStringLiteral("removeRecords"));
    // An empty list returns before reading, so a missing file raises no error here.
    if (keyLines.isEmpty())
        return;
    QStringList lines = readLines(path);
    const qsizetype n = lines.size();
    // Where the lines that select a record stand among those still there: the
    // removals run on these, so each costs its own record.
    std::set<qsizetype> starts, ends;
    // Maps each distinct key text to the indexes where it occurs; repeated keys share one entry.
    QHash<QString, std::set<qsizetype>> keys;
    for (const QString &key : keyLines)
        keys.insert(key, {});
    for (qsizetype i = 0; i < n; ++i) {
        if (lines[i] == kStart)
            starts.insert(i);
        else if (lines[i] == kEnd)
            ends.insert(i);
        // A line may be both a marker and a key, so the key lookup runs for every line.
        const auto key = keys.find(lines[i]);
        if (key != keys.end())
            key->insert(i);
    }
    // next[i] leads to the first line still there from i on (n: none).
    std::vector<qsizetype> next(static_cast<size_t>(n) + 1);
    // Each index at first points to itself, meaning every line is still present.
    std::iota(next.begin(), next.end(), qsizetype(0));
    // Follows the links to a line that points to itself. Each hop is shortened along the way, so
    // later searches walk less.
    const auto firstFrom = [&next](qsizetype i) {
        while (next[static_cast<size_t>(i)] != i) {
            next[static_cast<size_t>(i)] = next[static_cast<size_t>(next[static_cast<size_t>(i)])];
            i = next[static_cast<size_t>(i)];
        }
        return i;
    };
    bool removed = false;
    for (const QString &keyLine : keyLines) {
        const std::set<qsizetype> &at = keys[keyLine];
        if (at.empty())
            continue;
        // The smallest surviving index is where a one-by-one RemoveRecord would find the key in
        // the file as earlier removals left it.
        const qsizetype key = *at.begin();
        const auto start = starts.lower_bound(key);
        const auto end = ends.upper_bound(key);
        // The last start strictly before the key and the first end after it, as select scans;
        // without either, this key removes nothing.
        if (start == starts.begin() || end == ends.end())
            continue;
        const qsizetype last = *end;
        for (qsizetype i = firstFrom(*std::prev(start)); i <= last; i = firstFrom(i + 1)) {
            starts.erase(i);
            ends.erase(i);
            const auto held = keys.find(lines[i]);
            if (held != keys.end())
                held->erase(i);
            next[static_cast<size_t>(i)] = i + 1;
        }
        removed = true;
    }
    // When no key found its record, the file stays untouched.
    if (!removed)
        return;
    QStringList kept;
    kept.reserve(n);
    for (qsizetype i = firstFrom(0); i < n; i = firstFrom(i + 1))
        kept << lines[i];
    writeWhole(path, joinLines(kept));
}

// The file is read at construction, so a missing file raises error 53 here.
Reading::Reading(const QString &path) : m_lines(readLines(path)) {}

std::vector<QStringList> Reading::table(const QString &names) const {
    std::vector<QStringList> out;
    readTable(m_lines, names, out);
    return out;
}

QString Reading::record(const QString &keyLine) const {
    // The index is built only for record lookups; table works on the lines directly.
    index();
    const auto first = m_first.constFind(keyLine);
    if (first == m_first.constEnd())
        return QString();
    const auto key = static_cast<size_t>(*first);
    // Uses the nearest "[INIZIO]" strictly before the key and the nearest "[FINE]" strictly after
    // it, matching select; -1 for either gives an empty result.
    const Selection s{m_startBefore[key], m_endAfter[key]};
    return s.found() ? recordText(m_lines, s) : QString();
}

void Reading::index() const {
    if (m_indexed)
        return;
    const qsizetype n = m_lines.size();
    m_first.reserve(n);
    m_startBefore.resize(static_cast<size_t>(n));
    m_endAfter.resize(static_cast<size_t>(n));
    qsizetype start = -1;
    for (qsizetype i = 0; i < n; ++i) {
        // Stored before start is updated, so the marker found is always strictly before line i.
        m_startBefore[static_cast<size_t>(i)] = start;
        if (m_lines[i] == kStart)
            start = i;
    }
    // From the end, so that the first occurrence of a line is the one kept.
    qsizetype end = -1;
    for (qsizetype i = n - 1; i >= 0; --i) {
        m_endAfter[static_cast<size_t>(i)] = end;
        if (m_lines[i] == kEnd)
            end = i;
        // Inserting from the end lets earlier indexes replace later ones, leaving each text's
        // first occurrence, as indexOf finds.
        m_first.insert(m_lines[i], i);
    }
    m_indexed = true;
}

} // namespace ModuleMyXML
