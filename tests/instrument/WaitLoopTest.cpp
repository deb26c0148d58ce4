// The timed wait of the instrument work.
#include "WaitLoop.h"
#include "Clock.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(WaitLoop, WaitsMoreThanTheDelay) {
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(WaitLoop::mydelay(0.2f, false));
    EXPECT_GE(t.elapsed(), 190);
}

TEST(WaitLoop, ADelayOfZeroEndsOnceTheClockHasMoved) {
    int reads = 0;
    Clock::setMonotonicSource([&] { return reads++ < 3 ? 100.0 : 100.01; });
    EXPECT_TRUE(WaitLoop::mydelay(0.0f, false));
    EXPECT_GE(reads, 4);
    Clock::setMonotonicSource({});
}

TEST(WaitLoop, DispatchesEventsOnlyWhenAsked) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    WaitLoop::mydelay(0.05f, false);
    EXPECT_FALSE(fired);
    WaitLoop::mydelay(0.05f, true);
    EXPECT_TRUE(fired);
}

TEST(WaitLoop, StepsOfTheWallClockNeitherEndNorStretchAWait) {
    testsupport::ScriptedDialogs dialogs;
    // Across midnight, then an hour back and two forward, again and again.
    testsupport::RunningClock clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59, 900)));
    clock.keepStepping(5);
    QElapsedTimer real;
    real.start();
    WaitLoop::mydelay(0.3f, true);
    EXPECT_GE(real.elapsed(), 290);
    EXPECT_LT(real.elapsed(), 5000);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(WaitLoop, AFailedPassIsPacedAndASuccessfulOneIsNot) {
    testsupport::AdvancingMonotonicClock clock;
    QElapsedTimer real;
    real.start();
    WaitLoop::paceFailedPass(Clock::monotonic(), false, {});
    EXPECT_LT(real.elapsed(), 100);
    // A pass that failed at once waits out the rest of its interval ...
    real.restart();
    WaitLoop::paceFailedPass(Clock::monotonic(), true, {});
    EXPECT_GE(real.elapsed(), 190);
    // ... but not after a pass that lasted longer than it, nor once it is told to stop.
    const double longAgo = Clock::monotonic();
    clock.advance(WaitLoop::kFailedPassInterval);
    real.restart();
    WaitLoop::paceFailedPass(longAgo, true, {});
    EXPECT_LT(real.elapsed(), 100);
    bool stop = false;
    QTimer::singleShot(20, [&] { stop = true; });
    real.restart();
    WaitLoop::paceFailedPass(Clock::monotonic(), true, [&] { return stop; });
    EXPECT_TRUE(stop);
    EXPECT_LT(real.elapsed(), 150);
}

} // namespace
