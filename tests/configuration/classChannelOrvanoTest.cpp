/*
 * Tests classChannelOrvano, a channel record whose behavior depends on a version text. The text
 * becomes a number, major*100+minor, and that number picks the sample format: bytes in memory and
 * on the wire, compression, baud rate and rate limit. toString writes a fixed block of key=value
 * lines. init sets most fields but not the version or voltage, and clone copies everything except
 * the voltage into an independent record.
 */
#include "classChannelOrvano.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassChannelOrvano, NewRecordHasIdOneGainZeroAndIsEnabled) {
    classChannelOrvano c;
    EXPECT_EQ(c.id(), 1);
    EXPECT_EQ(c.gain(), 0);
    EXPECT_TRUE(c.enabling());
    EXPECT_TRUE(c.channelVersion().isEmpty());
    EXPECT_EQ(c.pickSample(), 0);
}

TEST(ClassChannelOrvano, NewRecordTextBlock) {
    classChannelOrvano c;
    // Keys appear in a fixed order, every line ends in CRLF, and Enabling has a blank after the
    // equals sign.
    EXPECT_EQ(c.toString(), QStringLiteral("ChannelClass\r\nVersion=1\r\nCoordinate x=\r\nCoordinate y=\r\n"
                                           "Coordinate z=\r\nDelay=0\r\nEnabling= 1\r\nGain=0\r\nId=1\r\n"));
}

TEST(ClassChannelOrvano, TextBlockOfAFilledDisabledRecord) {
    classChannelOrvano c;
    // Arguments go id, enabling, gain, x, y, z, description, pick sample, offset. Coordinates are
    // kept as the given text, so abc passes through unchecked, while description, pick sample and
    // offset do not appear in the block.
    c.init(12, false, -1, QStringLiteral("1.5"), QStringLiteral("-2"), QStringLiteral("abc"),
           QStringLiteral("desc"), 0, QString());
    EXPECT_EQ(c.toString(),
              QStringLiteral("ChannelClass\r\nVersion=1\r\nCoordinate x=1.5\r\nCoordinate y=-2\r\n"
                             "Coordinate z=abc\r\nDelay=0\r\nEnabling= 0\r\nGain=-1\r\nId=12\r\n"));
}

struct VersionValueCase {
    const char *text;
    int value;
};

class VersionValue : public ::testing::TestWithParam<VersionValueCase> {};

