/*
 * Tests the RecordingDateTime parsers for the date and time texts kept in recordings. parseDate
 * accepts slash-separated day-first or year-first dates with a four-digit year. parseTime needs
 * three colon fields and accepts an optional digit fraction. toDateTime joins both into a
 * QDateTime that is invalid when a part is out of range.
 */
#include "RecordingDateTime.h"

#include <gtest/gtest.h>

using namespace RecordingDateTime;

TEST(RecordingDateTime, DatesDayFirstOrYearFirst) {
    // parseDate does no range checks, so a month of 2014 or an all-zero date parses. A two-digit
    // year, dashes, a fourth field, a letter or a three-digit middle field is rejected. Blanks
    // padding a field are accepted.
    const struct {
        const char *text;
        bool ok;
        int year, month, day;
    } cases[] = {
        {"05/03/2014", true, 2014, 3, 5},
        {"2014/03/05", true, 2014, 3, 5},
        {"2018/03/ 7", true, 2018, 3, 7},
        {" 7/3/2018", true, 2018, 3, 7},
        {"0000/00/00", true, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"05/03", false, 0, 0, 0},
        {"05/03/14", false, 0, 0, 0},
        {"2014/2014/05", true, 2014, 2014, 5},
        {"05-03-2014", false, 0, 0, 0},
        {"2014/03/05/1", false, 0, 0, 0},
        {"a5/03/2014", false, 0, 0, 0},
        {"2014/003/2014", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Date d;
        // ASSERT stops a case whose success flag is wrong before its fields are compared.
        ASSERT_EQ(parseDate(QString::fromLatin1(c.text), d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.year, c.year) << c.text;
            EXPECT_EQ(d.month, c.month) << c.text;
            EXPECT_EQ(d.day, c.day) << c.text;
        }
    }
}

TEST(RecordingDateTime, TimesWithLeadingBlanksAndFractions) {
    // The fraction is kept as its digit text, so "000" differs from an empty fraction. Leading and
    // trailing blanks are accepted, but a non-digit fraction or a missing seconds field fails.
    const struct {
        const char *text;
        bool ok;
        int hour, minute, second;
        const char *fraction;
    } cases[] = {
        {"14:07:09", true, 14, 7, 9, ""},
        {" 10:22:33.000", true, 10, 22, 33, "000"},
        {"10:22:33.500000", true, 10, 22, 33, "500000"},
        {"  1:2:3 ", true, 1, 2, 3, ""},
        {"10:22", false, 0, 0, 0, ""},
        {"10:22:33.x", false, 0, 0, 0, ""},
        {"", false, 0, 0, 0, ""},
    };
    for (const auto &c : cases) {
        Time t;
        ASSERT_EQ(parseTime(QString::fromLatin1(c.text), t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t.hour, c.hour) << c.text;
            EXPECT_EQ(t.minute, c.minute) << c.text;
            EXPECT_EQ(t.second, c.second) << c.text;
            EXPECT_EQ(t.fraction, QString::fromLatin1(c.fraction)) << c.text;
        }
    }
}

TEST(RecordingDateTime, BothFormsGiveTheSameMoment) {
    const QDateTime expected(QDate(2018, 3, 7), QTime(10, 22, 33));
    EXPECT_EQ(toDateTime(QStringLiteral("07/03/2018"), QStringLiteral("10:22:33")), expected);
    EXPECT_EQ(toDateTime(QStringLiteral("2018/03/ 7"), QStringLiteral(" 10:22:33.000")), expected);
    // Both texts parse, but month 0 or hour 25 gives an invalid moment.
    EXPECT_FALSE(toDateTime(QStringLiteral("0000/00/00"), QStringLiteral(" 00:00:00.000")).isValid());
    EXPECT_FALSE(toDateTime(QStringLiteral("07/03/2018"), QStringLiteral("25:00:00")).isValid());
}
