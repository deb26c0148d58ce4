#include "BatteryLog.h"

#include "ClassFile.h"
#include "ProgramFolder.h"
#include "TextFile.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <cmath>
#include <cstring>

namespace BatteryLog {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// How far back a first read looks at a time for the oldest record it needs: a few
// hours of readings.
constexpr qint64 kChunk = 64 * 1024;
// The bytes before the read position that must be unchanged for the file to be
// the same log, only longer.
constexpr qint64 kSignature = 64;
constexpr int64_t kUnixEpochJulianDay = 2440588;

int digits(const char *p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

bool readBytesAt(QFile &file, qint64 from, qint64 to, QByteArray &out) {
    out.clear();
    if (to <= from)
        return true;
    if (!file.seek(from))
        return false;
    out = file.read(to - from);
    return out.size() == to - from;
}

} // namespace

QString path() {
    return programFolder() + QStringLiteral("/test battery.dat");
}

// "YYYY-MM-DD HH:MM:SS" read at fixed positions; the local date and time become
// seconds since the epoch with the local offset of that hour, looked up once per
// hour of readings.
static bool parseDate(const char *p, qsizetype n, int64_t &seconds, int64_t &hourKey, int64_t &hourOffset) {
    if (n != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':')
        return false;
    const int year = digits(p, 4), month = digits(p + 5, 2), day = digits(p + 8, 2);
    const int hour = digits(p + 11, 2), minute = digits(p + 14, 2), second = digits(p + 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    const int64_t local =
        (date.toJulianDay() - kUnixEpochJulianDay) * 86400 + hour * 3600 + minute * 60 + second;
    const int64_t key = (date.toJulianDay() * 24) + hour;
    if (key != hourKey) {
        hourOffset = QDateTime(date, QTime(hour, 0, 0)).offsetFromUtc();
        hourKey = key;
    }
    seconds = local - hourOffset;
    return true;
}

void Tail::close(Pending &pending, std::vector<Record> &into) const {
    if (pending.open && pending.dated && pending.volts && pending.seconds >= m_oldest)
        into.push_back(Record{pending.seconds, *pending.volts});
    pending = Pending{};
}

void Tail::line(const char *begin, const char *end, Pending &pending, std::vector<Record> &into) const {
    if (end > begin && end[-1] == '\r')
        --end;
    const char *eq = static_cast<const char *>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
    if (!eq)
        return;
    const qsizetype keyLength = eq - begin;
    const char *value = eq + 1;
    if (keyLength == 8 && std::memcmp(begin, "DateTime", 8) == 0) {
        close(pending, into);
        pending.open = true;
        pending.dated = parseDate(value, end - value, pending.seconds, m_hourKey, m_hourOffset);
    } else if (keyLength == 7 && std::memcmp(begin, "Battery", 7) == 0 && pending.open && !pending.volts) {
        bool ok = false;
        const double v = QByteArray(value, end - value).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            // A voltage that is no number spoils its record.
            pending = Pending{};
            return;
        }
        pending.volts = v;
    }
}

void Tail::parse(const QByteArray &bytes, qsizetype from, qsizetype to) {
    const char *data = bytes.constData();
    qsizetype at = from;
    for (;;) {
        const void *nl = std::memchr(data + at, '\n', static_cast<size_t>(to - at));
        if (!nl)
            break;
        const qsizetype lineEnd = static_cast<const char *>(nl) - data;
        line(data + at, data + lineEnd, m_pending, m_records);
        at = lineEnd + 1;
    }
    m_offset += at - from;
    // What is shown also holds the record still open and a last line that has no
    // line end yet; both are read again with what is appended after them.
    m_shown = m_records;
    Pending open = m_pending;
    if (at < to)
        line(data + at, data + to, open, m_shown);
    close(open, m_shown);
}

void Tail::dropOlderThan(int64_t oldest) {
    m_oldest = oldest;
    // Readings are appended in time order: the old ones are at the front.
    size_t keep = 0;
    while (keep < m_records.size() && m_records[keep].seconds < oldest)
        ++keep;
    if (keep > 0)
        m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(keep));
}

