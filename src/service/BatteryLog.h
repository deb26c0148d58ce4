#pragma once
// The battery test log "test battery.dat" of the program folder: one record per
// successful reading of the head unit's supply voltage, two lines each
// ("DateTime=YYYY-MM-DD HH:MM:SS" and "Battery=12.6"), appended one after the
// other, CR LF line ends (LF alone is read too), no header.
//
// A test left running for months makes a log of tens of megabytes, while the plot
// shows the last day at most: `Tail` keeps the records the plot can show and reads
// only what was appended since, so a reading or a resize costs the same whatever
// the size of the log.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace BatteryLog {

struct Record {
    // The reading's local date and time, as seconds since the epoch.
    int64_t seconds = 0;
    double volts = 0;
    QDateTime time() const { return QDateTime::fromSecsSinceEpoch(seconds); }
};

// The log of the program folder.
QString path();

// A record is a "DateTime" line and the first "Battery" line after it (before the
// next "DateTime" line); records whose date or voltage cannot be read, or that
// have no voltage, are skipped.
class Tail {
public:
    // Brings the kept records up to the file and returns them, oldest first.
    // Records dated before `oldest` (seconds since the epoch) are not kept: the
    // first call reads the file backwards from its end only until it meets one,
    // later calls read only what was appended. A file that shrank or was replaced
    // (Reset) is read anew, and so is the log when a call asks for older records
    // than the kept ones reach. A missing file has no records.
    const std::vector<Record> &refresh(const QString &fileName, int64_t oldest);

private:
    struct Pending {
        bool open = false;
        int64_t seconds = 0;
        bool dated = false;
        std::optional<double> volts;
    };
    void restart(const QString &fileName, int64_t oldest);
    void parse(const QByteArray &bytes, qsizetype from, qsizetype to);
    void line(const char *begin, const char *end, Pending &pending, std::vector<Record> &into) const;
    void close(Pending &pending, std::vector<Record> &into) const;
    void dropOlderThan(int64_t oldest);

    QString m_fileName;
    int64_t m_oldest = std::numeric_limits<int64_t>::max();
    qint64 m_offset = 0;    // the end of the last whole line read
    QByteArray m_lastBytes; // the bytes before m_offset, to tell a replaced file
    Pending m_pending;      // the record still open at m_offset
    std::vector<Record> m_records;
    std::vector<Record> m_shown; // m_records with the open record and any unended last line
    // Local time to UTC: the offset of the last hour looked up.
    mutable int64_t m_hourKey = std::numeric_limits<int64_t>::min();
    mutable int64_t m_hourOffset = 0;
};

// Every readable record of the file, oldest first.
std::vector<Record> read(const QString &fileName);

// Appends one record (the file is created when missing). False when the file
// could not be written.
bool append(const QString &fileName, const QDateTime &when, const QString &voltage);

// Replaces the log by an empty file. False when that cannot be done.
bool reset(const QString &fileName);

} // namespace BatteryLog
