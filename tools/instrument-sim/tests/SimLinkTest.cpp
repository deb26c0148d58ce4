#include "SimLink.h"

#include <gtest/gtest.h>

namespace {

// A link on a hand-moved clock that records what it writes and when.
class RecordingLink : public SimLink {
public:
    explicit RecordingLink(bool pace) : SimLink(pace) {}
    QString description() const override { return "test"; }

    void at(qint64 ms) {
        m_now = ms;
        pump();
    }
    // The simulator works until `ms` (the processor time it uses grows with it).
    void workUntil(qint64 ms) {
        m_work += ms - m_now;
        m_now = ms;
    }
    // The link's own look at the line, as its timer takes it.
    void look(qint64 ms) {
        m_now = ms;
        watchLine();
    }
    // A request reaches the line at `ms`; the link reads it at `readMs`, looking
    // at the line every millisecond it is given in between.
    void request(const QByteArray &bytes, qint64 ms, qint64 readMs, bool lookMeanwhile) {
        unread = true;
        if (lookMeanwhile)
            for (qint64 t = ms; t <= readMs; ++t)
                look(t);
        m_now = readMs;
        unread = false;
        deliver(bytes);
    }

    QByteArray written;
    std::vector<std::pair<qint64, int>> writes; // time, bytes
    int drops = 0;
    bool unread = false;

protected:
    bool hasUnreadInput() const override { return unread; }
    void writeRaw(const QByteArray &bytes) override {
        written += bytes;
        writes.push_back({m_now, int(bytes.size())});
    }
    void dropLink() override { ++drops; }
    qint64 nowMs() const override { return m_now; }
    qint64 workMs() const override { return m_work; }

private:
    qint64 m_now = 0;
    qint64 m_work = 0;
};

} // namespace

TEST(SimLink, WithoutPacingAnswersGoOutAtOnce) {
    RecordingLink link(false);
    link.send(QByteArray(1000, 'x'), 0, 115200, false);
    EXPECT_EQ(link.written.size(), 1000);
}

TEST(SimLink, PacingFollowsTheBaudRate) {
    // 115200 baud is 11.52 bytes per millisecond; 230400 twice that.
    const std::pair<int, int> speeds[] = {{115200, 11}, {230400, 23}};
    for (const auto &[baud, perMs] : speeds) {
        RecordingLink link(true);
        link.send(QByteArray(1152, 'x'), 0, baud, false);
        EXPECT_EQ(link.written.size(), 1) << baud; // the first byte starts at once
        link.at(1);
        EXPECT_EQ(link.written.size(), 1 + perMs) << baud;
        link.at(50);
        EXPECT_EQ(link.written.size(), std::min(1152, int(50 * baud / 10000.0) + 1)) << baud;
        link.at(1000);
        EXPECT_EQ(link.written.size(), 1152) << baud;
    }
}

TEST(SimLink, DelayedAnswerHoldsBackTheNextOne) {
    RecordingLink link(false);
    link.send("first", 300, 115200, false);
    link.send("second", 0, 115200, false);
    link.at(299);
    EXPECT_TRUE(link.written.isEmpty());
    link.at(300);
    EXPECT_EQ(link.written, QByteArray("firstsecond"));
}