void Tail::restart(const QString &fileName, int64_t oldest) {
    m_fileName = fileName;
    m_oldest = oldest;
    m_offset = 0;
    m_lastBytes.clear();
    m_pending = Pending{};
    m_records.clear();
    m_shown.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    // Back from the end, a chunk at a time, to a chunk whose first reading is older
    // than the oldest one wanted; the reading starts at that chunk's first line.
    qint64 start = 0;
    QByteArray chunk;
    for (qint64 to = size; to > 0 && oldest != std::numeric_limits<int64_t>::min();) {
        const qint64 from = std::max<qint64>(0, to - kChunk);
        if (!readBytesAt(file, from, to, chunk))
            return;
        qsizetype lineStart = 0;
        if (from > 0) {
            const qsizetype nl = chunk.indexOf('\n');
            if (nl < 0) {
                to = from;
                continue;
            }
            lineStart = nl + 1;
        }
        // The chunk's first reading.
        bool found = false;
        for (qsizetype at = lineStart; at < chunk.size();) {
            qsizetype end = chunk.indexOf('\n', at);
            if (end < 0)
                end = chunk.size();
            if (chunk.sliced(at, end - at).startsWith("DateTime=")) {
                qsizetype valueEnd = end;
                if (valueEnd > at && chunk[valueEnd - 1] == '\r')
                    --valueEnd;
                int64_t seconds = 0;
                if (parseDate(chunk.constData() + at + 9, valueEnd - at - 9, seconds, m_hourKey,
                              m_hourOffset) &&
                    seconds < oldest) {
                    start = from + lineStart;
                    found = true;
                }
                break;
            }
            at = end + 1;
        }
        if (found)
            break;
        to = from;
    }
    QByteArray bytes;
    if (!readBytesAt(file, start, size, bytes))
        return;
    m_offset = start;
    parse(bytes, 0, bytes.size());
    readBytesAt(file, std::max<qint64>(start, m_offset - kSignature), m_offset, m_lastBytes);
}

const std::vector<Record> &Tail::refresh(const QString &fileName, int64_t oldest) {
    if (fileName != m_fileName || oldest < m_oldest) {
        restart(fileName, oldest);
        return m_shown;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        restart(fileName, oldest);
        return m_shown;
    }
    const qint64 size = file.size();
    QByteArray signature;
    if (size < m_offset || !readBytesAt(file, m_offset - m_lastBytes.size(), m_offset, signature) ||
        signature != m_lastBytes) {
        // Reset, or another log in its place.
        restart(fileName, oldest);
        return m_shown;
    }
    dropOlderThan(oldest);
    QByteArray bytes;
    if (!readBytesAt(file, m_offset, size, bytes)) {
        restart(fileName, oldest);
        return m_shown;
    }
    const qint64 before = m_offset;
    parse(bytes, 0, bytes.size());
    if (m_offset != before)
        readBytesAt(file, std::max<qint64>(0, m_offset - kSignature), m_offset, m_lastBytes);
    return m_shown;
}

std::vector<Record> read(const QString &fileName) {
    Tail tail;
    return tail.refresh(fileName, std::numeric_limits<int64_t>::min());
}

bool append(const QString &fileName, const QDateTime &when, const QString &voltage) {
    // Added at the end in place: the log of a long test is tens of megabytes, and
    // rewriting it whole at every reading would take longer than the reading.
    return TextFile::appendText(fileName, QStringLiteral("DateTime=") + when.toString(kDateFormat) +
                                              QStringLiteral("\r\nBattery=") + voltage +
                                              QStringLiteral("\r\n"));
}

bool reset(const QString &fileName) {
    ClassFile file;
    file.setNome(fileName);
    return file.writeFile(fileName, QString());
}

} // namespace BatteryLog
