// The geometry commands of the survey window on the window's own copy of the
// configuration: the moves, the enabling, the copy from a file, undo, the
// interval, and the messages of the refused commands.
#include "StreamerGeometry.h"
#include "ClassConfiguration.h"
#include "ReflectionFixture.h"
#include "Vb.h"
#include "classChannelOrvano.h"

namespace {

// Channel ids 1..n at first + step*k, with the listed ids disabled and the shot at the given X.
// Coordinates are stored as Vb::str text, such as " 0".
std::unique_ptr<ClassConfiguration> spread(int channels, double first, double step, double shot,
                                           const std::vector<int> &disabled = {}) {
    auto c = std::make_unique<ClassConfiguration>();
    for (int k = 0; k < channels; ++k) {
        auto ch = std::make_shared<classChannelOrvano>();
        ch->setId(static_cast<int16_t>(k + 1));
        ch->setCoordinateX(Vb::str(first + step * k));
        ch->setEnabling(std::find(disabled.begin(), disabled.end(), k + 1) == disabled.end());
        c->addChannel(ch);
    }
    c->setShotCoordinateX(Vb::str(shot));
    return c;
}

QStringList xs(const ClassConfiguration &c) {
    QStringList out;
    for (const auto &ch : c.channels())
        out << ch->coordinateX();
    return out;
}

QStringList texts(double first, double step, int n) {
    QStringList out;
    for (int k = 0; k < n; ++k)
        out << Vb::str(first + step * k);
    return out;
}

class StreamerGeometryTest : public ReflectionFixture {
protected:
    StreamerGeometry geometry;
};

// initialize clones the caller's configuration without its disabled channels, leaving channels at
// 0 and 10. Later moves change only the clone: the caller keeps 4 channels and its coordinates.
TEST_F(StreamerGeometryTest, TheCloneLeavesOutDisabledChannels) {
    auto caller = spread(4, 0, 5, 0, {2, 4});
    geometry.initialize(*caller, 0);
    EXPECT_EQ(xs(geometry.current()), QStringList({" 0", " 10"}));
    EXPECT_EQ(caller->getNumberOfChannels(), 4);
    geometry.moveChannels();
    EXPECT_EQ(caller->getChannel(1)->coordinateX(), QStringLiteral(" 0"));
}

// 24 channels at 0..115 with the shot at -5. The streamer shifts by 24 × 5 = 120; the channels
// step by 5; the first channel jumps to 120, one interval past the last, and the others stay. The
// shot never moves, and undo brings back 0..115.
TEST_F(StreamerGeometryTest, MovesOfA24ChannelSpread) {
    struct Case {
        const char *what;
        std::function<bool(StreamerGeometry &)> act;
        QStringList expected;
    } cases[] = {
        {"streamer", [](StreamerGeometry &g) { return g.moveStreamer(); }, texts(120, 5, 24)},
        {"channels", [](StreamerGeometry &g) { return g.moveChannels(); }, texts(5, 5, 24)},
        {"first channel", [](StreamerGeometry &g) { return g.moveFirstChannel(); },
         QStringList{" 120"} + texts(5, 5, 23)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        geometry.initialize(*spread(24, 0, 5, -5), 0);
        EXPECT_DOUBLE_EQ(geometry.calcInterval(), 5);
        EXPECT_TRUE(c.act(geometry));
        EXPECT_EQ(xs(geometry.current()), c.expected);
        EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral("-5"));
        ASSERT_TRUE(geometry.undo());
        EXPECT_EQ(xs(geometry.current()), texts(0, 5, 24));
    }
}

TEST_F(StreamerGeometryTest, DisabledChannelsRollToTheFarEnd) {
    geometry.initialize(*spread(24, 0, 5, 0), 0);
    for (int p = 1; p <= 4; ++p)
        geometry.current().getChannel(p)->setEnabling(false);
    EXPECT_TRUE(geometry.moveDisabledChannels());
    // Channels 1 to 4 go past the last one at 115, to 120..135, and the enabled channels keep
    // their places.
    EXPECT_EQ(xs(geometry.current()), QStringList({" 120", " 125", " 130", " 135"}) + texts(20, 5, 20));
    // Every channel disabled: each moves once.
    geometry.initialize(*spread(3, 0, 5, 0), 0);
    geometry.switchEnable();
    EXPECT_TRUE(geometry.moveDisabledChannels());
    EXPECT_EQ(xs(geometry.current()), QStringList({" 15", " 20", " 25"}));
    // A single channel: nothing at all, not even the undo copy.
    StreamerGeometry single;
    single.initialize(*spread(1, 0, 5, 0), 0);
    single.current().getChannel(1)->setEnabling(false);
    EXPECT_FALSE(single.moveDisabledChannels());
    EXPECT_EQ(single.undoCopy(), nullptr);
}

TEST_F(StreamerGeometryTest, TheStreamerStopsAt30000) {
    for (double first : {0.0, 50.0, 100.0}) {
        SCOPED_TRACE(first);
        // The last channel lies at first + 14950. first 0 reaches 29950 and is allowed; 50 reaches
        // 30000 and is refused, as is 100.
        geometry.initialize(*spread(300, first, 50, 0), 0); // shift = 14950 + 50 = 15000
        geometry.current().getChannel(1)->setEnabling(false);
        dialogs.clear();
        const bool moved = geometry.moveDisabledChannels();
        const bool refused = first + 14950 + 15000 >= 30000;
        EXPECT_EQ(moved, !refused);
        if (refused) {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Maximum lenght of streamer reached"));
            EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Move the disabled channels"));
            EXPECT_EQ(geometry.undoCopy(), nullptr);
        }
    }
}

TEST_F(StreamerGeometryTest, ShotStepsAndUndo) {
    geometry.initialize(*spread(2, 0, 5, 10), 0);
    // false steps the shot back and true steps it forward; "2,5" is taken as 2, so 10 becomes 8.
    geometry.moveShot("2,5", false); // as typed, before the box turns "," into "."
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 8"));
    geometry.initialize(*spread(2, 0, 5, 10), 0);
    geometry.moveShot("2.5", false);
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 7.5"));
    geometry.moveShot("2.5", true);
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 10"));
    // Text that is not a number leaves the shot where it is.
    geometry.moveShot("letters", true);
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 10"));
    // Undo gives 10, not the 7.5 before the last valid step: the rejected step also left an undo
    // copy, of 10.
    ASSERT_TRUE(geometry.undo());
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 10"));
    geometry.undo();
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 10"));
    StreamerGeometry fresh;
    fresh.initialize(*spread(2, 0, 5, 10), 0);
    EXPECT_FALSE(fresh.undo());
}

TEST_F(StreamerGeometryTest, EnablingByButtonAndSwitch) {
    geometry.initialize(*spread(3, 0, 5, 0), 0);
    // The first argument is the mouse button: 1 enables the channel, 2 disables it, and 4 does
    // nothing. Any call that changes nothing returns false and takes no undo copy.
    EXPECT_FALSE(geometry.switchChannelEnable(1, 2)); // already enabled
    EXPECT_EQ(geometry.undoCopy(), nullptr);
    EXPECT_TRUE(geometry.switchChannelEnable(2, 2));
    EXPECT_FALSE(geometry.current().getChannel(2)->enabling());
    EXPECT_FALSE(geometry.switchChannelEnable(2, 2));
    EXPECT_FALSE(geometry.switchChannelEnable(4, 2)); // middle button
    // Channel 9 does not exist in a three-channel spread.
    EXPECT_FALSE(geometry.switchChannelEnable(1, 9));
    EXPECT_TRUE(geometry.switchChannelEnable(1, 2));
    // Two switches of every channel bring channel 2 back to enabled.
    geometry.switchEnable();
    geometry.switchEnable();
    EXPECT_TRUE(geometry.current().getChannel(2)->enabling());
}

TEST_F(StreamerGeometryTest, CopyFromTheFileGeometry) {
    geometry.initialize(*spread(3, 0, 5, 0), 0);
    // With no file geometry set, the command fails without a dialog.
    EXPECT_FALSE(geometry.copyFromFile());
    geometry.setFileConfiguration(spread(2, 100, 1, 50));
    // A two-channel file geometry against three channels is refused with a message.
    EXPECT_FALSE(geometry.copyFromFile());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("PLOV"));
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("The command is not available,\r\n")));
    geometry.setFileConfiguration(spread(3, 100, 1, 50));
    // Same channel count: the coordinates and the shot are copied from the file geometry.
    EXPECT_TRUE(geometry.copyFromFile());
    EXPECT_EQ(xs(geometry.current()), QStringList({" 100", " 101", " 102"}));
    EXPECT_EQ(geometry.current().shotCoordinateX(), QStringLiteral(" 50"));
}

TEST_F(StreamerGeometryTest, IntervalMessage) {
    struct Case {
        int channels;
        double step;
        QString text;
    } cases[] = {{24, 5, "5m"}, {3, 2.5, "2.5m"}, {1, 5, "0m"}, {0, 5, "0m"}};
    for (const Case &c : cases) {
        geometry.initialize(*spread(c.channels, 0, c.step, 0), 1);
        dialogs.clear();
        geometry.showInterval();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, c.text);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Spazio intergeofonico"));
    }
}

TEST_F(StreamerGeometryTest, NearestChannelPrefersTheLowerPosition) {
    auto c = spread(3, 0, 5, 0);
    // Channels 2 and 3 now both sit at 5. The tie at 4.9 goes to channel 2, and a point far before
    // the spread goes to channel 1.
    c->getChannel(3)->setCoordinateX(" 5");
    geometry.initialize(*c, 0);
    EXPECT_EQ(geometry.nearestChannel(4.9), 2);
    EXPECT_EQ(geometry.nearestChannel(-100), 1);
    geometry.initialize(*spread(0, 0, 5, 0), 0);
    // With no channels the answer is 0.
    EXPECT_EQ(geometry.nearestChannel(1), 0);
}

} // namespace
