#include "BatteryLog.h"

#include "TestSupport.h"
#include "TextFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QDateTime at(const char *text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(BatteryLog, AppendCreatesTheFileAndAddsTwoLinesPerRecord) {
    testsupport::TempProgramFolder folder;
    const QString path = BatteryLog::path();
    EXPECT_EQ(path, folder.file(QStringLiteral("test battery.dat")));
    EXPECT_TRUE(BatteryLog::read(path).empty());
    ASSERT_TRUE(BatteryLog::append(path, at("2024-03-01 23:59:50"), QStringLiteral("12.6")));
    ASSERT_TRUE(BatteryLog::append(path, at("2024-03-02 00:00:05"), QStringLiteral("09.8")));
    QByteArray bytes;
    ASSERT_TRUE(TextFile::readBytes(path, bytes));
    EXPECT_EQ(bytes, QByteArray("DateTime=2024-03-01 23:59:50\r\nBattery=12.6\r\n"
                                "DateTime=2024-03-02 00:00:05\r\nBattery=09.8\r\n"));
    EXPECT_EQ(bytes.size(), 2 * 44);
    const auto records = BatteryLog::read(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].time, at("2024-03-01 23:59:50"));
    EXPECT_DOUBLE_EQ(records[0].volts, 12.6);
    EXPECT_DOUBLE_EQ(records[1].volts, 9.8);

    ASSERT_TRUE(BatteryLog::reset(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
    EXPECT_TRUE(BatteryLog::read(path).empty());
}

TEST(BatteryLog, DamagedRecordsAreSkipped) {
    testsupport::TempProgramFolder folder;
    const QString path = BatteryLog::path();
    const QByteArray text = "Battery=11.0\r\n"                                 // before any record
                            "DateTime=2024-03-01 10:00:00\r\nBattery=12.1\r\n" // good
                            "DateTime=2024-03-01 10:00:15\r\n"                 // no voltage
                            "DateTime=2024-03-01 10:00:30\r\nBattery=abc\r\n"  // not a number
                            "DateTime=yesterday\r\nBattery=12.2\r\n"           // no date
                            "DateTime=2024-03-01 10:00:45\r\nNote=x\r\nBattery=12.3\r\nBattery=15.0\r\n"
                            "garbage line\r\n"
                            "DateTime=2024-03-01 10:01:00\r\nBattery=12.4"; // last line without CR LF
    ASSERT_TRUE(TextFile::writeBytes(path, text));
    const auto records = BatteryLog::read(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].time, at("2024-03-01 10:00:00"));
    EXPECT_DOUBLE_EQ(records[0].volts, 12.1);
    // The first voltage after its date counts.
    EXPECT_EQ(records[1].time, at("2024-03-01 10:00:45"));
    EXPECT_DOUBLE_EQ(records[1].volts, 12.3);
    EXPECT_DOUBLE_EQ(records[2].volts, 12.4);
}

} // namespace
