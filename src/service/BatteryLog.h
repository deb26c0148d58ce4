#pragma once
// The battery test log "test battery.dat" of the program folder: one record per
// successful reading of the head unit's supply voltage, two lines each
// ("DateTime=YYYY-MM-DD HH:MM:SS" and "Battery=12.6"), appended one after the
// other, CR LF line ends, no header.

#include <QDateTime>
#include <QString>
#include <vector>

namespace BatteryLog {

struct Record {
    QDateTime time;
    double volts = 0;
};

// The log of the program folder.
QString path();

// Every readable record, oldest first, read in one pass. A record is a
// "DateTime" line and the first "Battery" line after it (before the next
// "DateTime" line); records whose date or voltage cannot be read, or that have
// no voltage, are skipped. A missing file has no records.
std::vector<Record> read(const QString &fileName);

// Appends one record (the file is created when missing). False when the file
// could not be written.
bool append(const QString &fileName, const QDateTime &when, const QString &voltage);

// Replaces the log by an empty file. False when that cannot be done.
bool reset(const QString &fileName);

} // namespace BatteryLog
