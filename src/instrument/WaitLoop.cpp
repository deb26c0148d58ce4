#include "WaitLoop.h"

#include "Clock.h"
#include "DialogService.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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
        QThread::msleep(static_cast<unsigned long>(remaining * 1000.0));
        return;
    }
    // Sleep in the event loop: a click or a key wakes it at once, and the timer
    // at the end of the interval; nothing runs in between.
    bool due = false;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [&due] { due = true; });
    end.start(static_cast<int>(remaining * 1000.0) + 1);
    while (!due && !(stop && stop()) && Clock::monotonic() - passStart < kFailedPassInterval)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace WaitLoop
