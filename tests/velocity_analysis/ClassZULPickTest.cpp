/*
 * Tests ClassZULPick through initialize and its getters. toString writes three CRLF-ended lines:
 * the time, which the cases show written as " .125", " 0" or " 1.5"; the velocity as kept; and the
 * waveform as " 1" or "-1". The velocity loses CR, LF and ';' when the pick takes it, and all
 * other characters stay, commas and spaces included.
 */
#include "ClassZULPick.h"

#include <gtest/gtest.h>

TEST(ClassZULPickTest, WritesItsThreeLinesInPlainNumberText) {
    struct Case {
        double time;
        QString velocity;
        bool positive;
        QString text;
    } cases[] = {
        {0.125, QStringLiteral("1500"), true,
         QStringLiteral("Time= .125\r\nVelocity=1500\r\nWaveform picked= 1\r\n")},
        {0.0, QString(), false, QStringLiteral("Time= 0\r\nVelocity=\r\nWaveform picked=-1\r\n")},
        {1.5, QStringLiteral("abc 12"), true,
         QStringLiteral("Time= 1.5\r\nVelocity=abc 12\r\nWaveform picked= 1\r\n")},
    };
    for (const Case &c : cases) {
        ClassZULPick pick;
        pick.initialize(c.time, c.velocity, c.positive);
        EXPECT_EQ(pick.toString(), c.text);
        EXPECT_EQ(pick.valueOfTime(), c.time);
        EXPECT_EQ(pick.isPickOnPositiveWaveform(), c.positive);
    }
}

TEST(ClassZULPickTest, TheVelocityLosesLineBreaksAndSemicolonsAsThePickTakesIt) {
    struct Case {
        QString typed, kept;
    } cases[] = {
        {QStringLiteral("1500"), QStringLiteral("1500")},
        {QStringLiteral("1500\r\n"), QStringLiteral("1500")},
        {QStringLiteral("15\n00"), QStringLiteral("1500")},
        {QStringLiteral("1\r5;0;0"), QStringLiteral("1500")},
        {QStringLiteral(";"), QString()},
        {QStringLiteral("1,5 m/s"), QStringLiteral("1,5 m/s")},
    };
    for (const Case &c : cases) {
        ClassZULPick pick;
        pick.initialize(0.1, c.typed, true);
        EXPECT_EQ(pick.velocity(), c.kept) << c.typed.toStdString();
        // Exactly three CRLF pairs means no line break from the typed velocity reached the text.
        EXPECT_EQ(pick.toString().count(QStringLiteral("\r\n")), 3);
    }
}
