/*
 * Checks a byte-stream framer: feed() takes chunks of any size and returns items that are either
 * complete eight-byte frames ($, two letters, four parameter bytes, carriage return) or runs of
 * rejected bytes, while pending() holds the unfinished tail between calls.
 */
#include "FrameParser.h"
#include "SimTestFrames.h"

#include <gtest/gtest.h>

TEST(FrameParser, CutsFramesArrivingInPieces) {
    FrameParser p;
    const QByteArray two = simFrame("MV", "----") + simFrame("VE", {3, 0, 0, 0});
    std::vector<FrameParser::Item> items;
    // Feeding one byte per call proves that frames are assembled across calls and that nothing is
    // left over.
    for (char c : two)
        for (auto &item : p.feed(QByteArray(1, c)))
            items.push_back(item);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].isFrame);
    EXPECT_EQ(items[0].bytes, simFrame("MV", "----"));
    EXPECT_EQ(items[1].bytes, simFrame("VE", {3, 0, 0, 0}));
    EXPECT_TRUE(p.pending().isEmpty());
}

TEST(FrameParser, DollarInsideParametersIsPartOfTheFrame) {
    FrameParser p;
    const QByteArray f = simFrame("VE", {0x24, 0, 0, 0}); // module 36
    auto items = p.feed(f);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].bytes, f);
}

TEST(FrameParser, SkipsGarbageAndResynchronises) {
    FrameParser p;
    // "$AB12345" is eight bytes but ends in '5', not '\r', so it comes back together with "xy" as
    // one non-frame item.
    auto items = p.feed(QByteArray("xy$AB12345") + simFrame("SH", {255, '-', '-', '-'}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].isFrame);
    EXPECT_EQ(items[0].bytes, QByteArray("xy$AB12345"));
    EXPECT_TRUE(items[1].isFrame);
    EXPECT_EQ(FrameParser::letters(items[1].bytes), QByteArray("SH"));
}

TEST(FrameParser, HoldsAnIncompleteFrame) {
    FrameParser p;
    EXPECT_TRUE(p.feed("$MV--").empty());
    EXPECT_EQ(p.pending(), QByteArray("$MV--"));
    auto items = p.feed("--\r");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].bytes, simFrame("MV", "----"));
}
