/*
 * Checks the SEG-Y writer by writing fixture recordings into a memory buffer through an ExportView
 * and reading fixed byte positions back with be16 and be32. The binary header lies at 3200 to 3599
 * and each trace takes 240 header bytes plus 4 bytes per sample after it, as kTrace0 and
 * traceStart lay out. The cases cover header fields, the whole-microsecond interval, coordinate
 * rounding and scalars, samples less the zero line, overlapped recordings, and file and error
 * paths.
 */
#include "SegyWriter.h"
#include "ExportRecording.h"
#include "ModuleError.h"
#include "RecordingFixture.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace ModuleConversion;
using namespace filestest;

namespace {

// Writes r through ExportView into a QBuffer. The EXPECT_TRUE marks a failed write yet still
// returns the bytes written so far, so later checks report what is wrong.
QByteArray segyOf(ClassFileOrvano &r) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(r);
    EXPECT_TRUE(writeSegy(buffer, view.recording()));
    return buffer.data();
}

// 3600 is the 3200-byte text header plus the 400-byte binary header.
constexpr qsizetype kTrace0 = 3600; // first trace header
// Each trace is 240 header bytes plus 4 bytes per sample: channel 2 of 1000 samples starts at 3600
// + 4240 = 7840.
qsizetype traceStart(int channel, int samples) {
    return kTrace0 + (channel - 1) * (240 + 4 * qsizetype(samples));
}

} // namespace

TEST(SegyWriter, TwentyFourChannelsOfOneThousandSamples) {
    auto r = makeRecording(24, 1000, 1000, [](int c, int j) { return c * 1000 + j; });
    for (int16_t c = 1; c <= 24; ++c)
        r->setOffset(c, QStringLiteral("0"));
    const QByteArray f = segyOf(*r);
    // 3600 + 24 * (240 + 4 * 1000) = 105360 bytes.
    ASSERT_EQ(f.size(), 105360);
    EXPECT_EQ(f[0], 'C');
    // Apart from the letter and the fields below, the first 3600 bytes are zero.
    QByteArray head = f.left(3600);
    // Clearing the 'C' and the seven two-byte fields checked below leaves a block that must be all
    // zero, so the count of zero bytes shows no other header byte is set.
    head[0] = 0;
    for (int pos : {3212, 3216, 3218, 3220, 3222, 3224, 3228})
        head.replace(pos, 2, QByteArray(2, '\0'));
    EXPECT_EQ(head.count('\0'), 3600);
    // Traces per ensemble, sample interval, original interval, samples per trace, original sample
    // count, format code 2 (four-byte two's complement integers) and sorting code 1.
    EXPECT_EQ(be16(f, 3212), 24);
    EXPECT_EQ(be16(f, 3216), 1000);
    EXPECT_EQ(be16(f, 3218), 1000);
    EXPECT_EQ(be16(f, 3220), 1000);
    EXPECT_EQ(be16(f, 3222), 1000);
    EXPECT_EQ(be16(f, 3224), 2);
    EXPECT_EQ(be16(f, 3228), 1);
    EXPECT_EQ(be16(f, 3500), 0); // revision 0
    EXPECT_EQ(be16(f, 3502), 0);

    for (int c = 1; c <= 24; ++c) {
        const qsizetype t = traceStart(c, 1000);
        // Per trace: record number 1, trace identification 1, sample count and interval, then the
        // two fields at 170 and 172, and the first and last samples as makeRecording gave them
        // (offset 0).
        EXPECT_EQ(be32(f, t + 8), 1) << c;
        EXPECT_EQ(be16(f, t + 28), 1) << c;
        EXPECT_EQ(be16(f, t + 114), 1000) << c;
        EXPECT_EQ(be16(f, t + 116), 1000) << c;
        EXPECT_EQ(be16(f, t + 170), 1) << c;
        EXPECT_EQ(be16(f, t + 172), 1) << c;
        EXPECT_EQ(be32(f, t + 240), c * 1000) << c;
        EXPECT_EQ(be32(f, t + 240 + 4 * 999), c * 1000 + 999) << c;
        // Every other trace-header byte is zero (the coordinates are all 0 here).
        QByteArray head = f.mid(t, 240);
        // The record number is four bytes wide and the other five fields two, hence the width
        // chosen per position before counting zeros.
        for (int pos : {8, 28, 114, 116, 170, 172})
            head.replace(pos, pos == 8 ? 4 : 2, QByteArray(pos == 8 ? 4 : 2, '\0'));
        EXPECT_EQ(head.count('\0'), 240) << c;
    }
}

