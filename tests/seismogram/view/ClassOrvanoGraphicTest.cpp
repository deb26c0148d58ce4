/*
 * Exercises the seismogram view state ClassOrvanoGraphic on its own, with no picture. It covers
 * per-channel amplitude levels, the clip, fill and layout switches, the two-click time window,
 * channel groups and copies. It also covers the geometry that maps channels and samples to picture
 * coordinates and back. Each test builds a fresh view, and ViewLog records its signals as strings
 * such as "changed(0,1)", "zoom(a,b)", "shown(..)", "line" and "missing" so their order can be
 * compared. Levels need initArrays first and traces also need setRanges; on an unsized view a
 * level change emits "missing" and is dropped unless the listener sizes the view.
 */
#include "ClassOrvanoGraphic.h"
#include "ModuleError.h"
#include "SampleTable.h"
#include "SeismogramTestSupport.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using seismotest::ViewLog;

namespace {

// The time window as three values compared in one go: whether the whole trace is shown, and the
// two zoom points, which are -1 when unset.
struct Window {
    bool all;
    int32_t p1, p2;
    bool operator==(const Window &) const = default;
};

// Reads the window back through the public getters so that one comparison checks all three values.
Window windowOf(const ClassOrvanoGraphic &v) {
    return {v.allSamples2(), v.pointZoom1(), v.pointZoom2()};
}

// A view with `channels` levels sized and flat ranges of 2000.
void sized(ClassOrvanoGraphic &v, int channels, double range = 2000) {
    v.initArrays(channels);
    // The ranges vector has channels + 1 entries because index 0 is unused, so channel c reads
    // element c.
    v.setRanges(channels, std::vector<double>(static_cast<size_t>(channels) + 1, range));
}

class ClassOrvanoGraphicTest : public seismotest::TraceGuard {};

} // namespace

// ---- State and signals --------------------------------------------------------------

TEST_F(ClassOrvanoGraphicTest, NewViewHasTheDocumentedDefaults) {
    ClassOrvanoGraphic v;
    EXPECT_TRUE(v.gridShown());
    EXPECT_TRUE(v.channelsOnXAxis());
    EXPECT_TRUE(v.rangeByChannel());
    EXPECT_TRUE(v.cutMode());
    EXPECT_TRUE(v.allSamples2());
    EXPECT_TRUE(v.doesDrawAllChannels());
    EXPECT_EQ(v.blackArea(), 0);
    EXPECT_EQ(v.pointZoom1(), -1);
    EXPECT_EQ(v.pointZoom2(), -1);
    EXPECT_EQ(v.getNumberOfChannels(), 0);
    // An unsized view reads range 0 for any channel index, even one past the channel count.
    EXPECT_EQ(v.range(0), 0);
    EXPECT_EQ(v.range(5), 0);
    EXPECT_EQ(v.getFirstChannel(), 1);
    // With no group set, the last channel is the count passed in and the last sample is that count
    // minus one: 12 gives 12, and 1000 gives 999.
    EXPECT_EQ(v.getLastChannel(12), 12);
    EXPECT_EQ(v.getFirstSample(), 0);
    EXPECT_EQ(v.getLastSample(1000), 999);
}

TEST_F(ClassOrvanoGraphicTest, LevelChangeOnUnsizedViewAsksTheHostFirst) {
    ClassOrvanoGraphic v;
    ViewLog log(v);
    // Only "missing" is logged here. No listener sizes the view, so the level change is dropped
    // without any "changed" signal.
    v.increaseCutZooms(); // nobody sizes the levels: the change is dropped silently
    EXPECT_EQ(log.take(), QStringList({"missing"}));
    // From here on the log sizes the view to 4 channels when it hears "missing". The change that
    // asked then goes on, and channel 2 reaches level 1.
    log.sizeOnMissing = 4;
    v.increaseCutZoom(2);
    EXPECT_EQ(log.take(), QStringList({"missing", "changed(0,1)"}));
    EXPECT_EQ(v.getNumberOfChannels(), 4);
    EXPECT_EQ(v.getCutZoomOfChannel(2), 1);
    v.increaseCutZoom(2); // sized now: no question
    EXPECT_EQ(log.take(), QStringList({"changed(0,1)"}));
}

TEST_F(ClassOrvanoGraphicTest, InitializeGlobalParametersSignalsBeforeFillLayoutAndClipTakeEffect) {
    ClassOrvanoGraphic v;
    ViewLog log(v);
    std::tuple<bool, int, bool, bool> seen{};
    // Captures the view's settings at the moment the signal fires, which shows which of them were
    // already applied by then.
    QObject::connect(&v, &ClassOrvanoGraphic::propertyChanged, [&] {
        seen = {v.gridShown(), v.blackArea(), v.channelsOnXAxis(), v.rangeByChannel()};
    });
    v.initializeGlobalParameters(false, false, false, false, -1);
    // The unsized view again asks to be sized before the single change signal.
    EXPECT_EQ(log.take(), QStringList({"missing", "changed(0,1)"}));
    // Grid and range mode are set before the signal, fill and layout after it.
    EXPECT_EQ(seen, std::make_tuple(false, 0, true, false));
    EXPECT_FALSE(v.gridShown());
    EXPECT_FALSE(v.channelsOnXAxis());
    EXPECT_FALSE(v.rangeByChannel());
    EXPECT_FALSE(v.cutMode());
    EXPECT_EQ(v.blackArea(), -1);
}

