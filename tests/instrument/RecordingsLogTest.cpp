// The recordings log "system.log" and the automatic SEG-2/SEG-Y copies.
#include "ClassCommunicationError.h"
#include "ModuleSeriale.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kRule(64, '-');
const QByteArray kCrLf("\r\n");

// Builds the fixed header of rule, record count, rule, column titles and rule, each line ending in
// CRLF. Tests compare whole prefixes against it.
QByteArray headerFor(int count) {
    return kRule + kCrLf + "Number of recordings=" + QByteArray::number(count) + kCrLf + kRule + kCrLf +
           "        date      time     ch    sps    samples   vint   syscode" + kCrLf + kRule + kCrLf;
}

class RecordingsLog : public ::testing::Test {
protected:
    // Reads system.log's raw bytes from the temporary program folder, so CRLFs are compared
    // exactly.
    QByteArray log() const {
        QByteArray bytes;
        TextFile::readBytes(folder.file(QStringLiteral("system.log")), bytes);
        return bytes;
    }
    void writeLog(const QByteArray &bytes) const {
        ASSERT_TRUE(TextFile::writeBytes(folder.file(QStringLiteral("system.log")), bytes));
    }
    // Logs one recording with default values and a fixed path, for tests about the count and the
    // trimming.
    static void logOne(int16_t channels = 12, int32_t sps = 1000, int32_t samples = 2000, int16_t code = 0) {
        ModuleSeriale::aggiornaLog(channels, sps, samples, code, QStringLiteral("/work/rec.orv"), {},
                                   QStringLiteral("12.6"));
    }

    testsupport::TempProgramFolder folder;
    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 12), QTime(14, 3, 5))};
};

// One record follows the header. It gives the fake clock's time, the channels, sps and samples
// padded to five digits, the version text, a two-digit code, the path and each channel error as
// dash-joined text. A blank line ends the log.
TEST_F(RecordingsLog, FirstRecordingStartsTheLog) {
    ClassCommunicationError error;
    error.initialize(3, 1990, 1000, 2000);
    ModuleSeriale::aggiornaLog(12, 1000, 2000, 0, QStringLiteral("/work/2026-12-12_rec.orv"), {error},
                               QStringLiteral("12.6"));
    const QByteArray expected = headerFor(1) +
                                "Rec= 12/12/2026 14:03:05   12   01000    02000    12.6     00   "
                                "/work/2026-12-12_rec.orv   3-1990-1000-2000" +
                                kCrLf + kCrLf;
    EXPECT_EQ(log().toStdString(), expected.toStdString());
}

// Widths are minimums: 128 and 123456 appear in full, 500 becomes 00500 and 3 becomes 03. An empty
// version leaves its column blank, and −4 shows a minus ahead of 04.
TEST_F(RecordingsLog, NumbersKeepTheirWidths) {
    ModuleSeriale::aggiornaLog(128, 50000, 123456, 9, QStringLiteral("a.orv"), {}, QString());
    ModuleSeriale::aggiornaLog(3, 500, 7, -4, QStringLiteral("b.orv"), {}, QString());
    const QByteArray expected =
        headerFor(2) + "Rec= 12/12/2026 14:03:05   128   50000    123456         09   a.orv" + kCrLf +
        "Rec= 12/12/2026 14:03:05   03   00500    00007       -  04   b.orv" + kCrLf + kCrLf;
    EXPECT_EQ(log().toStdString(), expected.toStdString());
}

// Errors follow the path in the given order, three spaces apart. The −1 sample count produces a
// double dash.
TEST_F(RecordingsLog, TwoFaultyChannelsFollowInDownloadOrder) {
    ClassCommunicationError a;
    a.initialize(2, 0, 32896, 32896);
    ClassCommunicationError b;
    b.initialize(5, -1, 0, 0);
    ModuleSeriale::aggiornaLog(6, 1000, 1000, 5, QStringLiteral("c.orv"), {a, b}, QStringLiteral("09.5"));
    EXPECT_TRUE(log().contains("   c.orv   2-0-32896-32896   5--1-0-0\r\n\r\n"));
}