// The interval is 1,000,000 / sps cut to a whole number: 300 gives 3333.33 → 3333 and 30000 gives
// 33.3 → 33. It appears in both binary-header fields and in the trace header.
TEST(SegyWriter, SampleIntervalIsTheWholeNumberOfMicroseconds) {
    const struct {
        int sps;
        int interval;
    } cases[] = {{300, 3333}, {1000, 1000}, {30000, 33}, {50000, 20}, {200, 5000}};
    for (const auto &c : cases) {
        EXPECT_EQ(segySampleInterval(c.sps), c.interval) << c.sps;
        auto r = makeRecording(1, 10, c.sps, [](int, int) { return 0; });
        const QByteArray f = segyOf(*r);
        EXPECT_EQ(be16(f, 3216), c.interval) << c.sps;
        EXPECT_EQ(be16(f, 3218), c.interval) << c.sps;
        EXPECT_EQ(be16(f, kTrace0 + 116), c.interval) << c.sps;
    }
    auto r = makeRecording(1, 10, 300, [](int, int) { return 0; });
    const QByteArray f = segyOf(*r);
    // 3333 = 0x0D05, checked byte by byte to show the big-endian order.
    EXPECT_EQ(static_cast<uint8_t>(f[3216]), 0x0D);
    EXPECT_EQ(static_cast<uint8_t>(f[3217]), 0x05);
}

// Metre texts become integers rounded half to even: 12.5 → 12, 13.5 → 14. Empty or unreadable text
// gives 0, and leading blanks and trailing letters are ignored, so " 7.2m" gives 7.
TEST(SegyWriter, CoordinatesAreRoundedHalfToEven) {
    const struct {
        const char *text;
        int32_t value;
    } cases[] = {{"12.5", 12}, {"13.5", 14}, {"-3.7", -4}, {"", 0}, {"abc", 0}, {" 7.2m", 7}, {"-256", -256}};
    for (const auto &c : cases)
        EXPECT_EQ(segyCoordinate(QString::fromLatin1(c.text)), c.value) << c.text;
    // 3e9 does not fit 32 bits and throws rather than wrapping.
    EXPECT_THROW(segyCoordinate(QStringLiteral("3e9")), ModuleError::RuntimeError);
    // Four-byte big-endian two's complement: -256 is ff ff ff 00.
    EXPECT_EQ(decimale2esadecimale(-1), QByteArray::fromHex("ffffffff"));
    EXPECT_EQ(decimale2esadecimale(-256), QByteArray::fromHex("ffffff00"));
    EXPECT_EQ(decimale2esadecimale(258), QByteArray::fromHex("00000102"));
}

// Only whole metres here, including "3.0", so scale 1 is chosen and the scalar and unit fields
// stay zero.
TEST(SegyWriter, WholeMetresAreWrittenWithoutScalars) {
    auto r = makeRecording(2, 4, 1000, [](int, int) { return 0; });
    r->setShotX(QStringLiteral("-10"));
    r->setShotY(QStringLiteral("3.0"));
    r->setShotZ(QStringLiteral("1"));
    r->setCoordinataX(2, QStringLiteral("-4"));
    r->setCoordinataY(2, QStringLiteral(""));
    r->setCoordinataZ(2, QStringLiteral("250"));
    const QByteArray f = segyOf(*r);
    const qsizetype t = traceStart(2, 4);
    // -4 as two's complement, fffffffc; the empty Y gives 0.
    EXPECT_EQ(f.mid(t + 80, 4), QByteArray::fromHex("fffffffc"));
    EXPECT_EQ(be32(f, t + 84), 0);
    EXPECT_EQ(be32(f, t + 40), 250);
    EXPECT_EQ(be32(f, t + 44), 1);
    EXPECT_EQ(be32(f, t + 72), -10);
    EXPECT_EQ(be32(f, t + 76), 3);
    EXPECT_EQ(be16(f, t + 68), 0); // no elevation scalar
    EXPECT_EQ(be16(f, t + 70), 0); // no coordinate scalar
    EXPECT_EQ(be16(f, t + 88), 0); // no coordinate unit
}

