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
    EXPECT_EQ(records[0].time(), at("2024-03-01 23:59:50"));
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
    EXPECT_EQ(records[0].time(), at("2024-03-01 10:00:00"));
    EXPECT_DOUBLE_EQ(records[0].volts, 12.1);
    // The first voltage after its date counts.
    EXPECT_EQ(records[1].time(), at("2024-03-01 10:00:45"));
    EXPECT_DOUBLE_EQ(records[1].volts, 12.3);
    EXPECT_DOUBLE_EQ(records[2].volts, 12.4);
}

} // namespace

namespace {

int64_t secs(const char *text) {
    return at(text).toSecsSinceEpoch();
}

QByteArray record(const char *date, const char *volts, const char *end = "\r\n") {
    return QByteArray("DateTime=") + date + end + "Battery=" + volts + end;
}

TEST(BatteryLogTail, LineFeedsAloneAreLineEndsToo) {
    testsupport::TempProgramFolder folder;
    const QString path = BatteryLog::path();
    ASSERT_TRUE(TextFile::writeBytes(path, record("2024-03-01 10:00:00", "12.1", "\n") +
                                               record("2024-03-01 10:00:15", "12.2", "\r\n") +
                                               record("2024-03-01 10:00:30", "12.3", "\n")));
    const auto records = BatteryLog::read(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].time(), at("2024-03-01 10:00:00"));
    EXPECT_DOUBLE_EQ(records[2].volts, 12.3);
}

TEST(BatteryLogTail, KeepsTheShownSpanAndReadsOnlyWhatWasAppended) {
    testsupport::TempProgramFolder folder;
    const QString path = BatteryLog::path();
    // A long old part that the plot cannot show, then three recent readings. The
    // old part is not even read: a damaged byte in it changes nothing.
    QByteArray text;
    QDateTime t = at("2024-02-01 00:00:00");
    for (int i = 0; i < 20000; ++i, t = t.addSecs(15))
        text += record(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1().constData(), "11.9");
    text += record("2024-03-01 10:00:00", "12.1") + record("2024-03-01 10:00:15", "12.2") +
            record("2024-03-01 10:00:30", "12.3");
    ASSERT_TRUE(TextFile::writeBytes(path, text));
    BatteryLog::Tail tail;
    auto shown = tail.refresh(path, secs("2024-03-01 09:00:00"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].time(), at("2024-03-01 10:00:00"));

    // A reading appended: one more record; as time goes on the oldest fall out.
    ASSERT_TRUE(BatteryLog::append(path, at("2024-03-01 10:00:45"), QStringLiteral("12.4")));
    shown = tail.refresh(path, secs("2024-03-01 10:00:10"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].time(), at("2024-03-01 10:00:15"));
    EXPECT_DOUBLE_EQ(shown[2].volts, 12.4);

    // A wider plot asks for older readings: the log is read back further.
    shown = tail.refresh(path, secs("2024-02-01 00:00:00"));
    EXPECT_EQ(shown.size(), 20004u);

    // Reset, then new readings: the kept ones are dropped.
    ASSERT_TRUE(BatteryLog::reset(path));
    EXPECT_TRUE(tail.refresh(path, secs("2024-02-01 00:00:00")).empty());
    ASSERT_TRUE(BatteryLog::append(path, at("2024-03-01 11:00:00"), QStringLiteral("13.0")));
    shown = tail.refresh(path, secs("2024-02-01 00:00:00"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0].volts, 13.0);

    // Another log of the same length or longer put in its place is read anew.
    ASSERT_TRUE(TextFile::writeBytes(path, record("2024-03-01 12:00:00", "14.0") +
                                               record("2024-03-01 12:00:15", "14.5")));
    shown = tail.refresh(path, secs("2024-02-01 00:00:00"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_DOUBLE_EQ(shown[0].volts, 14.0);

    // A last line without its line end is shown, and read again once completed.
    ASSERT_TRUE(TextFile::writeBytes(path, record("2024-03-01 12:00:00", "14.0") +
                                               "DateTime=2024-03-01 12:00:15\r\nBattery=1"));
    shown = tail.refresh(path, secs("2024-02-01 00:00:00"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_DOUBLE_EQ(shown[1].volts, 1.0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("5.5\r\n");
    file.close();
    shown = tail.refresh(path, secs("2024-02-01 00:00:00"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_DOUBLE_EQ(shown[1].volts, 15.5);
}

TEST(BatteryLogTail, ValuesNoReadingHoldsAreSkipped) {
    testsupport::TempProgramFolder folder;
    const QString path = BatteryLog::path();
    ASSERT_TRUE(TextFile::writeBytes(
        path, record("2024-03-01 10:00:00", "inf") + record("2024-03-01 10:00:15", "nan") +
                  record("2024-03-01 25:00:00", "12.0") + record("2024-02-30 10:00:00", "12.0") +
                  record("2024-03-01 10:00:30 ", "12.0") + record("2024-03-01 10:00:45", "1e308")));
    const auto records = BatteryLog::read(path);
    ASSERT_EQ(records.size(), 1u); // a huge voltage is a number: the plot leaves it out of the box
    EXPECT_DOUBLE_EQ(records[0].volts, 1e308);
}

} // namespace
