#include "WaitLoop.h"

#include "Clock.h"
#include "DialogService.h"

#include <QCoreApplication>
#include <QThread>

namespace WaitLoop {

void pass(bool dispatchEvents) {
    if (dispatchEvents && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
}

bool mydelay(float seconds, bool dispatchEvents) {
    const double start = Clock::timer();
    bool done = false;
    while (!done) {
        const double elapsed = Clock::elapsedSince(start, Clock::timer());
        if (elapsed > seconds)
            done = true;
        else
            pass(dispatchEvents);
        if (done && dispatchEvents && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The wait above already corrects a crossing of midnight, so the check only
    // catches a clock that was set back by more than a day's remainder.
    const double total = Clock::elapsedSince(start, Clock::timer());
    if (total < seconds)
        Dialogs::msgBox(QStringLiteral("Timer Mismatch Error. Pregasi riportare questo errore al produttore"),
                        Dialogs::vbCritical, QStringLiteral("System Error"));
    return true;
}

} // namespace WaitLoop
