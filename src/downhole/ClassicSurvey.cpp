#include "ClassicSurvey.h"

#include "ClassFile.h"
#include "ClassString.h"
#include "ModuleError.h"
#include "ModuleMyXML.h"
#include "ModuleOrvaUtilities.h"
#include "TextFile.h"
#include "Vb.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace ClassicSurvey {

namespace {

const QString kObject = QStringLiteral("Module - ClassicSurvey");
const QString kCrLf = QStringLiteral("\r\n");

const QString kFieldNames =
    QStringLiteral("Profondita\r\nBattuta\r\nFile\r\nAbilitato\r\nCanale\r\nCartella");

void run(const QString &path, int operation, const QString &keyLines, QString &values,
         std::vector<QStringList> &table) {
    ModuleMyXML::MyXML(path, operation, keyLines, values, table);
}

std::vector<ShotRecord> recordsOf(const std::vector<QStringList> &table) {
    std::vector<ShotRecord> out;
    out.reserve(table.size());
    for (const QStringList &row : table)
        out.push_back({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4), row.value(5)});
    return out;
}

} // namespace

std::vector<ShotRecord> readRecords(const QString &surveyFile) {
    if (!QFileInfo(surveyFile).isFile())
        return {};
    QString names = kFieldNames;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::ReadTable, QString(), names, table);
    return recordsOf(table);
}

Reading::Reading(const QString &surveyFile) {
    if (!QFileInfo(surveyFile).isFile())
        return;
    m_file = std::make_unique<ModuleMyXML::Reading>(surveyFile);
    m_records = recordsOf(m_file->table(kFieldNames));
}

Reading::~Reading() = default;

QString Reading::recordText(const QString &keyLine) const {
    return m_file ? m_file->record(keyLine) : QString();
}

void appendRecord(const QString &surveyFile, const QStringList &lines) {
    QString values = lines.join(kCrLf);
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::AppendRecord, QString(), values, table);
}

QStringList addedRecordLines(const QString &fileName) {
    return {QStringLiteral("Profondita=") + kUnknownDepth, QStringLiteral("Battuta=") + kUnknownShot,
            QStringLiteral("File=") + fileName, QStringLiteral("Abilitato=Si"), QStringLiteral("Canale=0")};
}

QStringList shotRecordLines(const QString &depthText, const QString &shot, const QString &fileName) {
    return {QStringLiteral("Profondita=") + depthText, QStringLiteral("Battuta=") + shot,
            QStringLiteral("File=") + fileName, QStringLiteral("Abilitato=Si"), QStringLiteral("Canale=0")};
}

QStringList summedRecordLines(const QString &shot, const QString &depthText, const QString &fileName) {
    return {QStringLiteral("Battuta=") + shot, QStringLiteral("Profondita=") + depthText,
            QStringLiteral("File=") + fileName, QStringLiteral("Abilitato=Si"), QStringLiteral("Canale=0")};
}

void removeRecord(const QString &surveyFile, const QString &keyLine) {
    QString values;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::RemoveRecord, keyLine, values, table);
}

void removeRecords(const QString &surveyFile, const QStringList &keyLines) {
    ModuleMyXML::removeRecords(surveyFile, keyLines);
}

QString recordText(const QString &surveyFile, const QString &keyLine) {
    if (!QFileInfo(surveyFile).isFile())
        return QString();
    QString values;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::ReadRecord, keyLine, values, table);
    return values;
}

void setField(const QString &surveyFile, const QString &keyLine, const QString &name, const QString &value) {
    QString values = value;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::SetField, keyLine + kCrLf + name, values, table);
}

void disableAll(const QString &surveyFile, const QString &keyLine) {
    ModuleError::Trace trace(kObject, QStringLiteral("disableAll"));
    // The record file selects only the first record that holds a line; every
    // record naming the recording must stop counting, so walk the file here.
    QString text;
    if (!TextFile::readText(surveyFile, text))
        throw ModuleError::RuntimeError(53, QStringLiteral("File not found"));
    QStringList lines = text.split(kCrLf);
    bool inside = false, holdsKey = false;
    qsizetype start = -1;
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == QLatin1String("[INIZIO]")) {
            inside = true;
            holdsKey = false;
            start = i;
        } else if (inside && lines[i] == QLatin1String("[FINE]")) {
            inside = false;
            if (holdsKey)
                for (qsizetype j = start + 1; j < i; ++j)
                    if (lines[j].startsWith(QLatin1String("Abilitato=")) &&
                        lines[j] != QLatin1String("Abilitato=No")) {
                        lines[j] = QStringLiteral("Abilitato=No");
                        changed = true;
                    }
        } else if (inside && lines[i] == keyLine) {
            holdsKey = true;
        }
    }
    if (changed && !TextFile::writeText(surveyFile, lines.join(kCrLf)))
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: %1").arg(surveyFile));
}

