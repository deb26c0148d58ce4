/*
 * Tests fault rules in two ways: how the rule text parses and prints, and how each rule changes
 * the Reply an InstrumentCore gives for single frames. Cores are built from parsed command-line
 * options, and every frame is handled at time 0. The tests look only at Reply fields (answered,
 * bytes, delayMs, disconnect, stray, pieces, gapMs) and use no transport.
 */
#include "FaultRule.h"
#include "InstrumentCore.h"
#include "SimTestFrames.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Two modules, a ramp waveform and zero sample time; the given rules are appended as --fault
// pairs.
InstrumentCore coreWithFaults(const QStringList &faults) {
    QStringList args = {"--modules", "1:01.50,2:01.50", "--waveform", "ramp", "--sample-time", "0"};
    for (const QString &f : faults)
        args << "--fault" << f;
    QString error;
    auto options = SimOptions::parse(args, error);
    // A parse failure fails the calling test, but a core from default options is still returned so
    // the test can run on.
    EXPECT_TRUE(options.has_value()) << error.toStdString();
    return InstrumentCore(options ? *options : SimOptions{});
}

const QByteArray mv = simFrame("MV", "----");
// The answer to mv with no fault: the default head version "02.20" padded with spaces to eight
// bytes.
const QByteArray headVersion("02.20   ");

} // namespace

// Each case lists the fields a text must yield. The values -1 for id and 0 for occurrence mean the
// part is absent, and the command is stored in upper case, so "dl" becomes "DL".
TEST(FaultRule, ParsesEveryForm) {
    struct Case {
        const char *text;
        FaultRule::Kind kind;
        bool hasArgument;
        int argument;
        const char *command;
        int id, occurrence;
        bool onward;
    } cases[] = {
        {"silence", FaultRule::Kind::Silence, false, 0, "", -1, 0, false},
        {"delay=300@MV", FaultRule::Kind::Delay, true, 300, "MV", -1, 0, false},
        {"drop=-2@dl/5#2", FaultRule::Kind::Drop, true, -2, "DL", 5, 2, false},
        {"corrupt#3+", FaultRule::Kind::Corrupt, false, 0, "", -1, 3, true},
        {"short=10@DL", FaultRule::Kind::Short, true, 10, "DL", -1, 0, false},
        {"disconnect=100@DL/2#1", FaultRule::Kind::Disconnect, true, 100, "DL", 2, 1, false},
        {"late@VE", FaultRule::Kind::Late, false, 0, "VE", -1, 0, false},
        {"stray=3#2", FaultRule::Kind::Stray, true, 3, "", -1, 2, false},
        {"split=4:40@SH", FaultRule::Kind::Split, true, 4, "SH", -1, 0, false},
        {"slow=80/5", FaultRule::Kind::Slow, true, 80, "", 5, 0, false},
        {"jitter=20", FaultRule::Kind::Jitter, true, 20, "", -1, 0, false},
    };
    for (const auto &c : cases) {
        QString error;
        auto rule = FaultRule::parse(c.text, error);
        ASSERT_TRUE(rule.has_value()) << c.text << " " << error.toStdString();
        EXPECT_EQ(rule->kind, c.kind) << c.text;
        EXPECT_EQ(rule->hasArgument, c.hasArgument) << c.text;
        EXPECT_EQ(rule->argument, c.argument) << c.text;
        EXPECT_EQ(rule->command, QByteArray(c.command)) << c.text;
        EXPECT_EQ(rule->id, c.id) << c.text;
        EXPECT_EQ(rule->occurrence, c.occurrence) << c.text;
        EXPECT_EQ(rule->onward, c.onward) << c.text;
        // Round trip: the printed form may differ from the input, but parsing it must give a rule
        // that prints the same text.
        auto again = FaultRule::parse(rule->toString(), error);
        ASSERT_TRUE(again.has_value()) << rule->toString().toStdString();
        EXPECT_EQ(again->toString(), rule->toString());
    }
}

