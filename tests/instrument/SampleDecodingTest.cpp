// The three sample codings, the padding of short blocks and the partial rule.
#include "SampleDecoding.h"

#include <gtest/gtest.h>

using namespace SampleDecoding;

namespace {

// Strips the spaces that keep the byte literals readable, so each pair of hex digits becomes one
// byte.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Every expected vector here has n + 1 entries: the samples come out at indices 1 to n, after a
// leading 0 at index 0.
std::vector<int32_t> decoded(const QByteArray &block, int bytes, bool compressed, int32_t n) {
    std::vector<int32_t> out;
    decode(block, bytes, compressed, n, out);
    return out;
}

TEST(SampleDecoding, TwoBytesPerSample) {
    // A four-byte header of two little-endian 16-bit fields comes first, E8 03 = 1000 and 04 00 =
    // 4, then signed little-endian samples: 64 00 = 100, FE FF = -2, then the two 16-bit extremes.
    const QByteArray block = hex("E8 03 04 00 64 00 FE FF FF 7F 00 80");
    EXPECT_EQ(headerRate(block), 1000);
    EXPECT_EQ(headerLength(block), 4);
    EXPECT_EQ(decoded(block, 2, false, 4), (std::vector<int32_t>{0, 100, -2, 32767, -32768}));
}

TEST(SampleDecoding, ThreeBytesPerSample) {
    // Three-byte samples in the same byte order: 10 27 00 = 10000, FF FF FF = -1, 00 00 80 =
    // -8388608.
    const QByteArray block = hex("E8 03 03 00 10 27 00 FF FF FF 00 00 80");
    EXPECT_EQ(headerLength(block), 3);
    EXPECT_EQ(decoded(block, 3, false, 3), (std::vector<int32_t>{0, 10000, -1, -8388608}));
}

TEST(SampleDecoding, Compressed) {
    // Six groups of different widths, each ended by a byte with its high bit set: 85, FD, E8, E0,
    // C0 and C0.
    const QByteArray block = hex("E8 03 06 00 85 FD 07 E8 79 72 E0 02 31 16 C0 05 4E 69 C0");
    EXPECT_EQ(headerRate(block), 1000);
    EXPECT_EQ(headerLength(block), 6);
    EXPECT_EQ(decoded(block, 1, true, 6), (std::vector<int32_t>{0, 5, -3, 1000, -100000, 5000000, -5000000}));
    EXPECT_EQ(countCompressedValues(block), 10);
}

struct GroupCase {
    const char *bytes;
    int32_t value;
};

class CompressedGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(CompressedGroups, Value) {
    // A header of rate 0 and length 1, so the group under test is the one sample at index 1.
    const QByteArray block = hex("00 00 01 00") + hex(GetParam().bytes);
    EXPECT_EQ(decoded(block, 1, true, 1).at(1), GetParam().value) << GetParam().bytes;
}

// A group ends at a byte with its high bit set. One byte carries a signed 7-bit value (80 reads 0,
// BF 63, C0 -64, FF -1), and 3F FF and 40 80 give the two-byte extremes 8191 and -8192.
INSTANTIATE_TEST_SUITE_P(
    SignsAndWidths, CompressedGroups,
    ::testing::Values(GroupCase{"80", 0}, GroupCase{"BF", 63}, GroupCase{"C0", -64}, GroupCase{"FF", -1},
                      GroupCase{"3F FF", 8191}, GroupCase{"40 80", -8192}, GroupCase{"3F 7F FF", 1048575},
                      GroupCase{"40 00 80", -1048576}, GroupCase{"03 7F 7F FF", 8388607},
                      GroupCase{"04 00 00 80", -8388608}, GroupCase{"7F 7F 7F FF", -1},
                      // A group longer than four bytes keeps overwriting its fourth byte.
                      GroupCase{"00 00 00 11 22 33 85", 5}));

TEST(SampleDecoding, CompressedValuesBeyondTheAskedCountAreDropped) {
    // Four one-byte groups, 81 to 84, follow, but only two are asked for, so 3 and 4 never reach
    // the output.
    const QByteArray block = hex("E8 03 02 00 81 82 83 84");
    EXPECT_EQ(decoded(block, 1, true, 2), (std::vector<int32_t>{0, 1, 2}));
}

TEST(SampleDecoding, MoreThanThirtyThousandCompressedSamplesEachLandAtTheirIndex) {
    const int32_t n = 40000;
    // The header gives rate 10 27 = 10000 and length 40 9C = 40000. Each value is split into its
    // bits 7 to 12, masked with 3F so the 40 bit of a negative stays clear, and a closing byte of
    // 80 plus its low 7 bits. k % 8000 stays below 8192, the two-byte limit.
    QByteArray block = hex("10 27 40 9C");
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t v = k % 8000; // two-byte groups, never negative
        block.append(static_cast<char>((v >> 7) & 0x3F));
        block.append(static_cast<char>(0x80 | (v & 0x7F)));
    }
    const auto out = decoded(block, 1, true, n);
    ASSERT_EQ(out.size(), static_cast<size_t>(n) + 1);
    // The checked indices sit on both sides of 30000.
    for (int32_t k : {1, 29999, 30000, 30001, 35000, 39999, 40000})
        EXPECT_EQ(out[static_cast<size_t>(k)], k % 8000) << k;
}