// With 100 records already logged, a new one drops the oldest and is appended at the end. The
// count rises from 250 to 251, so it tallies every recording logged, not just those kept.
TEST_F(RecordingsLog, KeepsTheLastHundredRecordsAndCountsOn) {
    QByteArray existing = headerFor(250);
    for (int i = 1; i <= 100; ++i)
        existing += "Rec=old " + QByteArray::number(i) + kCrLf;
    existing += kCrLf;
    writeLog(existing);
    logOne();
    const QByteArray text = log();
    EXPECT_TRUE(text.startsWith(headerFor(251)));
    EXPECT_EQ(text.count("Rec="), 100);
    EXPECT_FALSE(text.contains("Rec=old 1\r\n"));
    EXPECT_TRUE(text.contains(headerFor(251) + "Rec=old 2\r\n"));
    EXPECT_TRUE(text.endsWith("rec.orv\r\n\r\n"));
}

// Lines without Rec= are dropped and only the first 100 records are kept. The oldest then makes
// room, leaving old 2 to old 100 plus the new record, and the count goes from 7 to 8.
TEST_F(RecordingsLog, AnEditedLogWithMoreLinesKeepsOnlyItsFirstHundred) {
    QByteArray existing = headerFor(7) + "User note without a key\r\n";
    for (int i = 1; i <= 105; ++i)
        existing += "Rec=old " + QByteArray::number(i) + kCrLf;
    writeLog(existing);
    logOne();
    const QByteArray text = log();
    EXPECT_EQ(text.count("Rec="), 100);
    EXPECT_TRUE(text.contains("Rec=old 2\r\n"));
    EXPECT_TRUE(text.contains("Rec=old 100\r\n"));
    EXPECT_FALSE(text.contains("Rec=old 101"));
    EXPECT_FALSE(text.contains("User note"));
    EXPECT_TRUE(text.startsWith(headerFor(8)));
}

// A count that is not a number restarts, so the new record makes it 1, while existing records
// stay.
TEST_F(RecordingsLog, ACountThatIsNoNumberRestartsAtOne) {
    writeLog(headerFor(0).replace("=0", "=many") + "Rec=x\r\n\r\n");
    logOne();
    EXPECT_TRUE(log().startsWith(headerFor(1) + "Rec=x\r\nRec= 12/12/2026"));
}

// Each converter receives the file, an extension and an ask flag of 0. Default settings call
// neither. A setting of 1 calls SEG-2 then SEG-Y, even though SEG-2 returns 4. A SEG-Y setting of
// 2 skips it, and the SEG-2 extension setting replaces dat.
TEST(AutomaticConversion, Seg2ComesBeforeSegyAndEachOnlyWhenOn) {
    QStringList calls;
    ModuleSeriale::setConverters({[&](const QString &f, const QString &ext, bool ask, int) {
                                      calls << QStringLiteral("seg2 %1 %2 %3").arg(f, ext).arg(ask);
                                      return 4; // a failure does not stop the other copy
                                  },
                                  [&](const QString &f, const QString &ext, bool ask, int) {
                                      calls << QStringLiteral("segy %1 %2 %3").arg(f, ext).arg(ask);
                                      return 0;
                                  }});
    ModuleSeriale::AutomaticConversionSettings settings;
    ModuleSeriale::conversioneAutomatica(QStringLiteral("r.orv"), settings);
    EXPECT_TRUE(calls.isEmpty());
    settings.seg2AutomaticConversion = 1;
    settings.segyAutomaticConversion = 1;
    ModuleSeriale::conversioneAutomatica(QStringLiteral("r.orv"), settings);
    EXPECT_EQ(calls, (QStringList{"seg2 r.orv dat 0", "segy r.orv sgy 0"}));
    calls.clear();
    settings.segyAutomaticConversion = 2;
    settings.seg2ExtensionFile = QStringLiteral("sg2");
    ModuleSeriale::conversioneAutomatica(QStringLiteral("r.orv"), settings);
    EXPECT_EQ(calls, (QStringList{"seg2 r.orv sg2 0"}));
    // Installs an empty set so lambdas referring to the local calls list do not outlive this test.
    ModuleSeriale::setConverters({});
}

// toString joins the four numbers with dashes. The first is the channel index and the second the
// downloaded sample count.
TEST(ClassCommunicationError, TextJoinsTheFourNumbers) {
    ClassCommunicationError e;
    e.initialize(3, 1990, 1000, 2000);
    EXPECT_EQ(e.toString(), QStringLiteral("3-1990-1000-2000"));
    EXPECT_EQ(e.indexOfChannel(), 3);
    EXPECT_EQ(e.downloadNumberOfSamples(), 1990);
}

} // namespace
