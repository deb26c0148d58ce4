/*
 * Reads date and time texts. numericParts requires exactly three trimmed parts of ASCII digits, at
 * most nine each, so toInt stays within int. parseDate decides the order by which end has more
 * than two digits. parseTime splits off a fraction first. toDateTime leaves the calendar checks to
 * QDate and QTime.
 */
#include "RecordingDateTime.h"

#include <QStringList>

namespace RecordingDateTime {

namespace {

bool digitsOnly(const QString &text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Numeric parts of a text split at `separator`, each trimmed of blanks.
bool numericParts(const QString &text, QChar separator, QStringList &parts) {
    parts = text.split(separator);
    if (parts.size() != 3)
        return false;
    for (QString &p : parts) {
        p = p.trimmed();
        if (!digitsOnly(p) || p.size() > 9)
            return false;
    }
    return true;
}

} // namespace

bool parseDate(const QString &text, Date &date) {
    QStringList p;
    if (!numericParts(text, QLatin1Char('/'), p))
        return false;
    // "2018/03/ 7" gives 2018, 3, 7, and "07/03/2018" gives the same date. When both ends have
    // more than two digits, the text is rejected.
    if (p[0].size() > 2 && p[2].size() <= 2)
        date = {p[0].toInt(), p[1].toInt(), p[2].toInt()};
    else if (p[2].size() > 2 && p[0].size() <= 2)
        date = {p[2].toInt(), p[1].toInt(), p[0].toInt()};
    else
        return false;
    return true;
}

bool parseTime(const QString &text, Time &time) {
    QString body = text.trimmed();
    QString fraction;
    // Only the first point starts the fraction, so "1:2:3.4.5" fails because its fraction holds a
    // point.
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        fraction = body.mid(point + 1);
        body = body.left(point);
        if (!digitsOnly(fraction))
            return false;
    }
    QStringList p;
    if (!numericParts(body, QLatin1Char(':'), p))
        return false;
    time = {p[0].toInt(), p[1].toInt(), p[2].toInt(), fraction};
    return true;
}

QDateTime toDateTime(const QString &dateText, const QString &timeText) {
    Date d;
    Time t;
    if (!parseDate(dateText, d) || !parseTime(timeText, t))
        return {};
    // Parts read as zeros, or out-of-range parts such as month 13, make the date or time invalid,
    // and an empty QDateTime is returned.
    const QDate date(d.year, d.month, d.day);
    const QTime time(t.hour, t.minute, t.second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace RecordingDateTime