// The shot's -10.5 and 3.5 and channel 2's -3.7 need tenths, so coordinates take scalar -10
// (divide by 10). The height 1.25 needs hundredths, so elevations take -100. One scalar pair holds
// for the whole file, so channel 1, with all-zero positions, carries it too.
TEST(SegyWriter, FinerPositionsCarryTheCoordinateScalar) {
    auto r = makeRecording(2, 4, 1000, [](int, int) { return 0; });
    r->setShotX(QStringLiteral("-10.5"));
    r->setShotY(QStringLiteral("3.5"));
    r->setShotZ(QStringLiteral("1.25"));
    r->setCoordinataX(2, QStringLiteral("-3.7"));
    r->setCoordinataY(2, QStringLiteral(""));
    r->setCoordinataZ(2, QStringLiteral("250.5"));
    const QByteArray f = segyOf(*r);
    for (int c = 1; c <= 2; ++c) {
        const qsizetype t = traceStart(c, 4);
        EXPECT_EQ(f.mid(t + 70, 2), QByteArray::fromHex("fff6")) << "coordinate scalar -10, channel " << c;
        EXPECT_EQ(f.mid(t + 68, 2), QByteArray::fromHex("ff9c")) << "elevation scalar -100, channel " << c;
        // -10.5 * 10 = -105, 3.5 * 10 = 35, and the shot height 1.25 * 100 = 125 on each trace.
        EXPECT_EQ(be32(f, t + 72), -105);
        EXPECT_EQ(be32(f, t + 76), 35);
        EXPECT_EQ(be32(f, t + 44), 125);
    }
    const qsizetype t = traceStart(2, 4);
    EXPECT_EQ(f.mid(t + 80, 4), QByteArray::fromHex("ffffffdb")); // -37
    EXPECT_EQ(be32(f, t + 84), 0);
    // 250.5 * 100 = 25050; channel 1's empty height stays 0 at any scale.
    EXPECT_EQ(be32(f, t + 40), 25050);
    EXPECT_EQ(be32(f, traceStart(1, 4) + 40), 0);
}

// The scale is the smallest of 1, 10, 100 and 1000 that makes every text whole; unreadable text
// counts as 0. Beyond millimetres it stays at 1000 and rounds. If millimetres overflow 32 bits it
// drops to 100: 5000000.125 * 1000 = 5.0e9 is too large, while 500000012.5 fits.
TEST(SegyWriter, CoordinateScaleIsTheSmallestThatMakesEveryPositionWhole) {
    const struct {
        QStringList texts;
        int32_t scale;
    } cases[] = {
        {{"0", "12", "-3", "", "abc", "7.0"}, 1},
        {{"0.5", "1.5", "2"}, 10},
        {{"2.3", "-0.1"}, 10},
        {{"0.25", "1"}, 100},
        {{"0.125"}, 1000},
        // Finer than a millimetre: millimetres, rounded.
        {{"0.00049", "1.0005"}, 1000},
        // Millimetres of a position beyond 2147 km do not fit 32 bits: centimetres.
        {{"5000000.125"}, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(segyCoordinateScale(c.texts), c.scale) << c.texts.join(QLatin1Char(' ')).toStdString();
    // 0.00049 * 1000 = 0.49 → 0 and 0.0025 * 1000 = 2.5 → 2, half to even.
    EXPECT_EQ(segyCoordinate(QStringLiteral("0.00049"), 1000), 0);
    EXPECT_EQ(segyCoordinate(QStringLiteral("0.0025"), 1000), 2) << "halves to even";
    EXPECT_EQ(segyCoordinate(QStringLiteral("-3.7"), 10), -37);
    EXPECT_EQ(segyCoordinate(QStringLiteral("2.3"), 10), 23);
}

TEST(SegyWriter, SamplesAreCentredOnTheZeroLine) {
    auto r = makeRecording(3, 4, 1000, [](int c, int j) {
        const int32_t v[3][4] = {{100, 102, 101, 99}, {0, 1, 2, 3}, {-5, 5, 7, 9}};
        return v[c - 1][j];
    });
    r->setOffset(1, QStringLiteral("100.5"));
    r->setOffset(2, QStringLiteral("1"));
    r->setOffset(3, QStringLiteral("0"));
    const QByteArray f = segyOf(*r);
    const int32_t expected[3][4] = {{0, 2, 0, -2}, {-1, 0, 1, 2}, {-5, 5, 7, 9}};
    for (int c = 1; c <= 3; ++c)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(be32(f, traceStart(c, 4) + 240 + 4 * j), expected[c - 1][j]) << c << " " << j;
    // -1 shows as ffffffff, the 32-bit two's complement form.
    EXPECT_EQ(f.mid(traceStart(2, 4) + 240, 4), QByteArray::fromHex("ffffffff"));
}

TEST(SegyWriter, ComputedMeanIsTheZeroLineWithoutOffset) {
    // Mean 2.25 taken down to 2.2: 1 - 2.2 = -1.2 -> -1; 4 - 2.2 = 1.8 -> 2.
    auto r = makeRecording(1, 4, 1000, [](int, int j) { return j == 3 ? 4 : (j == 0 ? 1 : 2); });
    const QByteArray f = segyOf(*r);
    EXPECT_DOUBLE_EQ(r->ValoreMedio(1), 2.2);
    EXPECT_EQ(be32(f, kTrace0 + 240), -1);
    EXPECT_EQ(be32(f, kTrace0 + 240 + 12), 2);
}

// Disabled channels still count in the traces-per-ensemble field and each still takes 240 + 8 * 4
// bytes.
TEST(SegyWriter, DisabledChannelsAreWrittenLikeTheOthers) {
    auto r = makeRecording(5, 8, 1000, [](int, int) { return 0; });
    r->setAbilitato(2, false);
    r->setAbilitato(5, false);
    const QByteArray f = segyOf(*r);
    EXPECT_EQ(be16(f, 3212), 5);
    EXPECT_EQ(f.size(), 3600 + 5 * (240 + 32));
}

// An overlapped recording holds 8 values for 4 samples, interleaved; the even positions (0, 20,
// 40, 60) form the first trace and the -1s at odd positions are never written.
TEST(SegyWriter, OverlappedRecordingWritesTheFirstTrace) {
    auto r = makeRecording(1, 1, 1000, [](int, int) { return 0; });
    r->setTypeAsOverlapped();
    r->setNumeroCampioni(4);
    r->inizializzaCampioni();
    r->setOffset(1, QStringLiteral("0"));
    auto s = r->channelSamples(1);
    ASSERT_EQ(s.size(), 8u);
    for (int i = 0; i < 8; ++i)
        s[static_cast<size_t>(i)] = i % 2 == 0 ? 10 * i : -1;
    const QByteArray f = segyOf(*r);
    // Exactly one trace of 4 samples follows the header: 3600 + 240 + 16 bytes.
    ASSERT_EQ(f.size(), 3600 + 240 + 16);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(be32(f, kTrace0 + 240 + 4 * j), 20 * j);
}

// A 500,000-byte file is replaced by exactly 3600 + 2 * (240 + 40) bytes, so nothing of the old
// tail remains, and no second file is left in the folder.
TEST(SegyWriter, FileReplacesALongerOneWhole) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out_SEGY.sgy"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500000, 'x'));
    }
    auto r = makeRecording(2, 10, 1000, [](int, int j) { return j; });
    ASSERT_TRUE(createSegyFile(*r, target));
    EXPECT_EQ(readAll(target).size(), 3600 + 2 * (240 + 40));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A target inside folders that do not exist makes createSegyFile return false and creates nothing.
TEST(SegyWriter, UnwritableTargetIsAFailureAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("missing/folder/out.sgy"));
    auto r = makeRecording(1, 10, 1000, [](int, int) { return 0; });
    EXPECT_FALSE(createSegyFile(*r, target));
    EXPECT_FALSE(QFile::exists(target));
}

