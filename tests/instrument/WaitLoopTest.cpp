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
    EXPECT_GE(t.elapsed(), 200);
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
    EXPECT_GE(real.elapsed(), 300);
    EXPECT_LT(real.elapsed(), 5000);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(WaitLoop, AFailedPassIsPacedAndASuccessfulOneIsNot) {
    testsupport::AdvancingMonotonicClock clock;
    // Whether a pass waited is told by an event posted before it: the pause
    // dispatches events, a pass that does not wait returns before any.
    QObject context;
    bool dispatched = false;
    const auto post = [&] {
        dispatched = false;
        QTimer::singleShot(0, &context, [&] { dispatched = true; });
    };
    post();
    WaitLoop::paceFailedPass(Clock::monotonic(), false, {});
    EXPECT_FALSE(dispatched);
    // A pass that failed at once waits out the rest of its interval, never less ...
    QElapsedTimer real;
    real.start();
    WaitLoop::paceFailedPass(Clock::monotonic(), true, {});
    EXPECT_GE(real.elapsed(), 200);
    EXPECT_TRUE(dispatched);
    // ... but not after a pass that lasted longer than it ...
    post();
    const double longAgo = Clock::monotonic();
    clock.advance(WaitLoop::kFailedPassInterval);
    WaitLoop::paceFailedPass(longAgo, true, {});
    EXPECT_FALSE(dispatched);
    // ... nor once it is told to stop: this pass would otherwise wait a minute.
    bool stop = false;
    QTimer::singleShot(20, &context, [&] { stop = true; });
    real.restart();
    WaitLoop::paceFailedPass(Clock::monotonic() + 60.0, true, [&] { return stop; });
    EXPECT_TRUE(stop);
    EXPECT_LT(real.elapsed(), 30000);
}

} // namespace
