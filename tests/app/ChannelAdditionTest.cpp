/*
 * Checks the two ChannelAddition helpers on configurations built from lists of signed IDs: the ID
 * a new channel gets and the gain row it takes from the last enabled channel. Every case builds a
 * fresh configuration through fill, so no state passes between cases.
 */
#include "ChannelAddition.h"

#include "ClassConfiguration.h"

#include <gtest/gtest.h>

namespace {

// Channels by ID, the disabled ones negative, each with its gain row.
struct Channel {
    int id;
    int gain;
};

void fill(ClassConfiguration &c, const std::vector<Channel> &channels) {
    for (const Channel &k : channels) {
        auto ch = std::make_shared<classChannelOrvano>();
        // The ID is stored without its sign, and the channel is enabled only when the signed ID is
        // positive; the gain goes in as the channel's row.
        ch->init(static_cast<int16_t>(std::abs(k.id)), k.id > 0, static_cast<int16_t>(k.gain), QString(),
                 QString(), QString(), QString(), 0, QString());
        c.addChannel(ch);
    }
}

} // namespace

// The cases expect count plus one when that ID is free, and otherwise the lowest free ID counting
// up from 1.
TEST(ChannelAddition, NewIdIsTheCountPlusOneWhenFreeElseTheLowestFree) {
    struct Case {
        const char *what;
        std::vector<Channel> channels;
        int id;
    };
    std::vector<Channel> full, fullBut200;
    // IDs 1 to 255; with every one of them taken, the expected result is 0.
    for (int id = 1; id <= 255; ++id) {
        full.push_back({id, 0});
        if (id != 200)
            fullBut200.push_back({id, 0});
    }
    fullBut200.push_back({1, 0}); // a duplicate already there: 255 channels, 200 free
    const Case cases[] = {
        {"no channel", {}, 1},
        {"IDs in order", {{1, 0}, {2, 0}, {3, 0}}, 4},
        {"count + 1 taken, a gap below", {{1, 0}, {2, 0}, {4, 0}}, 3},
        {"count + 1 taken, first free is 1", {{2, 0}, {3, 0}}, 1},
        {"count + 1 taken out of order", {{3, 0}, {1, 0}}, 2},
        {"only the last ID free", fullBut200, 200},
        {"every ID taken", full, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ClassConfiguration c;
        fill(c, k.channels);
        EXPECT_EQ(ChannelAddition::newChannelId(c), k.id);
    }
}

TEST(ChannelAddition, GainOfTheEnabledChannelThatStandsLast) {
    struct Case {
        const char *what;
        std::vector<Channel> channels;
        int gain;
    };
    const Case cases[] = {
        {"no channel", {}, 0},
        {"every channel disabled", {{-1, 4}, {-2, 5}}, 0},
        {"last channel enabled", {{1, 4}, {2, 5}}, 5},
        {"last disabled, an earlier one enabled", {{1, 4}, {2, 6}, {-3, 9}}, 6},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ClassConfiguration c;
        fill(c, k.channels);
        EXPECT_EQ(ChannelAddition::gainOfLastEnabledChannel(c), k.gain);
    }
}
