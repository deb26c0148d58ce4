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
    const QDateTime start(QDate(2026, 12, 12), QTime(8, 0, 0));
    Clock::setSource([&] { return start.addMSecs(reads++ < 3 ? 0 : 10); });
    EXPECT_TRUE(WaitLoop::mydelay(0.0f, false));
    EXPECT_GE(reads, 4);
    Clock::setSource({});
}

TEST(WaitLoop, DispatchesEventsOnlyWhenAsked) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    WaitLoop::mydelay(0.05f, false);
    EXPECT_FALSE(fired);
    WaitLoop::mydelay(0.05f, true);
    EXPECT_TRUE(fired);
}

TEST(WaitLoop, AWaitAcrossMidnightEndsOnTimeWithoutAnError) {
    testsupport::ScriptedDialogs dialogs;
    QElapsedTimer real;
    real.start();
    const QDateTime start(QDate(2026, 12, 12), QTime(23, 59, 59, 900));
    Clock::setSource([&] { return start.addMSecs(real.elapsed()); });
    WaitLoop::mydelay(0.3f, true);
    Clock::setSource({});
    EXPECT_GE(real.elapsed(), 290);
    EXPECT_LT(real.elapsed(), 5000);
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
