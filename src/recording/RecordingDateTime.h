#pragma once
// Reading a recording's date and time texts. The program records the date day
// first ("dd/mm/yyyy") and the time as "HH:MM:SS"; a SEG-2 import holds the date
// year first ("2018/03/ 7") and the time after a blank (" 10:22:33.000"), and a
// user may type either in the header editor. Every reader of a recording's date
// and time goes through here, so that both forms mean the same moment.

#include <QDateTime>
#include <QString>

namespace RecordingDateTime {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    QString fraction; // the digits after the seconds' point, as written; empty without one
};

// Three numbers between "/", blanks around each allowed: year first when the
// first has more than two digits, day first when the last has. False for any
// other text ("", "5/3", "05/03/14"); the numbers are not checked as a calendar
// date, so "0000/00/00" reads as zeros.
bool parseDate(const QString &text, Date &date);
// Hours, minutes and seconds between ":", blanks before and after allowed, an
// optional fraction after a point.
bool parseTime(const QString &text, Time &time);
// The moment of the two texts; invalid when either cannot be read or is not a
// calendar date and a time of day. The fraction is not part of it.
QDateTime toDateTime(const QString &date, const QString &time);

} // namespace RecordingDateTime
