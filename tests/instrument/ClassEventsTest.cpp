// The continue/break hub: flags, its event, and the two clock operations.
#include "ClassEvents.h"
#include "Clock.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A clock that runs in real time from a chosen moment.
class RunningClock {
public:
    explicit RunningClock(const QDateTime &start) {
        m_timer.start();
        Clock::setSource([start, this] { return start.addMSecs(m_timer.elapsed()); });
    }
    ~RunningClock() { Clock::setSource({}); }

private:
    QElapsedTimer m_timer;
};

TEST(ClassEvents, NewObjectHasEveryFlagClear) {
    ClassEvents events;
    EXPECT_FALSE(events.isContinue());
    EXPECT_FALSE(events.isBreak());
    EXPECT_FALSE(events.formClose());
}

TEST(ClassEvents, BrokenSetsBreakAndRaisesTheEvent) {
    ClassEvents events;
    QSignalSpy spy(&events, &ClassEvents::brokenEvent);
    events.broken();
    EXPECT_TRUE(events.isBreak());
    EXPECT_FALSE(events.formClose());
    EXPECT_EQ(spy.count(), 1);
}

TEST(ClassEvents, ClosedSetsBreakAndCloseWithoutTheEvent) {
    ClassEvents events;
    QSignalSpy spy(&events, &ClassEvents::brokenEvent);
    events.closed();
    EXPECT_TRUE(events.isBreak());
    EXPECT_TRUE(events.formClose());
    EXPECT_EQ(spy.count(), 0);
}

TEST(ClassEvents, ContinuedSetsOnlyContinue) {
    ClassEvents events;
    events.continued();
    EXPECT_TRUE(events.isContinue());
    EXPECT_FALSE(events.isBreak());
}

TEST(ClassEvents, IsTimeLeftComparesWithTheWait) {
    testsupport::FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0)));
    ClassEvents events;
    const double from = Clock::timer();
    clock.advance(4.9);
    EXPECT_FALSE(events.isTimeLeft(from, 5));
    clock.advance(0.1);
    EXPECT_TRUE(events.isTimeLeft(from, 5));
}

TEST(ClassEvents, IsTimeLeftAcrossMidnight) {
    testsupport::FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58)));
    ClassEvents events;
    const double from = Clock::timer();
    clock.advance(4.0);
    EXPECT_FALSE(events.isTimeLeft(from, 5));
    clock.advance(1.5);
    EXPECT_TRUE(events.isTimeLeft(from, 5));
}

TEST(ClassEvents, InterruptibleDelayEndsAtOnceWhenBreakIsAlreadySet) {
    ClassEvents events;
    events.broken();
    QElapsedTimer t;
    t.start();
    events.delay(30, true);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(ClassEvents, InterruptibleDelayEndsAtABreakFromAnEvent) {
    ClassEvents events;
    QTimer::singleShot(50, &events, [&] { events.broken(); });
    QElapsedTimer t;
    t.start();
    events.delay(30, true);
    EXPECT_TRUE(events.isBreak());
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(ClassEvents, DelayRunsAcrossMidnight) {
    RunningClock clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59, 800)));
    ClassEvents events;
    QElapsedTimer t;
    t.start();
    events.delay(0.5, false);
    EXPECT_GE(t.elapsed(), 490);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_LT(Clock::timer(), 10.0); // the clock is past midnight now
}

TEST(ClassEvents, NonInterruptibleDelayIgnoresTheBreak) {
    ClassEvents events;
    events.broken();
    QElapsedTimer t;
    t.start();
    events.delay(0.2, false);
    EXPECT_GE(t.elapsed(), 190);
}

} // namespace