// A rate of 0 sps makes writeSegy return false rather than write a header.
TEST(SegyWriter, NoRateIsRefused) {
    auto r = makeRecording(1, 10, 0, [](int, int) { return 0; });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(*r);
    EXPECT_FALSE(writeSegy(buffer, view.recording()));
}

// For each zero line, including values a hair either side of a half and ones near the 32-bit
// limits, every written sample must equal nearbyint of the double difference. Samples lie within
// about ±1100, so even the offsets of about 2.1e9 leave differences that fit 32 bits.
TEST(SegyWriter, EveryKindOfZeroLineRoundsLikeTheExactDifference) {
    const char *offsets[] = {
        "0",    "12.5", "-12.5", "0.1",   "-0.1",      "12.49999",   "12.50001",     "0.9",           "-7.3",
        "1000", "-0.5", "0.5",   "99.55", "3.4999999", "-3.5000001", "2147480000.5", "-2147480000.25"};
    for (const char *offset : offsets) {
        auto r = makeRecording(1, 64, 1000,
                               [](int, int j) { return (j * 7919 % 201) - 100 + (j % 2 ? 1000 : -1000); });
        r->setOffset(1, QString::fromLatin1(offset));
        const QByteArray f = segyOf(*r);
        const double zero = r->ValoreMedio(1);
        for (int j = 0; j < 64; ++j) {
            const double exact = std::nearbyint(r->campione(1, j) - zero);
            EXPECT_EQ(be32(f, kTrace0 + 240 + 4 * j), static_cast<int32_t>(exact)) << offset << " " << j;
        }
    }
}

// -2147483647 - 10 lies below INT32_MIN, so writing throws ModuleError::RuntimeError rather than
// wrapping.
TEST(SegyWriter, SampleBeyondThirtyTwoBitsIsARunTimeError) {
    auto r = makeRecording(1, 2, 1000, [](int, int j) { return j == 0 ? -2147483647 : 0; });
    r->setOffset(1, QStringLiteral("10"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(*r);
    EXPECT_THROW(writeSegy(buffer, view.recording()), ModuleError::RuntimeError);
}