// The member and static forms must give the same value for the same text.
TEST_P(VersionValue, FromVersionText) {
    classChannelOrvano c;
    c.setChannelVersion(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(c.getChannelVersionValue(), GetParam().value) << GetParam().text;
    EXPECT_EQ(classChannelOrvano::versionValueOf(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// Only five-character texts count: characters 0-1 and 3-4 are read as two numbers, so 12.40 gives
// 12*100+40 = 1240. A leading blank inside a pair still reads, so ' 1.02' gives 102.
INSTANTIATE_TEST_SUITE_P(Texts, VersionValue,
                         ::testing::Values(VersionValueCase{"01.23", 123}, VersionValueCase{"02.00", 200},
                                           VersionValueCase{"03.00", 300}, VersionValueCase{"03.10", 310},
                                           VersionValueCase{"02.15", 215}, VersionValueCase{"12.40", 1240},
                                           // the middle character is not looked at
                                           VersionValueCase{"01x23", 123},
                                           // wrong length gives 0
                                           VersionValueCase{"1.23", 0}, VersionValueCase{"01.234", 0},
                                           VersionValueCase{"", 0},
                                           // non-numeric pairs read as 0
                                           VersionValueCase{"ab.cd", 0}, VersionValueCase{" 1.02", 102}));

// Expected sample-format results for one version text, each compared with the matching getter in
// SampleFormat.
struct RuleCase {
    const char *version;
    int memoryBytes;
    int wireBytes;
    bool compressed;
    bool baud230400;
    bool over20000;
    bool advanced16;
    bool is24;
};

class VersionRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(VersionRules, SampleFormat) {
    const RuleCase &r = GetParam();
    classChannelOrvano c;
    c.setChannelVersion(QString::fromLatin1(r.version));
    SCOPED_TRACE(r.version);
    EXPECT_EQ(c.getMemoryBytesForSample(), r.memoryBytes);
    EXPECT_EQ(c.getCommunicationBytesForSample(), r.wireBytes);
    EXPECT_EQ(c.isSampleCompressed(), r.compressed);
    EXPECT_EQ(c.doUseBaudrate230400(), r.baud230400);
    EXPECT_EQ(c.doUseSpsOver20000(), r.over20000);
    EXPECT_EQ(c.is16BitAdvanced(), r.advanced16);
    EXPECT_EQ(c.is24Bit(), r.is24);
}

// Version value bands: below 123 is plain 16-bit with 2 bytes. From 123 to 199, 230400 baud and
// rates over 20000 are added. From 200 to 299, samples use 3 bytes and advanced 16-bit. At 300 and
// above, the channel is 24-bit with 3 bytes in memory but 1 compressed byte on the wire, and rates
// over 20000 are off. A malformed text such as 1.23 has value 0 and falls in the lowest band.
INSTANTIATE_TEST_SUITE_P(Versions, VersionRules,
                         ::testing::Values(
                             // no version: plain 16-bit rules
                             RuleCase{"", 2, 2, false, false, false, false, false},
                             RuleCase{"1.23", 2, 2, false, false, false, false, false},
                             RuleCase{"01.22", 2, 2, false, false, false, false, false},
                             RuleCase{"01.23", 2, 2, false, true, true, false, false},
                             RuleCase{"01.99", 2, 2, false, true, true, false, false},
                             RuleCase{"02.00", 3, 3, false, false, false, true, false},
                             RuleCase{"02.99", 3, 3, false, false, false, true, false},
                             RuleCase{"03.00", 3, 1, true, true, false, true, true},
                             RuleCase{"04.50", 3, 1, true, true, false, true, true}));

// The ByVersionValue checks use only the number passed in, with limits 200 and 300, so a channel
// on version 03.00 still reports false for 199.
TEST(ClassChannelOrvano, ThresholdsOnAGivenVersionValueIgnoreTheOwnVersion) {
    classChannelOrvano c;
    c.setChannelVersion(QStringLiteral("03.00"));
    EXPECT_FALSE(c.is16BitAdvancedByVersionValue(199));
    EXPECT_TRUE(c.is16BitAdvancedByVersionValue(200));
    EXPECT_FALSE(c.is24BitByVersionValue(299));
    EXPECT_TRUE(c.is24BitByVersionValue(300));
    EXPECT_FALSE(c.is24BitByVersionValue(-5));
}

TEST(ClassChannelOrvano, InitKeepsVersionAndVoltage) {
    classChannelOrvano c;
    c.setChannelVersion(QStringLiteral("02.10"));
    c.setVoltage(QStringLiteral("11.9"));
    c.init(7, false, 4, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("d"),
           99, QStringLiteral("off"));
    EXPECT_EQ(c.channelVersion(), QStringLiteral("02.10"));
    EXPECT_EQ(c.voltage(), QStringLiteral("11.9"));
    EXPECT_EQ(c.id(), 7);
    EXPECT_FALSE(c.enabling());
    EXPECT_EQ(c.gain(), 4);
    EXPECT_EQ(c.coordinateX(), QStringLiteral("1"));
    EXPECT_EQ(c.coordinateY(), QStringLiteral("2"));
    EXPECT_EQ(c.coordinateZ(), QStringLiteral("3"));
    EXPECT_EQ(c.description(), QStringLiteral("d"));
    EXPECT_EQ(c.pickSample(), 99);
    EXPECT_EQ(c.offset(), QStringLiteral("off"));
}

TEST(ClassChannelOrvano, CloneCopiesEverythingButTheVoltageAndIsIndependent) {
    classChannelOrvano c;
    c.init(9, false, 17, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("geo"),
           5, QStringLiteral("o"));
    c.setChannelVersion(QStringLiteral("03.01"));
    c.setVoltage(QStringLiteral("3.3"));
    ChannelPtr copy = c.clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->voltage().isEmpty());
    EXPECT_EQ(copy->toString(), c.toString());
    EXPECT_EQ(copy->channelVersion(), c.channelVersion());
    EXPECT_EQ(copy->pickSample(), 5);
    EXPECT_EQ(copy->offset(), QStringLiteral("o"));
    EXPECT_EQ(copy->description(), QStringLiteral("geo"));
    // Changing the copy's gain and description leaves the source record unchanged, so the copy
    // does not share state with the source.
    copy->setGain(2);
    copy->setDescription(QStringLiteral("changed"));
    EXPECT_EQ(c.gain(), 17);
    EXPECT_EQ(c.description(), QStringLiteral("geo"));
}

} // namespace
