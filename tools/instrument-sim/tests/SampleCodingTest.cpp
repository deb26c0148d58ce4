/*
 * Checks SampleCoding's block layout: a header of rate and sample count, each 16 bits low byte
 * first, then the samples in one of three codings chosen by firmware version. decode() must
 * exactly invert block() and appendSample(), and values outside a coding's range are clipped.
 */
#include "SampleCoding.h"

#include <gtest/gtest.h>

using SampleCoding::Kind;

namespace {

QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct BlockCase {
    Kind kind;
    std::vector<int32_t> samples;
    const char *bytes;
};

} // namespace

TEST(SampleCoding, BlocksMatchTheInstrumentExamples) {
    const BlockCase cases[] = {
        {Kind::Bits16, {100, -2, 32767, -32768}, "E8 03 04 00 64 00 FE FF FF 7F 00 80"},
        {Kind::Advanced16, {10000, -1, -8388608}, "E8 03 03 00 10 27 00 FF FF FF 00 00 80"},
        {Kind::Compressed24,
         {5, -3, 1000, -100000, 5000000, -5000000},
         "E8 03 06 00 85 FD 07 E8 79 72 E0 02 31 16 C0 05 4E 69 C0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SampleCoding::block(c.kind, 1000, c.samples).toHex(' '), hex(c.bytes).toHex(' '));
        int rate = 0;
        std::vector<int32_t> back;
        ASSERT_TRUE(SampleCoding::decode(c.kind, hex(c.bytes), rate, back));
        EXPECT_EQ(rate, 1000);
        EXPECT_EQ(back, c.samples);
    }
}

TEST(SampleCoding, CompressedGroupLengthsAtTheirLimits) {
    struct Case {
        int32_t value;
        int bytes;
    } cases[] = {{0, 1},        {63, 1},      {-64, 1},      {64, 2},      {-65, 2},
                 {8191, 2},     {-8192, 2},   {8192, 3},     {-8193, 3},   {1048575, 3},
                 {-1048576, 3}, {1048576, 4}, {-1048577, 4}, {8388607, 4}, {-8388608, 4}};
    for (const auto &c : cases) {
        QByteArray out;
        SampleCoding::appendSample(out, Kind::Compressed24, c.value);
        EXPECT_EQ(out.size(), c.bytes) << c.value;
        for (int i = 0; i < out.size(); ++i)
            EXPECT_EQ((uint8_t(out[i]) & 0x80) != 0, i == out.size() - 1) << c.value;
        int rate = 0;
        std::vector<int32_t> back;
        ASSERT_TRUE(SampleCoding::decode(Kind::Compressed24, SampleCoding::header(500, 1) + out, rate, back));
        EXPECT_EQ(back, std::vector<int32_t>{c.value});
    }
}

TEST(SampleCoding, ValuesBeyondTheCodingAreClipped) {
    QByteArray out;
    SampleCoding::appendSample(out, Kind::Bits16, 40000);
    SampleCoding::appendSample(out, Kind::Advanced16, -9000000);
    SampleCoding::appendSample(out, Kind::Compressed24, 9000000);
    // 40000 becomes 32767 (FF 7F), -9000000 becomes -8388608 (00 00 80), and 9000000 becomes
    // 8388607, sent as groups 03 7F 7F 7F with the end bit on the last.
    EXPECT_EQ(out.toHex(' '), hex("FF 7F 00 00 80 03 7F 7F FF").toHex(' '));
}

TEST(SampleCoding, KindFollowsTheFirmwareVersion) {
    // Below 200 gives Bits16, 200 to 299 gives Advanced16, and 300 and up gives Compressed24.
    const std::pair<int, Kind> cases[] = {{0, Kind::Bits16},         {150, Kind::Bits16},
                                          {199, Kind::Bits16},       {200, Kind::Advanced16},
                                          {299, Kind::Advanced16},   {300, Kind::Compressed24},
                                          {1240, Kind::Compressed24}};
    for (const auto &[version, kind] : cases)
        EXPECT_EQ(SampleCoding::kindForVersion(version), kind) << version;
}

TEST(SampleCoding, HeaderIsLowByteFirst) {
    // 50000 is 0xC350 and 30000 is 0x7530.
    EXPECT_EQ(SampleCoding::header(50000, 30000).toHex(' '), hex("50 C3 30 75").toHex(' '));
}