// The survey's text as the operations one by one would find it, split at its
// line ends (the last part follows the last line end), and the form its bytes
// would have on disk: each operation reads them, decodes them and stores its
// result in a form that depends on the bytes it found.
struct Changes::State {
    enum class Form {
        untouched, // the bytes as read: nothing written yet
        encoded,   // TextFile::encode of the text, as a rewrite stores it
        utf8,      // UTF-8, as an append onto a UTF-8 file keeps it
        pending,   // after an append onto encoded bytes: UTF-8 when those bytes were
    };

    QString path;
    bool read = false;
    bool readIsUtf8 = false;
    QStringList parts;
    Form form = Form::untouched;
    // For a pending form: how many parts the text had before that append, the
    // last of them empty.
    qsizetype pendingParts = 0;

    // The records as disableAll finds them, each from an "[INIZIO]" to the first
    // "[FINE]" after it with no "[INIZIO]" between, and the records holding each
    // line. A record that has been through disableAll holds no "Abilitato" other
    // than "No" from then on: it is done, and stays so whatever else changes.
    struct Block {
        qsizetype start, end;
        bool done = false;
    };
    std::vector<Block> blocks;
    QHash<QString, std::vector<size_t>> holders;
    bool inside = false;
    qsizetype openStart = -1;

    void readOnce(int errorNumber, const QString &error) {
        if (read)
            return;
        QByteArray bytes;
        if ((errorNumber == 53 || QFileInfo::exists(path)) && !TextFile::readBytes(path, bytes))
            throw ModuleError::RuntimeError(errorNumber, error);
        const QString text = TextFile::decode(bytes);
        // Only decoding UTF-8 gives fewer characters than bytes.
        readIsUtf8 = text.size() != bytes.size();
        parts = text.split(kCrLf);
        form = Form::untouched;
        blocks.clear();
        holders.clear();
        inside = false;
        parse(0);
        read = true;
    }

    // Follows the lines from `from` on, as disableAll's walk through the file.
    void parse(qsizetype from) {
        for (qsizetype i = from; i < parts.size(); ++i) {
            if (parts[i] == QLatin1String("[INIZIO]")) {
                inside = true;
                openStart = i;
            } else if (inside && parts[i] == QLatin1String("[FINE]")) {
                inside = false;
                const size_t id = blocks.size();
                blocks.push_back({openStart, i});
                for (qsizetype j = openStart + 1; j < i; ++j) {
                    std::vector<size_t> &held = holders[parts[j]];
                    if (held.empty() || held.back() != id)
                        held.push_back(id);
                }
            }
        }
    }

    // Whether the bytes on disk would now be UTF-8 with a multi-byte sequence,
    // which an append keeps as UTF-8.
    bool bytesAreUtf8() {
        if (form == Form::pending)
            settle();
        switch (form) {
        case Form::untouched:
            return readIsUtf8;
        case Form::utf8:
            return true;
        default:
            return encodesAsUtf8(parts.join(kCrLf));
        }
    }
    static bool encodesAsUtf8(const QString &text) {
        // Only UTF-8 gives more bytes than characters.
        return TextFile::encode(text).size() != text.size();
    }
    void settle() {
        const QString before =
            pendingParts > 1 ? parts.mid(0, pendingParts - 1).join(kCrLf) + kCrLf : QString();
        form = encodesAsUtf8(before) ? Form::utf8 : Form::encoded;
    }

    void refuseUnwritable(const QString &error) const {
        if (form == Form::untouched && TextFile::refusalOf(path) != TextFile::Refusal::None)
            throw ModuleError::RuntimeError(75, error);
    }
};

Changes::Changes(const QString &surveyFile) : m(std::make_unique<State>()) {
    m->path = surveyFile;
}

Changes::~Changes() = default;

void Changes::disableAll(const QString &keyLine) {
    ModuleError::Trace trace(kObject, QStringLiteral("disableAll"));
    // The record file selects only the first record that holds a line; every
    // record naming the recording must stop counting, so walk the records here.
    m->readOnce(53, QStringLiteral("File not found"));
    const auto held = m->holders.constFind(keyLine);
    if (held == m->holders.constEnd())
        return;
    bool changed = false;
    for (size_t id : *held) {
        State::Block &block = m->blocks[id];
        if (block.done)
            continue;
        block.done = true;
        for (qsizetype j = block.start + 1; j < block.end; ++j)
            if (m->parts[j].startsWith(QLatin1String("Abilitato=")) &&
                m->parts[j] != QLatin1String("Abilitato=No")) {
                m->parts[j] = QStringLiteral("Abilitato=No");
                changed = true;
            }
    }
    if (!changed)
        return;
    m->refuseUnwritable(QStringLiteral("Path/File access error: %1").arg(m->path));
    m->form = State::Form::encoded;
}

