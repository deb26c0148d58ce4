// The continue/break hub: flags, its event, and the two clock operations.
#include "ClassEvents.h"
#include "Clock.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ClassEvents, NewObjectHasEveryFlagClear) {
    ClassEvents events;
    EXPECT_FALSE(events.isContinue());
    EXPECT_FALSE(events.isBreak());
    EXPECT_FALSE(events.formClose());
}

// broken() sets break but not close, and emits brokenEvent once per call.
TEST(ClassEvents, BrokenSetsBreakAndRaisesTheEvent) {
    ClassEvents events;
    QSignalSpy spy(&events, &ClassEvents::brokenEvent);
    events.broken();
    EXPECT_TRUE(events.isBreak());
    EXPECT_FALSE(events.formClose());
    EXPECT_EQ(spy.count(), 1);
}

// closed() sets both break and close, yet emits no brokenEvent.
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

// isTimeLeft turns true only once at least the wait has passed on the monotonic clock. At 4.9 s
// after from it gives false; at 5.0 s it gives true.
TEST(ClassEvents, IsTimeLeftComparesWithTheWait) {
    testsupport::AdvancingMonotonicClock clock;
    ClassEvents events;
    const double from = Clock::monotonic();
    clock.advance(4.9);
    EXPECT_FALSE(events.isTimeLeft(from, 5));
    clock.advance(0.1);
    EXPECT_TRUE(events.isTimeLeft(from, 5));
}

// Wall-clock jumps of +4000 s and −8000 s add nothing to monotonic time, so the result stays
// false.
TEST(ClassEvents, IsTimeLeftIgnoresStepsOfTheWallClock) {
    testsupport::RunningClock wall(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58)));
    ClassEvents events;
    const double from = Clock::monotonic();
    wall.jump(4000.0);
    EXPECT_FALSE(events.isTimeLeft(from, 5));
    wall.jump(-8000.0);
    EXPECT_FALSE(events.isTimeLeft(from, 5));
}

// A break set beforehand makes the 30 s interruptible delay return at once.
TEST(ClassEvents, InterruptibleDelayEndsAtOnceWhenBreakIsAlreadySet) {
    ClassEvents events;
    events.broken();
    QElapsedTimer t;
    t.start();
    events.delay(30, true);
    EXPECT_LT(t.elapsed(), 5000);
}

// The timer can fire only if delay keeps running the event loop. The break it sets after 50 ms
// then cuts the 30 s wait short.
TEST(ClassEvents, InterruptibleDelayEndsAtABreakFromAnEvent) {
    ClassEvents events;
    QTimer::singleShot(50, &events, [&] { events.broken(); });
    QElapsedTimer t;
    t.start();
    events.delay(30, true);
    EXPECT_TRUE(events.isBreak());
    EXPECT_LT(t.elapsed(), 10000);
}

// The 0.5 s delay starts 200 ms before midnight on a stepping wall clock. It must still last at
// least 500 ms and must not hang.
TEST(ClassEvents, DelayRunsAcrossMidnightAndStepsOfTheWallClock) {
    testsupport::RunningClock clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59, 800)));
    clock.keepStepping(20);
    ClassEvents events;
    QElapsedTimer t;
    t.start();
    events.delay(0.5, true);
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_LT(t.elapsed(), 10000);
}

// With interrupt off, the break is ignored and the full 200 ms pass.
TEST(ClassEvents, NonInterruptibleDelayIgnoresTheBreak) {
    ClassEvents events;
    events.broken();
    QElapsedTimer t;
    t.start();
    events.delay(0.2, false);
    EXPECT_GE(t.elapsed(), 200);
}

} // namespace