// Each text breaks one rule, such as a missing or negative argument, an argument on silence, a
// three-letter command, occurrence 0, id 256, an empty "#" or a colon pair on delay. Each must
// also set an error.
TEST(FaultRule, RefusesMalformedRules) {
    for (const char *text :
         {"", "explode", "delay", "delay=-5", "silence=3", "short=-1", "drop@MVX", "corrupt#0", "drop@DL/256",
          "delay=10@MV#", "disconnect=-1", "slow", "jitter", "split=0", "delay=5:3", "late=-1", "stray=-2"}) {
        QString error;
        EXPECT_FALSE(FaultRule::parse(text, error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(FaultRule, SilenceIgnoresTheFrame) {
    InstrumentCore core = coreWithFaults({"silence@PT"});
    core.handle(simFrame("PT", {0xE8, 0x03, 0x0A, 0x00}), 0);
    // PT was never seen, so the core did not arm, while VE still answers.
    EXPECT_EQ(core.phase(0), InstrumentCore::Phase::Idle); // never armed
    EXPECT_TRUE(core.handle(simFrame("VE", {1, 0, 0, 0}), 0).answered);
}

TEST(FaultRule, OccurrenceAndIdLimitTheFault) {
    // "#2" silences only the second MV. "/2#1+" silences module 2's VE from the first frame
    // onward, while module 1's VE keeps answering.
    InstrumentCore core = coreWithFaults({"silence@MV#2", "silence@VE/2#1+"});
    EXPECT_TRUE(core.handle(mv, 0).answered);
    EXPECT_FALSE(core.handle(mv, 0).answered);
    EXPECT_TRUE(core.handle(mv, 0).answered);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(core.handle(simFrame("VE", {1, 0, 0, 0}), 0).answered);
        EXPECT_FALSE(core.handle(simFrame("VE", {2, 0, 0, 0}), 0).answered);
    }
}

// Each case faults MV once and compares the result with "02.20   ". Plain drop removes the last
// byte and drop=0 the first. Corrupt inverts the bits of byte 1, or of the last byte by default.
// short=3 cuts three bytes. disconnect keeps "02.2", or nothing with =0, and marks the reply for
// disconnect.
TEST(FaultRule, EachFaultShapesTheAnswer) {
    struct Case {
        const char *fault;
        QByteArray bytes;
        int delayMs;
        bool disconnect;
    } cases[] = {
        {"delay=400@MV", headVersion, 400, false},
        {"drop@MV", "02.20  ", 0, false},
        {"drop=0@MV", "2.20   ", 0, false},
        {"corrupt=1@MV", QByteArray("0") + char(~'2') + ".20   ", 0, false},
        {"corrupt@MV", QByteArray("02.20  ") + char(~' '), 0, false},
        {"short=3@MV", "02.20", 0, false},
        {"disconnect@MV", "02.2", 0, true},
        {"disconnect=0@MV", "", 0, true},
        {"delay=5@VE", headVersion, 0, false}, // another command: untouched
    };
    for (const auto &c : cases) {
        InstrumentCore core = coreWithFaults({c.fault});
        const Reply r = core.handle(mv, 0);
        EXPECT_TRUE(r.answered) << c.fault;
        EXPECT_EQ(r.bytes, c.bytes) << c.fault;
        EXPECT_EQ(r.delayMs, c.delayMs) << c.fault;
        EXPECT_EQ(r.disconnect, c.disconnect) << c.fault;
    }
}

TEST(FaultRule, ShortSampleBlockOfTheSecondDownload) {
    // After PT and SM, each DL answers 2004 bytes. The occurrence counts DL frames across module
    // ids, so only the second frame (module 2) loses two bytes, and the third is whole again.
    InstrumentCore core = coreWithFaults({"short=2@DL#2"});
    core.handle(simFrame("PT", {0xE8, 0x03, 0xE8, 0x03}), 0);
    core.handle(simFrame("SM", "----"), 0);
    EXPECT_EQ(core.handle(simFrame("DL", {1, 0, 0, 0}), 0).bytes.size(), 2004);
    EXPECT_EQ(core.handle(simFrame("DL", {2, 0, 0, 0}), 0).bytes.size(), 2002);
    EXPECT_EQ(core.handle(simFrame("DL", {1, 0, 0, 0}), 0).bytes.size(), 2004);
}

TEST(FaultRule, DisconnectOnACommandWithoutAnswer) {
    // SM gets no answer, yet the Reply still carries the disconnect, so the link can drop without
    // sending any bytes.
    InstrumentCore core = coreWithFaults({"disconnect@SM"});
    const Reply r = core.handle(simFrame("SM", "----"), 0);
    EXPECT_FALSE(r.answered);
    EXPECT_TRUE(r.disconnect);
}

TEST(FaultRule, LatencyAddsToEveryAnswer) {
    QString error;
    auto options = SimOptions::parse({"--latency", "20", "--fault", "delay=100@MV#1"}, error);
    ASSERT_TRUE(options.has_value());
    InstrumentCore core(*options);
    // The first MV gets 100 + 20 = 120 ms. Once "#1" is spent, the second gets only the 20 ms
    // latency.
    EXPECT_EQ(core.handle(mv, 0).delayMs, 120);
    EXPECT_EQ(core.handle(mv, 0).delayMs, 20);
    EXPECT_FALSE(core.handle(simFrame("PT", {0, 0, 0, 0}), 0).answered);
}

TEST(FaultRule, FaultsAddedAndClearedAtRunTime) {
    InstrumentCore core = coreWithFaults({});
    QString error;
    // Rules added at run time act on the next frame. This is the path the "fault" and
    // "clear-faults" control lines take.
    core.addFault(*FaultRule::parse("silence@MV", error));
    EXPECT_FALSE(core.handle(mv, 0).answered);
    core.clearFaults();
    EXPECT_TRUE(core.handle(mv, 0).answered);
}

// These faults change timing and framing, not the answer's bytes. Late waits past the command's
// time-out by 10 ms, or by the argument (VE 100 + 10, MV 250 + 30). Stray prepends 0xFF bytes.
// Split gives 2 pieces 30 ms apart by default. slow=80/1 delays only module 1's frames.
TEST(FaultRule, LineFaultsShapeTheAnswer) {
    struct Case {
        const char *fault;
        QByteArray frame;
        int delayMs;
        QByteArray stray;
        int pieces, gapMs;
    } cases[] = {
        {"late@VE", simFrame("VE", {1, 0, 0, 0}), 110, "", 1, 0}, // 10 ms after its 0.1 s time-out
        {"late=30@MV", mv, 280, "", 1, 0},                        // after 0.25 s
        {"stray@MV", mv, 0, "\xFF", 1, 0},
        {"stray=2@MV", mv, 0, "\xFF\xFF", 1, 0},
        {"split@MV", mv, 0, "", 2, 30},
        {"split=3:70@MV", mv, 0, "", 3, 70},
        {"slow=80/1", simFrame("VE", {1, 0, 0, 0}), 80, "", 1, 0},
        {"slow=80/1", simFrame("BV", {1, 0, 0, 0}), 0, "", 1, 0}, // a booster is no module
        {"slow=80/1", simFrame("VE", {2, 0, 0, 0}), 0, "", 1, 0}, // another module
    };
    for (const auto &c : cases) {
        // Two modules and one booster, so BV and module 2's VE both have a unit to answer them.
        QStringList args = {"--modules", "1-2:03.10", "--boosters", "1", "--fault", c.fault};
        QString error;
        auto options = SimOptions::parse(args, error);
        ASSERT_TRUE(options.has_value()) << error.toStdString();
        InstrumentCore core(*options);
        const Reply r = core.handle(c.frame, 0);
        EXPECT_TRUE(r.answered) << c.fault;
        EXPECT_EQ(r.delayMs, c.delayMs) << c.fault;
        EXPECT_EQ(r.stray, c.stray) << c.fault;
        EXPECT_EQ(r.pieces, c.pieces) << c.fault;
        EXPECT_EQ(r.gapMs, c.gapMs) << c.fault;
    }
}

TEST(FaultRule, StrayBytesGoOutAlsoWithoutAnAnswer) {
    // The stray bytes ride on the Reply even with no answer; sendReply then sends them alone.
    InstrumentCore core = coreWithFaults({"stray@PT"});
    const Reply r = core.handle(simFrame("PT", {0xE8, 0x03, 0x0A, 0x00}), 0);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.stray, QByteArray("\xFF"));
}

// All 200 delays must lie within 0 to 20 ms, and more than 10 distinct values must appear, which
// shows the delay changes from frame to frame.
TEST(FaultRule, JitterStaysWithinItsBoundAndVaries) {
    InstrumentCore core = coreWithFaults({"jitter=20"});
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int d = core.handle(mv, 0).delayMs;
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 20);
        seen.insert(d);
    }
    EXPECT_GT(seen.size(), 10u);
}
