/*
 * Keeps the continue, break and close flags that the operation and its windows share, and runs the
 * waits that poll the break flag.
 */
#include "ClassEvents.h"

#include "Clock.h"
#include "WaitLoop.h"

ClassEvents::ClassEvents(QObject *parent) : QObject(parent) {}

void ClassEvents::continued() {
    m_continue = true;
}

void ClassEvents::broken() {
    m_break = true;
    emit brokenEvent();
}

void ClassEvents::closed() {
    m_break = true;
    m_formClose = true;
}

void ClassEvents::delay(double seconds, bool interruptible) {
    const double start = Clock::monotonic();
    for (;;) {
        if (Clock::monotonic() - start > seconds)
            return;
        if (interruptible && m_break)
            return;
        // The break flag is checked before and after passing events, so a break set by a handler
        // run during that pass ends the wait at once. isTimeLeft compares with >=, while delay
        // needs strictly more than `seconds`.
        WaitLoop::pass(interruptible);
        if (interruptible && m_break)
            return;
    }
}

bool ClassEvents::isTimeLeft(double from, double secondsToWait) const {
    return Clock::monotonic() - from >= secondsToWait;
}