TEST(SampleDecoding, ShortBlocksArePaddedOneBeyondWhatIsMissing) {
    QByteArray plain = hex("E8 03 02 00 01");
    // Eight bytes expected and five received: four zero bytes are added, one more than the three
    // missing.
    padShortBlock(plain, 8, 5, false);
    EXPECT_EQ(plain, hex("E8 03 02 00 01 00 00 00 00"));
    QByteArray compressed = hex("E8 03 03 00 81");
    // In compressed mode the pad byte is 80, a closing group that reads 0. With seven expected and
    // five received, three are added.
    padShortBlock(compressed, 7, 5, true);
    EXPECT_EQ(compressed, hex("E8 03 03 00 81 80 80 80"));
}

TEST(SampleDecoding, AMissingHighByteReadsAsZero) {
    // 1000 two-byte samples, 1 byte short: the last sample keeps its low byte.
    QByteArray block = hex("E8 03 E8 03");
    for (int k = 0; k < 1000; ++k)
        block.append("\xFF\xFF", 2);
    block.chop(1);
    // 2004 expected and 2003 present, so two zero bytes follow and the last sample becomes FF 00,
    // read as 255.
    padShortBlock(block, 2004, 2003, false);
    const auto out = decoded(block, 2, false, 1000);
    EXPECT_EQ(out[999], -1);
    EXPECT_EQ(out[1000], 255);
}

TEST(SampleDecoding, APaddedCompressedBlockEndsTheBrokenGroupAndZeroesTheRest) {
    QByteArray block = hex("E8 03 03 00 81 02");
    // The count passed here comes from countCompressedValues, not from the byte length.
    const int32_t received = countCompressedValues(block);
    padShortBlock(block, 7, received, true);
    // The open group 02 is closed by the first pad byte: 2 * 128 + 0.
    EXPECT_EQ(decoded(block, 1, true, 3), (std::vector<int32_t>{0, 1, 256, 0}));
}

TEST(SampleDecoding, ACompressedBlockFromNothingHasAPaddedHeader) {
    QByteArray block;
    // With nothing received, the padding starts in the header, which is all 80 bytes, so both
    // fields read 80 80 = 32896.
    padShortBlock(block, 104, 0, true);
    EXPECT_EQ(headerRate(block), 32896);
    EXPECT_EQ(headerLength(block), 32896);
    const auto out = decoded(block, 1, true, 100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int32_t v) { return v == 0; }));
}

struct PartialCase {
    int32_t expected;
    int32_t received;
    bool partial;
};

class PartialRule : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialRule, FewerThanOneThousandthMissing) {
    EXPECT_EQ(isPartial(GetParam().expected, GetParam().received), GetParam().partial)
        << GetParam().expected << " " << GetParam().received;
}

// The cases fit a block being partial when fewer than expected / 1000 samples, rounded down, are
// missing. 29 missing of 30004 is partial and 30 is not. 1 missing of 2004 is partial and 2 is
// not. With 999 or 1000 expected, a single missing sample already fails.
INSTANTIATE_TEST_SUITE_P(Examples, PartialRule,
                         ::testing::Values(PartialCase{30004, 30004 - 29, true},
                                           PartialCase{30004, 30004 - 30, false},
                                           PartialCase{2004, 2003, true}, PartialCase{2004, 2002, false},
                                           PartialCase{999, 998, false}, PartialCase{1000, 999, false},
                                           PartialCase{1000, 1000, true}));

} // namespace
