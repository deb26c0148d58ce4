/*
 * Checks the per-recording stacking entry on its own. A new entry has its default name, is marked
 * shown, has no channels and ignores use calls. Only the first channel-count initialisation
 * counts, and flags outside 1..count stay false. The state is 1 when every channel is used, -1
 * when none is, and 0 in between.
 */
#include "classFileToStacking.h"

#include <gtest/gtest.h>

// Before `initUsedChannel` there are no flags, so `useChannel` and `useAllChannels` change
// nothing.
TEST(classFileToStacking, NewEntryUsesNothingAndIgnoresChanges) {
    classFileToStacking e;
    EXPECT_EQ(e.name, QStringLiteral("classFileToStacking v.01.00 (12-10-2012)"));
    EXPECT_TRUE(e.shown);
    EXPECT_EQ(e.channelsNumber(), 0);
    EXPECT_EQ(e.stateOfUsedChannels(), -1);
    e.useChannel(1);
    e.useAllChannels();
    EXPECT_FALSE(e.used(1));
    EXPECT_EQ(e.stateOfUsedChannels(), -1);
}

// The second call, with 8, is ignored: the count stays 4, channel 2 keeps its cleared flag and
// channel 5 does not exist.
TEST(classFileToStacking, OnlyTheFirstInitialisationCounts) {
    classFileToStacking e;
    e.initUsedChannel(4);
    e.doNotUseChannel(2);
    e.initUsedChannel(8);
    EXPECT_EQ(e.channelsNumber(), 4);
    EXPECT_FALSE(e.used(2));
    EXPECT_TRUE(e.used(4));
    EXPECT_FALSE(e.used(5));
}

// Channels 0, -1 and 4 lie outside 1..3: they read as unused and leave the state at 1.
TEST(classFileToStacking, ChannelsOutsideTheRangeChangeNothing) {
    classFileToStacking e;
    e.initUsedChannel(3);
    for (int16_t c : {int16_t(0), int16_t(4), int16_t(-1)}) {
        e.doNotUseChannel(c);
        EXPECT_FALSE(e.used(c)) << c;
    }
    EXPECT_EQ(e.stateOfUsedChannels(), 1);
}

TEST(classFileToStacking, StateFollowsTheFlags) {
    classFileToStacking e;
    e.initUsedChannel(3);
    EXPECT_EQ(e.stateOfUsedChannels(), 1);
    for (int16_t c = 1; c <= 3; ++c)
        e.doNotUseChannel(c);
    EXPECT_EQ(e.stateOfUsedChannels(), -1);
    e.useChannel(2);
    EXPECT_EQ(e.stateOfUsedChannels(), 0);
    e.useAllChannels();
    EXPECT_EQ(e.stateOfUsedChannels(), 1);
    e.doNotUseAllChannels();
    EXPECT_EQ(e.stateOfUsedChannels(), -1);

    classFileToStacking none;
    // An entry with zero channels counts as using none (-1).
    none.initUsedChannel(0);
    EXPECT_EQ(none.stateOfUsedChannels(), -1);
}
