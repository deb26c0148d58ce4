#include "WaitLoop.h"

#include "Clock.h"
#include "DialogService.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace WaitLoop {

void pass(bool dispatchEvents) {
    if (dispatchEvents && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
}

bool mydelay(float seconds, bool dispatchEvents) {
    const double start = Clock::monotonic();
    bool done = false;
    while (!done) {
        if (Clock::monotonic() - start > seconds)
            done = true;
        else
            pass(dispatchEvents);
        if (done && dispatchEvents && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // A monotonic clock never goes back; the check only catches a broken one.
    if (Clock::monotonic() - start < seconds)
        Dialogs::msgBox(QStringLiteral("Timer Mismatch Error. Pregasi riportare questo errore al produttore"),
                        Dialogs::vbCritical, QStringLiteral("System Error"));
    return true;
}

void paceFailedPass(double passStart, bool failed, const std::function<bool()> &stop) {
    if (!failed)
        return;
    const double remaining = kFailedPassInterval - (Clock::monotonic() - passStart);
    if (remaining <= 0)
        return;
    if (!QCoreApplication::instance()) {
        // Rounded up: a sleep cut short by the rounding would end the pause early.
        QThread::msleep(static_cast<unsigned long>(std::ceil(remaining * 1000.0)));
        return;
    }
    // Sleep in the event loop: a click or a key wakes it at once, and the timer
    // at the end of the interval; nothing runs in between. A coarse timer may
    // fire up to 5 % early, so the timer is precise and the pause ends only on
    // the clock: a timer that woke it too early is started again for the rest.
    QTimer end;
    end.setTimerType(Qt::PreciseTimer);
    end.setSingleShot(true);
    for (;;) {
        const double left = kFailedPassInterval - (Clock::monotonic() - passStart);
        if (left <= 0 || (stop && stop()))
            return;
        if (!end.isActive())
            end.start(static_cast<int>(std::ceil(left * 1000.0)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace WaitLoop
