/*
 * Tests how ModuleAcquisition compares the configuration's channels with the modules found in the
 * system. areChannelsMatched returns 1, 0 or -1, and matchChannelsVersion copies module versions
 * into the configuration channels. The helpers build configuration channels from signed IDs and
 * build modules whose versions come from their IDs.
 */
#include "ModuleAcquisition.h"

#include <gtest/gtest.h>

namespace {

ChannelPtr module(int id, const QString &version = QString()) {
    auto c = std::make_shared<classChannelOrvano>();
    c->setId(static_cast<int16_t>(id));
    c->setChannelVersion(version);
    return c;
}

// Configuration channels: the IDs, the disabled ones negative.
void fillConfiguration(ClassConfiguration &c, std::initializer_list<int> ids) {
    for (int id : ids) {
        auto ch = std::make_shared<classChannelOrvano>();
        // A negative ID gives a disabled channel with the positive ID, through the second argument
        // of init.
        ch->init(static_cast<int16_t>(std::abs(id)), id > 0, 0, QString(), QString(), QString(), QString(), 0,
                 QString());
        c.addChannel(ch);
    }
}

void fillSystem(ClassSystem &s, std::initializer_list<int> ids) {
    for (int id : ids)
        s.channels().push_back(module(id, QStringLiteral("03.%1").arg(id, 2, 10, QLatin1Char('0'))));
}

struct MatchCase {
    const char *what;
    std::initializer_list<int> configuration;
    std::initializer_list<int> system;
    int result;
};

TEST(ModuleAcquisition, AreChannelsMatched) {
    // The cases expect 1 when every enabled ID has a module and the counts are equal, 0 when the
    // enabled IDs are all present but there are extra modules, and -1 when any enabled ID has no
    // module. Disabled channels are ignored.
    const MatchCase cases[] = {
        {"same IDs", {1, 2, 3, 4}, {1, 2, 3, 4}, 1},
        {"same IDs in another order", {4, 2, 3, 1}, {1, 2, 3, 4}, 1},
        {"disabled channel not looked at", {1, 2, 3, -4}, {1, 2, 3}, 1},
        {"more modules", {1, 2, 3, 4}, {1, 2, 3, 4, 5}, 0},
        {"four of six modules", {2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 0},
        {"fewer modules", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}, -1},
        {"same count, one ID missing", {1, 2, 3, 4, 5, 9}, {1, 2, 3, 4, 5, 6}, -1},
        {"more modules but an ID missing", {1, 8}, {1, 2, 3}, -1},
        {"no modules, one enabled channel", {1}, {}, -1},
        {"no modules, no enabled channel", {-1}, {}, 1},
        {"no channels, modules", {}, {1}, 0},
        {"disabled ID missing from the modules", {1, -9}, {1}, 1},
    };
    for (const MatchCase &k : cases) {
        SCOPED_TRACE(k.what);
        ClassConfiguration c;
        fillConfiguration(c, k.configuration);
        ClassSystem s;
        fillSystem(s, k.system);
        EXPECT_EQ(ModuleAcquisition::areChannelsMatched(c, s), k.result);
    }
}

TEST(ModuleAcquisition, MatchChannelsVersionGivesTheFirstChannelOfEachIdItsModuleVersion) {
    ClassConfiguration c;
    fillConfiguration(c, {1, -2, 3, 3, 7});
    // Channel 5, with ID 7, has no module, so it keeps this version.
    c.getChannel(5)->setChannelVersion(QStringLiteral("01.00"));
    ClassSystem s;
    fillSystem(s, {3, 2, 1, 9});
    ModuleAcquisition::matchChannelsVersion(s, c);
    EXPECT_EQ(c.getChannel(1)->channelVersion(), QStringLiteral("03.01"));
    EXPECT_EQ(c.getChannel(2)->channelVersion(), QStringLiteral("03.02")); // disabled channels too
    EXPECT_EQ(c.getChannel(3)->channelVersion(), QStringLiteral("03.03"));
    EXPECT_EQ(c.getChannel(4)->channelVersion(), QString());               // only the first of an ID
    EXPECT_EQ(c.getChannel(5)->channelVersion(), QStringLiteral("01.00")); // no module: kept
    // Matching copies versions only: module 9, which has no channel, adds nothing.
    EXPECT_EQ(c.getNumberOfChannels(), 5);
}

} // namespace