TEST(SimLink, DisconnectComesAfterTheBytesAndDropsTheRest) {
    RecordingLink link(true);
    link.send("abcdefghijklmnopqrstuvwxyz", 0, 115200, true);
    link.send("never", 0, 115200, false);
    EXPECT_EQ(link.drops, 0);
    link.at(10);
    EXPECT_EQ(link.written, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(link.drops, 1);
    link.at(20);
    EXPECT_EQ(link.written, QByteArray("abcdefghijklmnopqrstuvwxyz"));
}

TEST(SimLink, BackToBackAnswersShareTheLine) {
    RecordingLink link(true);
    link.send(QByteArray(115, 'a'), 0, 115200, false); // 10 ms of line time
    link.send(QByteArray(115, 'b'), 0, 115200, false);
    link.at(9);
    EXPECT_EQ(link.written.count('b'), 0);
    link.at(15);
    EXPECT_EQ(link.written.count('a'), 115);
    EXPECT_GT(link.written.count('b'), 0);
    EXPECT_LT(link.written.count('b'), 115);
    link.at(21);
    EXPECT_EQ(link.written.count('b'), 115);
}

TEST(SimLink, AnAnswerThatLeavesLateIsReportedOverdue) {
    for (const bool pace : {false, true}) {
        RecordingLink link(pace);
        std::vector<int> overdue;
        QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
        link.send("on time", 100, 115200, false);
        link.send("late", 200, 115200, false);
        link.at(100 + SimLink::overdueMs); // just within the allowance
        link.at(240);                      // the simulator was held up for 40 ms
        EXPECT_EQ(overdue, std::vector<int>{40}) << pace;
        link.at(1000);
        EXPECT_EQ(link.written, QByteArray("on timelate")) << pace;
    }
}

TEST(SimLink, AnAnswerHeldBackByTheOneBeforeIsNotOverdue) {
    for (const bool pace : {false, true}) {
        RecordingLink link(pace);
        int overdue = 0;
        QObject::connect(&link, &SimLink::overdue, [&](int) { ++overdue; });
        link.send("slow", 200, 115200, false);
        link.send("next", 10, 115200, false); // due at 10, but the line answers in order
        for (qint64 ms = 10; ms <= 300; ++ms)
            link.at(ms);
        EXPECT_EQ(overdue, 0) << pace;
        EXPECT_EQ(link.written, QByteArray("slownext")) << pace;
    }
}

// Lateness counts from when the request reached the line: a simulator held up
// before it read the request plays a late line as much as one held up after.
TEST(SimLink, AnAnswerIsLateFromWhenItsRequestReachedTheLine) {
    for (const bool pace : {false, true}) {
        RecordingLink link(pace);
        std::vector<int> overdue;
        QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
        QObject::connect(&link, &SimLink::received,
                         [&](const QByteArray &) { link.send("ok", 10, 115200, false); });
        link.look(0);
        link.look(4);
        // Read at once: due 10 ms later.
        link.request("a", 5, 5, false);
        link.at(15);
        EXPECT_TRUE(overdue.empty()) << pace;
        // Reached the line at 20 while the simulator was held up until 60: the
        // answer, due at 30, leaves at 70 (the line played is never early).
        link.look(19);
        link.request("b", 20, 60, true);
        link.at(69);
        EXPECT_EQ(link.written, QByteArray("ok")) << pace;
        link.at(70); // it starts going out
        EXPECT_GT(link.written.size(), 2) << pace;
        link.at(100);
        EXPECT_EQ(link.written, QByteArray("okok")) << pace;
        ASSERT_EQ(overdue.size(), 1u) << pace;
        EXPECT_EQ(overdue[0], 70 - 29) << pace; // from its last look at an empty line
    }
}

// A connection the simulator took late, held up: the request the program sent
// at once waited as long, and its answer is late from then.
TEST(SimLink, AConnectionTakenLateHasItsFirstAnswerDueFromWhenItCame) {
    for (const qint64 waited : {0, 40}) {
        RecordingLink link(false);
        std::vector<int> overdue;
        QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
        QObject::connect(&link, &SimLink::received,
                         [&](const QByteArray &) { link.send("ok", 10, 115200, false); });
        link.waitedToBeTaken(waited);
        link.request("a", 0, 0, false);
        link.at(10);
        EXPECT_EQ(link.written, QByteArray("ok")) << waited;
        if (waited == 0) {
            EXPECT_TRUE(overdue.empty());
        } else {
            ASSERT_EQ(overdue.size(), 1u);
            EXPECT_EQ(overdue[0], 40);
        }
    }
}

// Held up, a strict link leaves the line silent rather than send a straggler
// that could pass for the answer to the next request.
TEST(SimLink, AStrictLinkDropsALateAnswerAndWhatFollowsIt) {
    for (const bool pace : {false, true}) {
        RecordingLink link(pace);
        link.setStrictTiming(true);
        std::vector<int> overdue;
        QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
        link.send("on time", 100, 115200, false);
        link.at(100);
        link.send("late", 10, 115200, false);
        link.send("after", 20, 115200, false);
        link.at(160); // held up for 50 ms
        link.at(1000);
        EXPECT_EQ(link.written, QByteArray("on time")) << pace;
        EXPECT_EQ(overdue, std::vector<int>{50}) << pace;
        EXPECT_FALSE(link.busy()) << pace;
        // The next answer goes out as usual.
        link.send("next", 0, 115200, false);
        link.at(1100);
        EXPECT_EQ(link.written, QByteArray("on timenext")) << pace;
    }
}

// An answer timed against the program's time-out leaves when planned, counted from
// when its request reached the line: the simulator's own work on it is no excuse,
// and a few milliseconds more count as held up. Held up, a strict link drops it.
TEST(SimLink, AnAnswerOnTheEdgeOfTheTimeOutLeavesWhenPlannedOrNotAtAll) {
    struct Case {
        bool onTheEdge;
        qint64 workMs;   // the simulator's work between reading the request and queueing
        qint64 pumpAtMs; // when the simulator next gets to play the line
        bool sent;
    };
    // The request reaches the line at 5 and asks for an answer 103 ms later.
    const Case cases[] = {
        {true, 0, 108, true},   {true, 0, 116, true},   {true, 0, 117, false},
        {true, 2, 110, true},   {true, 20, 128, false}, // work is not added to the plan
        {false, 20, 128, true}, {false, 20, 143, true}, {false, 20, 144, false},
    };
    for (const bool pace : {false, true}) {
        for (const Case &c : cases) {
            RecordingLink link(pace);
            link.setStrictTiming(true);
            std::vector<int> overdue;
            QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
            QObject::connect(&link, &SimLink::received, [&](const QByteArray &) {
                link.workUntil(5 + c.workMs);
                link.send("answer", 103, 115200, false, c.onTheEdge);
            });
            link.look(5);
            link.request("VE", 5, 5, false);
            link.at(c.pumpAtMs);
            link.at(c.pumpAtMs + 100);
            const auto what = ::testing::Message() << "pace " << pace << ", edge " << c.onTheEdge << ", work "
                                                   << c.workMs << ", played at " << c.pumpAtMs;
            EXPECT_EQ(link.written, c.sent ? QByteArray("answer") : QByteArray()) << what;
            EXPECT_EQ(overdue.empty(), c.sent) << what;
        }
    }
}

// Between reading a request and queueing its answer the simulator's work is
// excused, not the time it waited for a processor: held up there, the answer
// would leave after the program gave up on it. A strict link drops it.
TEST(SimLink, OnlyTheSimulatorsWorkOnAnAnswerIsExcusedNotAWaitForTheProcessor) {
    struct Case {
        qint64 workMs; // processor time used between reading the request and queueing
        qint64 waitMs; // time spent waiting for a processor in between
        bool sent;
    };
    // The request reaches the line at 5 and asks for an answer 20 ms later.
    const Case cases[] = {{200, 0, true}, {0, 14, true}, {0, 16, false}, {0, 200, false}, {100, 200, false}};
    for (const bool pace : {false, true}) {
        for (const Case &c : cases) {
            RecordingLink link(pace);
            link.setStrictTiming(true);
            std::vector<int> overdue;
            QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
            QObject::connect(&link, &SimLink::received, [&](const QByteArray &) {
                link.workUntil(5 + c.workMs);
                link.at(5 + c.workMs + c.waitMs); // held up: no processor time used
                link.send("answer", 20, 115200, false);
            });
            link.look(5);
            link.request("VE", 5, 5, false);
            link.at(5 + c.workMs + c.waitMs + 20);
            link.at(5 + c.workMs + c.waitMs + 200);
            const auto what = ::testing::Message()
                              << "pace " << pace << ", work " << c.workMs << ", wait " << c.waitMs;
            EXPECT_EQ(link.written, c.sent ? QByteArray("answer") : QByteArray()) << what;
            EXPECT_EQ(overdue.empty(), c.sent) << what;
        }
    }
}

// Held up while a long answer is going out, the simulator pauses the line it
// plays: that counts as much as an answer that starts late. A pause while the
// line is idle does not.
TEST(SimLink, AHoldUpInTheMiddleOfAnAnswerIsReportedOverdue) {
    RecordingLink link(true);
    std::vector<int> overdue;
    QObject::connect(&link, &SimLink::overdue, [&](int ms) { overdue.push_back(ms); });
    link.look(0);
    link.look(50);                                      // idle: nothing to report
    link.send(QByteArray(1000, 'x'), 0, 115200, false); // about 87 ms at 11.52 bytes a millisecond
    link.at(50);
    link.look(51);
    link.at(60);
    link.look(60);
    link.look(60 + SimLink::overdueMs); // just within the allowance
    EXPECT_TRUE(overdue.empty());
    link.look(110); // held up for 35 ms with the block half sent
    EXPECT_EQ(overdue, std::vector<int>{110 - 60 - SimLink::overdueMs});
    for (qint64 ms = 110; ms <= 200; ++ms) {
        link.at(ms);
        link.look(ms);
    }
    link.look(300); // the block has gone out: a pause is nobody's concern
    EXPECT_EQ(overdue.size(), 1u);
    EXPECT_EQ(link.written.size(), 1000);
}