void Changes::appendRecord(const QStringList &lines) {
    ModuleError::Trace trace(kObject, QStringLiteral("appendRecord"));
    const QString error = QStringLiteral("Path/File access error");
    m->readOnce(75, error);
    m->refuseUnwritable(error);
    const QStringList added = ModuleMyXML::appendedRecord(lines.join(kCrLf)).split(kCrLf);
    const qsizetype before = m->parts.size();
    if (m->parts.back().isEmpty()) {
        // The text ends with a line end: the record's lines follow the last line,
        // and the walk goes on from where it was.
        switch (m->form) {
        case State::Form::untouched:
            m->form = m->readIsUtf8 ? State::Form::utf8 : State::Form::encoded;
            break;
        case State::Form::utf8:
            break;
        default:
            // Which form the bytes take is settled only when needed: a rewrite
            // before then makes it no matter.
            if (m->form == State::Form::pending)
                m->settle();
            if (m->form == State::Form::encoded) {
                m->form = State::Form::pending;
                m->pendingParts = before;
            }
            break;
        }
        m->parts.back() += added.front();
        m->parts.append(added.mid(1));
        m->parse(before - 1);
        return;
    }
    // The record's first line joins the file's last, unended one: the walk is
    // made again (once: from then on the text ends with a line end).
    const bool utf8 = m->bytesAreUtf8();
    m->form = utf8 ? State::Form::utf8 : State::Form::encoded;
    m->parts.back() += added.front();
    m->parts.append(added.mid(1));
    m->blocks.clear();
    m->holders.clear();
    m->inside = false;
    m->parse(0);
}

void Changes::write() {
    ModuleError::Trace trace(kObject, QStringLiteral("write"));
    if (!m->read)
        return;
    m->read = false;
    if (m->form == State::Form::untouched)
        return;
    if (m->form == State::Form::pending)
        m->settle();
    const QString text = m->parts.join(kCrLf);
    const QByteArray bytes = m->form == State::Form::utf8 ? text.toUtf8() : TextFile::encode(text);
    if (!TextFile::writeBytes(m->path, bytes))
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: %1").arg(m->path));
}

QString surveyFolder(const QString &surveyFile) {
    return QFileInfo(surveyFile).absolutePath();
}

bool isPlainFileName(const QString &fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
           !fileName.contains(QLatin1Char(':'));
}

QString recordingPath(const QString &surveyFile, const QString &fileName) {
    if (!isPlainFileName(fileName))
        return QString();
    return ClassFile().getFullFileName(surveyFolder(surveyFile), fileName);
}

QString listHeader(int language) {
    return language == 1 ? QStringLiteral("Abilitato - Battuta  -  Prof -                    File")
                         : QStringLiteral(" Enabled  -   Shot   - Depth -                    File");
}

QString listItem(const ShotRecord &record, int language) {
    const bool italian = language == 1;
    QString enabled;
    if (record.enabled == QLatin1String("Si"))
        enabled = italian ? QStringLiteral("    Si   ") : QStringLiteral("   Yes   ");
    else if (record.enabled == QLatin1String("No"))
        enabled = QStringLiteral("    No   ");
    else
        enabled = QString(9, QLatin1Char(' '));
    QString shot = record.shot;
    if (shot == QLatin1String("P"))
        shot = QStringLiteral("    P   ");
    else if (shot == QLatin1String("S"))
        shot = italian ? QStringLiteral("Sinistra") : QStringLiteral("  Left  ");
    else if (shot == QLatin1String("D"))
        shot = italian ? QStringLiteral(" Destra ") : QStringLiteral("  Right ");
    const QString depth = record.depth == kUnknownDepth
                              ? QStringLiteral(" ????")
                              : ClassString().getFormatInUsa(Vb::val(record.depth), QStringLiteral(" 00.0"));
    // A name of fewer than four characters has no extension to leave out.
    const QString name = record.file.size() < 4 ? record.file : record.file.left(record.file.size() - 4);
    const QString sep = QStringLiteral(" - ");
    return enabled + sep + shot + sep + depth + sep + name;
}

QString depthText(int tenths) {
    return ClassString().getFormatInUsa(tenths / 10.0, QStringLiteral("00.0"));
}

void sortItems(std::vector<ProcessingItem> &items) {
    // Each depth read once, not at each of the sort's comparisons.
    std::vector<std::pair<long long, size_t>> order;
    order.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order.emplace_back(std::llround(Vb::val(items[i].depthText) * 10.0), i);
    std::stable_sort(order.begin(), order.end(), [&items](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const ProcessingItem &ia = items[a.second], &ib = items[b.second];
        if (ia.channel != ib.channel)
            return ia.channel < ib.channel;
        return ia.fileName < ib.fileName;
    });
    std::vector<ProcessingItem> sorted;
    sorted.reserve(items.size());
    for (const auto &[key, i] : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

} // namespace ClassicSurvey
