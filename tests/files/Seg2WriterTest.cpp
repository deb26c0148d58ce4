/*
 * Checks the SEG-2 export byte by byte and field by field. seg2Of writes a recording through
 * ExportView into a QBuffer. traceBlock reads back a trace's descriptor and strings by following
 * its pointer. The layout test builds the expected file from parts. Other tests check the helpers
 * that format the interval, the date and the string blocks, the zero line subtracted from each
 * sample, the trace pointers, and writing to disk with createSeg2File.
 */
#include "Seg2Writer.h"
#include "ExportRecording.h"
#include "RecordingFixture.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModuleConversion;
using namespace filestest;

namespace {

QByteArray seg2Of(ClassFileOrvano &r) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(r);
    EXPECT_TRUE(writeSeg2(buffer, view.recording()));
    return buffer.data();
}

// A string entry written out by hand: length (text + NUL + 2), text, NUL.
QByteArray entry(const char *text) {
    QByteArray e;
    appendLe16(e, static_cast<uint16_t>(qstrlen(text) + 3));
    e.append(text);
    e.append('\0');
    return e;
}

// The strings of trace k of a recording, as read back from the file.
QByteArray traceBlock(const QByteArray &f, int k) {
    // Pointer k sits at 32 + 4(k - 1). The length comes from the block-size field at +2, so the
    // slice ends where the data begins.
    const int32_t at = le32(f, 32 + 4 * (k - 1));
    return f.mid(at, le16(f, at + 2));
}

} // namespace

TEST(Seg2Writer, OneChannelRecordingMatchesTheLayoutByteForByte) {
    // Mean 99.55, taken down to 99.5, rounded half to even: 100 is the zero line.
    auto r = makeRecording(1, 1000, 1000, [](int, int j) { return j % 20 < 11 ? 100 : 99; });
    const QByteArray f = seg2Of(*r);
    EXPECT_DOUBLE_EQ(r->ValoreMedio(1), 99.5);

    QByteArray expected;
    appendLe16(expected, 0x3A55);
    appendLe16(expected, 1);
    appendLe16(expected, 4);
    appendLe16(expected, 1);
    expected.append("\x01\x00\x00\x01\x0A\x00", 6);
    expected.append(QByteArray(18, '\0'));
    // The file strings start at 36 and fill 99 + 13 = 112 bytes, so the trace block starts at 36 +
    // 112 = 148.
    appendLe32(expected, 148);
    QByteArray fileStrings = entry("ACQUISITION_DATE 05/NOV/2020") + entry("ACQUISITION_TIME 00:00:00") +
                             entry("TRACE_SORT AS_ACQUIRED") + entry("UNITS METERS");
    ASSERT_EQ(fileStrings.size(), 99);
    expected.append(fileStrings + QByteArray(13, '\0'));
    ASSERT_EQ(expected.size(), 148);

    appendLe16(expected, 0x4422);
    // The block is 32 descriptor bytes + 105 string bytes + 7 padding bytes = 144. Then 1000
    // four-byte samples follow, so 148 + 144 + 4000 = 4292.
    appendLe16(expected, 144);
    appendLe32(expected, 4000);
    appendLe32(expected, 1000);
    expected.append('\x02');
    expected.append(QByteArray(19, '\0'));
    QByteArray traceStrings = entry("CHANNEL_NUMBER 1") + entry("DELAY 0.0") +
                              entry("SAMPLE_INTERVAL 0.001") + entry("RECEIVER_LOCATION 0 0 0") +
                              entry("SOURCE_LOCATION 0 0 0");
    ASSERT_EQ(traceStrings.size(), 105);
    expected.append(traceStrings + QByteArray(7, '\0'));
    for (int j = 0; j < 1000; ++j)
        appendLe32(expected, static_cast<uint32_t>((j % 20 < 11 ? 100 : 99) - 100));
    ASSERT_EQ(expected.size(), 4292);

    ASSERT_EQ(f.size(), 4292);
    EXPECT_EQ(f, expected);
}

TEST(Seg2Writer, SampleIntervalText) {
    const struct {
        int sps;
        const char *text;
    } cases[] = {{200, "0.005"}, {1000, "0.001"}, {30000, "0.000033"}, {50000, "0.00002"}, {300, "0.003333"}};
    for (const auto &c : cases)
        EXPECT_EQ(seg2SampleInterval(c.sps), QString::fromLatin1(c.text)) << c.sps;
    auto r = makeRecording(1, 2, 50000, [](int, int) { return 0; });
    EXPECT_TRUE(traceBlock(seg2Of(*r), 1).contains(QByteArray("SAMPLE_INTERVAL 0.00002\0", 24)));
}

TEST(Seg2Writer, AcquisitionDateFromEitherFormOfTheDate) {
    const struct {
        const char *data;
        const char *out;
    } cases[] = {{"05/11/2020", "05/NOV/2020"},
                 {"01/01/1999", "01/JAN/1999"},
                 {"31/12/2021", "31/DEC/2021"},
                 // Year first, as an import holds it, blanks included.
                 {"2020/11/05", "05/NOV/2020"},
                 {"2018/03/ 7", "07/MAR/2018"},
                 {" 7/ 3/2018", "07/MAR/2018"},
                 {"0000/00/00", "00/00/0000"},
                 {"05/13/2020", "05/00/2020"},
                 // Neither form: by character positions.
                 {"", "/00/"},
                 {"05.11.2020", "05/NOV/2020"}};
    for (const auto &c : cases)
        EXPECT_EQ(seg2AcquisitionDate(QString::fromLatin1(c.data)), QString::fromLatin1(c.out)) << c.data;
}