TEST_F(ClassOrvanoGraphicTest, ChoosingARangeModeReturnsEveryLevelToZero) {
    ClassOrvanoGraphic v;
    v.initArrays(3);
    v.increaseCutZooms();
    v.increaseCutZoom(2);
    ViewLog log(v);
    // Choosing global range mode returns every level to 0 and emits one change signal.
    v.setRangesByGlobal();
    EXPECT_EQ(log.take(), QStringList({"changed(0,1)"}));
    EXPECT_FALSE(v.rangeByChannel());
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(v.getCutZoomOfChannel(c), 0) << c;
    v.setCutZoom(1, 3);
    // Switching back to per-channel ranges also clears the level that was just set on channel 1.
    v.setRangesByChannel(); // also when nothing else changes
    EXPECT_TRUE(v.rangeByChannel());
    EXPECT_EQ(v.getCutZoomOfChannel(1), 0);
}

TEST_F(ClassOrvanoGraphicTest, LevelOperations) {
    struct Case {
        const char *name;
        std::function<void(ClassOrvanoGraphic &)> op;
        // Levels are signed and start at 0, so any channel the operation does not touch reads 0.
        std::vector<int> levels; // channels 1..3 afterwards
    };
    const std::vector<Case> cases = {
        {"all up", [](auto &v) { v.increaseCutZooms(); }, {1, 1, 1}},
        {"all down", [](auto &v) { v.decreaseCutZooms(); }, {-1, -1, -1}},
        {"one up", [](auto &v) { v.increaseCutZoom(2); }, {0, 1, 0}},
        {"one down", [](auto &v) { v.decreaseCutZoom(3); }, {0, 0, -1}},
        {"set", [](auto &v) { v.setCutZoom(1, -4); }, {-4, 0, 0}},
        {"set twice",
         [](auto &v) {
             v.setCutZoom(1, 5);
             v.setCutZoom(1, 2);
         },
         {2, 0, 0}},
        {"channel above the levels", [](auto &v) { v.increaseCutZoom(7); }, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        ClassOrvanoGraphic v;
        v.initArrays(3);
        ViewLog log(v);
        c.op(v);
        for (int ch = 1; ch <= 3; ++ch)
            EXPECT_EQ(v.getCutZoomOfChannel(ch), c.levels[static_cast<size_t>(ch - 1)])
                << c.name << " " << ch;
        EXPECT_FALSE(log.events.isEmpty()) << c.name;
        EXPECT_EQ(log.events.last(), "changed(0,1)") << c.name; // also for an ignored channel
    }
}

TEST_F(ClassOrvanoGraphicTest, LevelsOutsideSixteenBitsAndNegativeChannelsAreRunTimeErrors) {
    ClassOrvanoGraphic v;
    v.initArrays(2);
    // 32767 is the largest level that fits in 16 bits. One more step raises error 6 and leaves the
    // level as it was.
    v.setCutZoom(1, 32767);
    try {
        v.increaseCutZoom(1);
        ADD_FAILURE() << "no error";
    } catch (const ModuleError::RuntimeError &e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(v.getCutZoomOfChannel(1), 32767);
    try {
        // The all-channels increase checks every level before changing any, so channel 2 stays at
        // 0 although it could have risen.
        v.increaseCutZooms(); // one level would overflow: none changes
        ADD_FAILURE() << "no error";
    } catch (const ModuleError::RuntimeError &e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(v.getCutZoomOfChannel(2), 0);
    // A negative channel index or a negative channel count raises error 9 from the level, range
    // and sizing calls alike.
    for (auto op :
         std::vector<std::function<void()>>{[&] { v.increaseCutZoom(-1); }, [&] { v.range(-1); },
                                            [&] { v.getCutZoomOfChannel(-2); }, [&] { v.initArrays(-1); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const ModuleError::RuntimeError &e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST_F(ClassOrvanoGraphicTest, ClipFillAndLayoutSwitches) {
    ClassOrvanoGraphic v;
    ViewLog log(v);
    // Each toggle flips its flag and emits exactly one change signal.
    v.changeCutMode();
    EXPECT_FALSE(v.cutMode());
    v.changeChannelsOnXAxis();
    EXPECT_FALSE(v.channelsOnXAxis());
    EXPECT_EQ(log.take(), QStringList({"changed(0,1)", "changed(1,0)"}));
    // Fill toggling: passing the current value turns the fill off (0), and any other value selects
    // that side. For example, 1 then 1 gives 0, and 1 then -1 gives -1.
    const std::vector<std::pair<std::vector<int>, int>> fills = {
        {{1}, 1}, {{1, 1}, 0}, {{1, -1}, -1}, {{-1, -1}, 0}, {{-1, 1}, 1}};
    for (const auto &[calls, expected] : fills) {
        ClassOrvanoGraphic f;
        for (int c : calls)
            f.changeBlackArea(static_cast<int16_t>(c));
        EXPECT_EQ(f.blackArea(), expected);
    }
}

// ---- Time window --------------------------------------------------------------------

TEST_F(ClassOrvanoGraphicTest, ZoomClicksFollowTheTwoClickMachine) {
    struct Case {
        std::vector<int32_t> clicks;
        Window after;
        QStringList events;
    };
    // The first click arms point 1 and moves the line. A second click at or before point 1 cancels
    // both points, and a later one sets the window and emits zoom(p1,p2). A click on a zoomed view
    // returns to the whole trace, and the click after that arms again, even at sample 0.
    const std::vector<Case> cases = {
        {{100}, {true, 100, -1}, {"line"}},
        {{100, 100}, {true, -1, -1}, {"line", "line"}},
        {{100, 50}, {true, -1, -1}, {"line", "line"}}, // cancelled, not a window 50..100
        {{100, 200}, {false, 100, 200}, {"line", "zoom(100,200)"}},
        {{100, 200, 7}, {true, -1, -1}, {"line", "zoom(100,200)", "changed(0,1)"}},
        {{100, 200, 150, 0}, {true, 0, -1}, {"line", "zoom(100,200)", "changed(0,1)", "line"}},
    };
    for (const Case &c : cases) {
        ClassOrvanoGraphic v;
        ViewLog log(v);
        for (int32_t s : c.clicks)
            v.setZoom(s);
        EXPECT_EQ(windowOf(v), c.after) << c.clicks.size();
        EXPECT_EQ(log.events, c.events);
    }
}

TEST_F(ClassOrvanoGraphicTest, MirroringAnotherWindowChecksNothingAndSaysNothing) {
    ClassOrvanoGraphic v;
    ViewLog log(v);
    v.setSamplesRange(300, 100); // no order enforced
    EXPECT_EQ(windowOf(v), (Window{false, 300, 100}));
    v.setSamplesRange(-1, 5); // exactly one -1: unchanged
    EXPECT_EQ(windowOf(v), (Window{false, 300, 100}));
    v.setSamplesRange(100, 200);
    // setSampleOfZoom replaces only the first point: 100..200 becomes 150..200, still without any
    // signal.
    v.setSampleOfZoom(150);
    EXPECT_EQ(windowOf(v), (Window{false, 150, 200}));
    v.setSamplesRange(-1, -1); // whole trace, points kept
    EXPECT_EQ(windowOf(v), (Window{true, 150, 200}));
    // setZoom with both points held acts as a click on a zoomed view; it is the only call here
    // that emits a signal.
    v.setZoom(42); // a second point is set: back to the whole trace
    EXPECT_EQ(windowOf(v), (Window{true, -1, -1}));
    v.setSamplesRange(10, 20);
    // setSampleOfZoom(-1) returns to the whole trace with both points cleared.
    v.setSampleOfZoom(-1);
    EXPECT_EQ(windowOf(v), (Window{true, -1, -1}));
    EXPECT_EQ(log.events, QStringList({"changed(0,1)"}));
}

TEST_F(ClassOrvanoGraphicTest, WindowsOutsideTheRecordingAreCutToIt) {
    ClassOrvanoGraphic v;
    // Windows are cut to the recording only when read back. A last sample of 5000 on 1000 samples
    // reads 999, a first of -20 reads 0, and a group of 20 over 12 channels ends at 12.
    v.setSamplesRange(900, 5000);
    EXPECT_EQ(v.getFirstSample(), 900);
    EXPECT_EQ(v.getLastSample(1000), 999);
    v.setSamplesRange(-20, 10);
    EXPECT_EQ(v.getFirstSample(), 0);
    v.setGroup(20);
    EXPECT_EQ(v.getLastChannel(12), 12);
}

// ---- Channel window -----------------------------------------------------------------

TEST_F(ClassOrvanoGraphicTest, GroupsStartAtOneScrollAndReset) {
    ClassOrvanoGraphic v;
    v.initArrays(12);
    ViewLog log(v);
    // A group starts at channel 1 and each scroll moves it by one channel. Every change emits
    // changed, then shown with the first and last channel shown.
    v.setGroup(4);
    v.scrollRightGroup();
    v.scrollRightGroup();
    EXPECT_EQ(v.getFirstChannel(), 3);
    EXPECT_EQ(v.getLastChannel(12), 6);
    EXPECT_FALSE(v.doesDrawAllChannels());
    EXPECT_EQ(log.take(), QStringList({"changed(0,1)", "shown(0,1,4)", "changed(0,1)", "shown(0,2,5)",
                                       "changed(0,1)", "shown(0,3,6)"}));
    v.scrollLeftGroup();
    EXPECT_EQ(log.take(), QStringList({"changed(0,1)", "shown(0,2,5)"}));
    // Resetting shows all channels again and reports shown(1,0,0).
    v.resetGroup();
    EXPECT_EQ(log.take(), QStringList({"changed(0,1)", "shown(1,0,0)"}));
    EXPECT_EQ(v.getFirstChannel(), 1);
    EXPECT_EQ(v.getLastChannel(12), 12);
}

TEST_F(ClassOrvanoGraphicTest, ScrollingStopsAtTheEndsOfTheRecording) {
    ClassOrvanoGraphic v;
    v.initArrays(6);
    v.setGroup(4);
    ViewLog log(v);
    // At channel 1 a left scroll does nothing and emits nothing.
    v.scrollLeftGroup(); // already at channel 1
    EXPECT_TRUE(log.take().isEmpty());
    v.scrollRightGroup();
    v.scrollRightGroup();
    v.scrollRightGroup(); // 3..6 is the last group of 6 channels
    EXPECT_EQ(v.getFirstChannel(), 3);
    EXPECT_EQ(v.getLastChannel(6), 6);
    // Two moves of two signals each. The third right scroll, already at 3..6, emits none.
    EXPECT_EQ(log.take().size(), 4);
}

// ---- Copies ---------------------------------------------------------------------------

TEST_F(ClassOrvanoGraphicTest, CopyKeepsDisplayWindowRangesAndLevelsButShowsAllChannels) {
    ClassOrvanoGraphic v;
    // Grid off, channels along X, per-channel ranges, no clip, left fill. Ranges of 100 per
    // channel number make range(7) read 700.
    v.initializeGlobalParameters(false, true, true, false, -1);
    v.initArrays(12);
    std::vector<double> ranges(13);
    for (int c = 1; c <= 12; ++c)
        ranges[static_cast<size_t>(c)] = 100.0 * c;
    v.setRanges(12, ranges);
    v.setGroup(4);
    v.scrollRightGroup();
    v.scrollRightGroup();
    v.setZoom(100);
    v.setZoom(200);
    v.setCutZoom(5, 2);
    // copy() returns a new view that keeps the window, levels, ranges and display flags, but shows
    // all channels instead of the group.
    const auto c = v.copy();
    EXPECT_EQ(windowOf(*c), (Window{false, 100, 200}));
    EXPECT_EQ(c->getCutZoomOfChannel(5), 2);
    EXPECT_EQ(c->getCutZoomOfChannel(4), 0);
    EXPECT_EQ(c->range(7), 700);
    EXPECT_TRUE(c->doesDrawAllChannels());
    EXPECT_FALSE(c->gridShown());
    EXPECT_FALSE(c->cutMode());
    EXPECT_EQ(c->blackArea(), -1);

    ClassOrvanoGraphic target;
    target.initArrays(12);
    ViewLog log(target);
    // copy2 into a view of the same size also takes the group and ends with its shown signal.
    target.copy2(v);
    EXPECT_EQ(windowOf(target), (Window{false, 100, 200}));
    EXPECT_EQ(target.getCutZoomOfChannel(5), 2);
    EXPECT_EQ(target.range(12), 1200);
    EXPECT_FALSE(target.doesDrawAllChannels());
    EXPECT_EQ(target.getFirstChannel(), 3);
    EXPECT_EQ(target.getLastChannel(12), 6);
    EXPECT_EQ(log.events.last(), "shown(0,3,6)");
    // One change per channel's level.
    EXPECT_GE(log.events.count("changed(0,1)"), 12);
}

TEST_F(ClassOrvanoGraphicTest, CopyIntoAViewOfAnotherSizeTakesOnlyDisplayAndTime) {
    ClassOrvanoGraphic source;
    source.initializeGlobalParameters(true, false, false, true, 1);
    source.initArrays(24);
    source.setCutZoom(3, 1);
    source.setGroup(6);
    source.setSamplesRange(10, 90);
    ClassOrvanoGraphic target;
    target.initArrays(12);
    // The sizes differ (24 against 12), so only the display flags and the time window are taken.
    // The level of channel 3 stays 0 and no group is set.
    target.copy2(source);
    EXPECT_FALSE(target.channelsOnXAxis());
    EXPECT_FALSE(target.rangeByChannel());
    EXPECT_EQ(target.blackArea(), 1);
    EXPECT_EQ(windowOf(target), (Window{false, 10, 90}));
    EXPECT_EQ(target.getCutZoomOfChannel(3), 0);
    EXPECT_TRUE(target.doesDrawAllChannels());
}

// ---- Geometry ---------------------------------------------------------------------------

TEST_F(ClassOrvanoGraphicTest, ChannelBandsAlongX) {
    ClassOrvanoGraphic v;
    double x1, y1, x2, y2;
    // Twelve channels over 1200 pixels give bands of 100. Channel c spans x (c-1)*100..c*100 over
    // the full height of 600.
    EXPECT_TRUE(v.channel2GraphicRectangle(1, 12, 1200, 600, x1, y1, x2, y2));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(0.0, 0.0, 100.0, 600.0));
    EXPECT_TRUE(v.channel2GraphicRectangle(12, 12, 1200, 600, x1, y1, x2, y2));
    EXPECT_EQ(std::make_tuple(x1, x2), std::make_tuple(1100.0, 1200.0));
    // getChannel is x / 100 + 1 rounded down, with no upper clamp: x 99.9 gives 1, 100 gives 2,
    // and 1200 gives 13.
    const std::vector<std::pair<float, int>> hits = {{0.f, 1}, {99.9f, 1}, {100.f, 2}, {1200.f, 13}};
    for (const auto &[x, channel] : hits)
        EXPECT_EQ(v.getChannel(12, x, 300, 1200, 600), channel) << x;
    // With no channels it returns 0.
    EXPECT_EQ(v.getChannel(0, 50, 300, 1200, 600), 0);
}

TEST_F(ClassOrvanoGraphicTest, ChannelBandsAlongYGrowUpwards) {
    ClassOrvanoGraphic v;
    v.changeChannelsOnXAxis();
    double x1, y1, x2, y2;
    // Along Y the bands are 50 high and numbered from the bottom: channel 1 spans y 550..600, and
    // channel 12 spans y 0..50.
    EXPECT_TRUE(v.channel2GraphicRectangle(1, 12, 1200, 600, x1, y1, x2, y2));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(0.0, 550.0, 1200.0, 600.0));
    EXPECT_TRUE(v.channel2GraphicRectangle(12, 12, 1200, 600, x1, y1, x2, y2));
    EXPECT_EQ(std::make_tuple(y1, y2), std::make_tuple(0.0, 50.0));
    EXPECT_EQ(v.getChannel(12, 10, 599, 1200, 600), 1);
    // Row 0 lies at the top edge and reads 13, past the last channel, just as x 1200 does along X.
    EXPECT_EQ(v.getChannel(12, 10, 0, 1200, 600), 13);
}

TEST_F(ClassOrvanoGraphicTest, TimeSlotsAndSampleLines) {
    ClassOrvanoGraphic v;
    v.changeChannelsOnXAxis(); // time to the right
    double x1, y1, x2, y2;
    // Time runs along x here. Sample 500 of 1000 on 1000 pixels is x 500, drawn as a line over the
    // whole height of 400.
    EXPECT_TRUE(v.sample2GraphicLine(500, 1000, 1000, 400, x1, y1, x2, y2));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(500.0, 0.0, 500.0, 400.0));
    // Sample 1000 lies past the last sample, so the call returns false, yet x1 is still written as
    // 1000.
    EXPECT_FALSE(v.sample2GraphicLine(1000, 1000, 1000, 400, x1, y1, x2, y2));
    EXPECT_EQ(x1, 1000);

    ClassOrvanoGraphic zoomed; // samples 100..199, time downwards
    zoomed.setZoom(100);
    zoomed.setZoom(199);
    // Window 100..199 holds 100 samples over 400 rows, 4 rows each, so sample 150 is at (150 -
    // 100) * 4 = 200.
    EXPECT_TRUE(zoomed.sample2GraphicLine(150, 1000, 300, 400, x1, y1, x2, y2));
    EXPECT_EQ(y1, 200);
    // getSample is the first sample plus the row divided by 4, rounded down, with no clamp to the
    // window: row 399 gives 199, row 400 gives 200 and row -1 gives 99.
    EXPECT_EQ(zoomed.getSample(1000, 10, 399, 300, 400), 199);
    EXPECT_EQ(zoomed.getSample(1000, 10, 400, 300, 400), 200);
    EXPECT_EQ(zoomed.getSample(1000, 10, -1, 300, 400), 99);
}

TEST_F(ClassOrvanoGraphicTest, PointsBetweenBandsAndLinesAcrossABand) {
    ClassOrvanoGraphic v;
    double x = -1, y = -1;
    // Fractional channels map linearly across the bands. The centre of channel c is (c - 0.5) *
    // 100, so 2.5 gives 200.
    EXPECT_TRUE(v.getPointFromChannelAndSample(2.5, 0, 12, 1000, 1200, 600, x, y));
    EXPECT_EQ(x, 200); // the boundary between channels 2 and 3
    EXPECT_EQ(y, 0);
    v.setGroup(1); // channel 2 is not shown: point still computed
    EXPECT_FALSE(v.getPointFromChannelAndSample(2.5, 0, 12, 1000, 1200, 600, x, y));
    x = y = -7;
    EXPECT_FALSE(v.getPointFromChannelAndSample(1, 0, 0, 1000, 1200, 600, x, y));
    EXPECT_EQ(std::make_tuple(x, y), std::make_tuple(-7.0, -7.0)); // nothing written without channels
    v.resetGroup();
    double x1, y1, x2, y2;
    // A line across channel 3's band (x 200..300) at sample 500 of 1000, which is row 500 * 600 /
    // 1000 = 300.
    EXPECT_TRUE(v.getLineFromChannelAndSample(3, 500, 12, 1000, 1200, 600, x1, y1, x2, y2));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(200.0, 300.0, 300.0, 300.0));
}

TEST_F(ClassOrvanoGraphicTest, EmptyWindowsGiveFalseAndNoNonsense) {
    ClassOrvanoGraphic v;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A recording of 0 samples returns false and leaves the output at 0; getSample on it also
    // gives 0.
    EXPECT_FALSE(v.sample2GraphicLine(0, 0, 100, 100, x1, y1, x2, y2)); // a recording of 0 samples
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(v.getSample(0, 10, 10, 100, 100), 0);
    // A group of 0 channels draws no band, yet getChannel still answers 1 at x 50, and a picture
    // of no size yields sample 0.
    v.setGroup(0); // no channel
    EXPECT_FALSE(v.channel2GraphicRectangle(1, 12, 100, 100, x1, y1, x2, y2));
    EXPECT_EQ(v.getChannel(12, 50, 50, 100, 100), 1);
    EXPECT_EQ(v.getSample(100, 10, 10, 0, 0), 0); // a picture of no size
}

TEST_F(ClassOrvanoGraphicTest, LabelPositions) {
    ClassOrvanoGraphic v;
    double x = -1, y = -1;
    // 4 channels over 0..400: band 100, a 30-wide label centred on channel 2.
    EXPECT_TRUE(v.getPositionOfChannelLabel(0, 400, 0, 20, 4, 2, 30, 10, x, y));
    // The band is 100, so channel 2's centre is 150; minus half of the 30-pixel width this gives
    // 135.
    EXPECT_EQ(x, 135);
    EXPECT_EQ(y, -1); // not written in this layout
    // Channel 4's centre 350 minus 75 would put the label's right end at 425, past 400, so x is
    // moved back to 400 - 150 = 250.
    EXPECT_TRUE(v.getPositionOfChannelLabel(0, 400, 0, 20, 4, 4, 150, 10, x, y));
    EXPECT_EQ(x, 250); // kept inside the area
    // Channel 5 of 4 does not exist, so the call returns false.
    EXPECT_FALSE(v.getPositionOfChannelLabel(0, 400, 0, 20, 4, 5, 30, 10, x, y));
    // Time label k at the tenth k of 1000 samples, on a 500-high strip.
    EXPECT_TRUE(v.getPositionOfTimeLabel(0, 50, 0, 500, 1000, 3, 40, 10, x, y));
    // Sample 300 of 1000 on 500 rows is row 150; minus half of the 10-pixel height this gives 145.
    EXPECT_EQ(y, 145);
    v.setSamplesRange(0, 199);
    EXPECT_FALSE(v.getPositionOfTimeLabel(0, 50, 0, 500, 1000, 3, 40, 10, x, y));
    EXPECT_EQ(y, 0); // written also when not shown
    v.changeChannelsOnXAxis();
    // Channels along Y: channel 1 fills y 300..400 of the strip. Its centre 350 minus half of the
    // 10-pixel height gives 345.
    EXPECT_TRUE(v.getPositionOfChannelLabel(0, 20, 0, 400, 4, 1, 30, 10, x, y));
    EXPECT_EQ(y, 345); // channel 1 at the bottom
}

TEST_F(ClassOrvanoGraphicTest, ScrollArrowsOnlyWhereAFurtherChannelExists) {
    ClassOrvanoGraphic v;
    v.initArrays(12);
    // No arrow shows while every channel is shown.
    EXPECT_EQ(v.getPositionOfLeftArrow(5, 100, 32, 400), -1); // all channels shown
    v.setGroup(4);
    v.scrollRightGroup();
    v.scrollRightGroup(); // 3..6
    // Channels 3..6 are shown, so channel 2 exists to the left. The arrow shows only while x lies
    // in the first 20 pixels (19 yes, 20 no), centred on the pointer: 100 - 16 = 84.
    EXPECT_EQ(v.getPositionOfLeftArrow(19, 100, 32, 400), 84);
    EXPECT_EQ(v.getPositionOfLeftArrow(20, 100, 32, 400), -1);
    // Near the bottom the 32-pixel arrow is kept inside the 400 rows at 400 - 32 = 368. An arrow
    // taller than the picture sits at 0.
    EXPECT_EQ(v.getPositionOfLeftArrow(5, 395, 32, 400), 368);
    EXPECT_EQ(v.getPositionOfLeftArrow(5, 100, 500, 400), 0); // taller than the picture
    // The right arrow needs x in the last 20 of 600 pixels (581 yes, 580 no) and a channel past 6.
    EXPECT_EQ(v.getPositionOfRightArrow(581, 100, 32, 600, 400, 12), 84);
    EXPECT_EQ(v.getPositionOfRightArrow(580, 100, 32, 600, 400, 12), -1);
    EXPECT_EQ(v.getPositionOfUpArrow(300, 5, 32, 600, 12), -1); // wrong layout
    v.scrollLeftGroup();
    v.scrollLeftGroup(); // 1..4
    // Back at 1..4 there is no channel to the left.
    EXPECT_EQ(v.getPositionOfLeftArrow(5, 100, 32, 400), -1);
    for (int i = 0; i < 8; ++i)
        v.scrollRightGroup(); // 9..12
    // At 9..12 there is no channel past 12 on the right.
    EXPECT_EQ(v.getPositionOfRightArrow(599, 100, 32, 600, 400, 12), -1);
    v.changeChannelsOnXAxis();
    EXPECT_EQ(v.getPositionOfUpArrow(300, 5, 32, 600, 12), -1); // the group ends at 12
    // Along Y the down arrow shows within 20 rows of the bottom, centred on x at 300 - 16 = 284.
    // At y 380 it hides.
    EXPECT_EQ(v.getPositionOfDownArrow(300, 395, 32, 600, 400), 284);
    EXPECT_EQ(v.getPositionOfDownArrow(300, 380, 32, 600, 400), -1);
}

// ---- Trace polylines and grid ----------------------------------------------------------------

TEST_F(ClassOrvanoGraphicTest, TracePointsLieInTheirBand) {
    ClassOrvanoGraphic v;
    sized(v, 12);
    const std::vector<int32_t> samples = {0, 1000, -1000, 3000};
    std::vector<double> x, y;
    int32_t m = 0;
    // Channel 3 of 12 on 1200 pixels has its centre at 250 and moves 100 pixels per range of 2000,
    // so x = 250 + s * 100 / 2000. 1000 gives 300 and 3000 gives 400, past the band. Time runs
    // down, placing the 4 samples at rows 0, 200, 400 and 600.
    ASSERT_TRUE(v.drawChannel3(3, 12, 4, samples, 0, 1200, 600, x, y, m));
    EXPECT_EQ(m, 4);
    EXPECT_EQ(x, (std::vector<double>{250, 300, 200, 400})); // level 0 never clips
    EXPECT_EQ(y, (std::vector<double>{0, 200, 400, 600}));
    v.setCutZoom(3, 1);
    ASSERT_TRUE(v.drawChannel3(3, 12, 4, samples, 0, 1200, 600, x, y, m));
    // At level 1 in clip mode the points are held within 250 ± 40: 300 and 400 become 290, and 200
    // becomes 210. The range read by the view stays 2000.
    EXPECT_EQ(x, (std::vector<double>{250, 290, 210, 290}));
    v.changeCutMode(); // clip mode off
    ASSERT_TRUE(v.drawChannel3(3, 12, 4, samples, 0, 1200, 600, x, y, m));
    // With clip mode off the level no longer bounds the point, and 3000 is back at 400.
    EXPECT_EQ(x[3], 400);
}

TEST_F(ClassOrvanoGraphicTest, TracePointsAlongYAndTimeScale) {
    ClassOrvanoGraphic v;
    sized(v, 12);
    v.changeChannelsOnXAxis();
    std::vector<int32_t> samples(1000, 77);
    std::vector<double> x, y;
    int32_t m = 0;
    ASSERT_TRUE(v.drawChannel3(1, 12, 1000, samples, 77, 1000, 600, x, y, m));
    // Samples equal to the mean of 77 sit on the zero line, which is the centre 575 of channel 1's
    // band at the bottom.
    EXPECT_EQ(y[0], 575); // the middle of the bottom band
    EXPECT_EQ(m, 1000);
    // Time spans m - 1 intervals, so sample i lies at i * 1000 / 999 and the last one at exactly
    // 1000.
    EXPECT_DOUBLE_EQ(x[500], 500.0 * 1000 / 999);
    EXPECT_EQ(x[999], 1000);
}

TEST_F(ClassOrvanoGraphicTest, TraceIsNotComputedWhenItCannotBeDrawn) {
    ClassOrvanoGraphic v;
    std::vector<int32_t> samples(100, 0);
    std::vector<double> x{9}, y{9};
    int32_t m = -5;
    v.initArrays(12);
    // Ranges are given for 11 channels, fewer than the 12 stated, so no trace is computed.
    v.setRanges(11, std::vector<double>(12, 1.0)); // one channel short
    EXPECT_FALSE(v.drawChannel3(1, 12, 100, samples, 0, 100, 100, x, y, m));
    sized(v, 12);
    v.setGroup(4);
    EXPECT_FALSE(v.drawChannel3(5, 12, 100, samples, 0, 100, 100, x, y, m)); // not in the group
    v.resetGroup();
    v.setSamplesRange(50, 40); // empty window
    EXPECT_FALSE(v.drawChannel3(1, 12, 100, samples, 0, 100, 100, x, y, m));
    v.setSamplesRange(-1, -1);
    EXPECT_FALSE(v.drawChannel3(1, 12, 200, samples, 0, 100, 100, x, y, m)); // fewer samples held than stated
    // None of the calls that returned false wrote to the outputs.
    EXPECT_EQ(x, std::vector<double>{9});
    EXPECT_EQ(m, -5);
}

TEST_F(ClassOrvanoGraphicTest, RangeZeroCountsAsOneAndOneSampleIsOnePointAtTheStart) {
    ClassOrvanoGraphic v;
    // One channel with range 0, which the view treats as 1.
    sized(v, 1, 0);
    std::vector<int32_t> samples = {3, 5};
    // The window 1..1 holds one sample, value 5, which becomes a single point at row 0.
    v.setSamplesRange(1, 1);
    std::vector<double> x, y;
    int32_t m = 0;
    ASSERT_TRUE(v.drawChannel3(1, 1, 2, samples, 0, 100, 50, x, y, m));
    EXPECT_EQ(m, 1);
    // The centre 50 plus 5 * 100 / 1 is 550, which is (5 + 0.5) * 100.
    EXPECT_EQ(x, std::vector<double>{(5 + 0.5) * 100});
    EXPECT_EQ(y, std::vector<double>{0});
}

TEST_F(ClassOrvanoGraphicTest, TraceFromASampleTable) {
    ClassOrvanoGraphic v;
    sized(v, 2);
    // A SampleTable source of 2 channels by 3 samples. Channel 2's sample 1 is set to -1000 and
    // every other entry reads 0.
    SampleTable table(2, 3);
    table.set(2, 1, -1000);
    std::vector<double> x, y;
    int32_t m = 0;
    ASSERT_TRUE(v.drawChannel3(2, 2, 3, table, 0, 200, 100, x, y, m));
    // Channel 2's centre on 200 pixels is 150, and -1000 at range 2000 moves it 50 left, to 100.
    EXPECT_EQ(x[0], 150);
    EXPECT_EQ(x[1], 100);
}

TEST_F(ClassOrvanoGraphicTest, GridOfChannelLinesAndTenths) {
    ClassOrvanoGraphic v;
    std::vector<double> x1, y1, x2, y2;
    // 12 channel lines plus 9 time lines at the tenths of 1000 samples give 21. Channel lines run
    // down the band centres at 50 + 100i, and time lines cross the full width at rows 60, 120 ..
    // 540.
    ASSERT_EQ(v.drawGrid(12, 1000, 1200, 600, x1, y1, x2, y2, false), 21);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(x1[i], 50 + 100 * i);
        EXPECT_EQ(std::make_tuple(y1[i], x2[i], y2[i]), std::make_tuple(0.0, x1[i], 600.0));
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(y1[12 + i], 60 * (i + 1));
        EXPECT_EQ(std::make_tuple(x1[12 + i], x2[12 + i]), std::make_tuple(0.0, 1200.0));
    }
    // With the last flag true the time lines are left out, so only the 12 channel lines remain.
    EXPECT_EQ(v.drawGrid(12, 1000, 1200, 600, x1, y1, x2, y2, true), 12);
    v.setSamplesRange(150, 349);
    // In the window 150..349 only the tenths 200 and 300 fall inside. They land at rows (200 -
    // 150) * 600 / 200 = 150 and 450.
    ASSERT_EQ(v.drawGrid(12, 1000, 1200, 600, x1, y1, x2, y2, false), 14);
    EXPECT_EQ(y1[12], 600.0 * 50 / 200);
    EXPECT_EQ(y1[13], 600.0 * 150 / 200);
    v.setSamplesRange(-1, -1);
    v.setGroup(6);
    v.scrollRightGroup();
    v.scrollRightGroup(); // 3..8
    // In the group 3..8, six channels share 1200 pixels in bands of 200, so the first centre is at
    // 100.
    EXPECT_EQ(v.drawGrid(12, 1000, 1200, 600, x1, y1, x2, y2, true), 6);
    EXPECT_EQ(x1[0], 100);
}

TEST_F(ClassOrvanoGraphicTest, GridHoldsEveryLineWhateverTheCounts) {
    ClassOrvanoGraphic v;
    std::vector<double> x1, y1, x2, y2;
    // 25 samples: step 2 gives 12 time lines, more than a fixed n + 10 would hold.
    EXPECT_EQ(v.drawGrid(1, 25, 100, 100, x1, y1, x2, y2, false), 13);
    // The last time line marks sample 24 of 25, which is row 96.
    EXPECT_EQ(y1.back(), 100.0 * 24 / 25);
    EXPECT_EQ(v.drawGrid(2, 5, 100, 100, x1, y1, x2, y2, false), 2);      // no tenths below 6 samples
    EXPECT_EQ(v.drawGrid(2, 35, 100, 100, x1, y1, x2, y2, false), 2 + 8); // step 4: 4, 8 .. 32
    v.changeChannelsOnXAxis();
    // Channels along Y with 0 samples give three channel lines across the width. The bands are 30
    // high, the first line is at y 15, and there are no time lines.
    ASSERT_EQ(v.drawGrid(3, 0, 300, 90, x1, y1, x2, y2, false), 3);
    EXPECT_EQ(std::make_tuple(x1[0], y1[0], x2[0], y2[0]), std::make_tuple(0.0, 15.0, 300.0, 15.0));
}