TEST(Seg2Writer, LocationsAreTrimmedAndEmptyOnesLeaveTheirBlanks) {
    auto r = makeRecording(2, 2, 1000, [](int, int) { return 0; });
    r->setCoordinataX(1, QString());
    r->setCoordinataY(1, QString());
    r->setCoordinataZ(1, QString());
    r->setCoordinataX(2, QStringLiteral("  12.5 "));
    r->setCoordinataY(2, QStringLiteral("-3"));
    r->setCoordinataZ(2, QStringLiteral(" 0.25"));
    r->setShotX(QStringLiteral(" -2 "));
    const QByteArray f = seg2Of(*r);
    // Three empty coordinates still leave the keyword's blank and two separating blanks.
    EXPECT_TRUE(traceBlock(f, 1).contains(QByteArray("RECEIVER_LOCATION   \0", 21)));
    EXPECT_TRUE(traceBlock(f, 2).contains(QByteArray("RECEIVER_LOCATION 12.5 -3 0.25\0", 31)));
    // Only the shot's X was set; its Y and Z come out as 0.
    EXPECT_TRUE(traceBlock(f, 2).contains(QByteArray("SOURCE_LOCATION -2 0 0\0", 23)));
    EXPECT_TRUE(traceBlock(f, 1).contains(QByteArray("CHANNEL_NUMBER 1\0", 17)));
    EXPECT_TRUE(traceBlock(f, 2).contains(QByteArray("CHANNEL_NUMBER 2\0", 17)));
}

TEST(Seg2Writer, StringBlockIsPaddedToSixteenNeverByZero) {
    // The 13 letters make a 16-byte entry, which is already a multiple of 16, so 16 more zero
    // bytes are added. The 12 letters make 15 bytes, so 1 byte is added.
    EXPECT_EQ(seg2StringBlock({QStringLiteral("ABCDEFGHIJKLM")}).size(), 32); // 16 bytes of entry + 16
    EXPECT_EQ(seg2StringBlock({QStringLiteral("ABCDEFGHIJKL")}).size(), 16);  // 15 + 1
    const QByteArray block = seg2StringBlock({QStringLiteral("ABCDEFGHIJKLM")});
    EXPECT_EQ(block.right(16), QByteArray(16, '\0'));
    // The length counts the given bytes plus its own two: "AB\0" gives 5.
    EXPECT_EQ(aggiungi_keyword(QByteArray("AB\0", 3)), QByteArray("\x05\x00"
                                                                  "AB\0",
                                                                  5));
}

TEST(Seg2Writer, ZeroLineIsTheOffsetRoundedHalfToEven) {
    const struct {
        const char *offset;
        int32_t subtracted;
    } cases[] = {{"12.6", 13}, {"12.5", 12}, {"13.5", 14}, {"-0.5", 0}, {"0", 0}};
    for (const auto &c : cases) {
        auto r = makeRecording(1, 3, 1000, [](int, int j) { return 100 + j; });
        r->setOffset(1, QString::fromLatin1(c.offset));
        const QByteArray f = seg2Of(*r);
        // The data starts at the block's pointer plus its block size.
        const int32_t data = le32(f, 32) + le16(f, le32(f, 32) + 2);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(le32(f, data + 4 * j), 100 + j - c.subtracted) << c.offset;
    }
}

TEST(Seg2Writer, TracePointersFollowTheBlocks) {
    auto r = makeRecording(3, 10, 1000, [](int c, int j) { return c * 100 + j; });
    r->setCoordinataX(2, QStringLiteral("123456789"));
    const QByteArray f = seg2Of(*r);
    // The first block follows 32 descriptor bytes, 12 pointer bytes and 112 bytes of file strings:
    // 156.
    qint64 expectedSize = 32 + 12 + 112;
    for (int k = 1; k <= 3; ++k) {
        const int32_t at = le32(f, 32 + 4 * (k - 1));
        EXPECT_EQ(at, expectedSize) << k;
        EXPECT_EQ(le16(f, at), 0x4422);
        EXPECT_EQ(le32(f, at + 4), 40);
        EXPECT_EQ(le32(f, at + 8), 10);
        const int block = le16(f, at + 2);
        // The long X of channel 2 makes its block larger, but every string area stays a multiple
        // of 16.
        EXPECT_EQ((block - 32) % 16, 0);
        // Samples k*100 + 0..9, zero line k*100 + 4 (the mean k*100 + 4.5 rounded to even).
        EXPECT_EQ(le32(f, at + block), -4) << k;
        // +36 is the tenth sample, 9 - 4 = 5.
        EXPECT_EQ(le32(f, at + block + 36), 5) << k;
        // Each block is followed by 10 samples × 4 = 40 data bytes, which is where the next
        // pointer points.
        expectedSize += block + 40;
    }
    EXPECT_EQ(f.size(), expectedSize);
}

TEST(Seg2Writer, FileReplacesALongerOneWhole) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("shot_SEG2.dat"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    auto r = makeRecording(1, 1000, 1000, [](int, int) { return 5; });
    ASSERT_TRUE(createSeg2File(*r, target));
    // The result is 4292 bytes, as in the layout test, with none of the 100000 old bytes left.
    EXPECT_EQ(readAll(target).size(), 4292);
    // Only the target is left in the folder, with no second file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(Seg2Writer, UnwritableTargetIsAFailure) {
    QTemporaryDir dir;
    auto r = makeRecording(1, 10, 1000, [](int, int) { return 0; });
    // A target whose folder does not exist makes createSeg2File return false.
    EXPECT_FALSE(createSeg2File(*r, dir.filePath(QStringLiteral("no/such/folder/x.dat"))));
}
