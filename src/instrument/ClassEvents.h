#pragma once
// The continue/break hub shared by a long instrument operation and the windows
// that show it. The operation polls the flags inside its waits; the windows set
// them from their buttons. Flags only ever go from false to true.

#include <QObject>

class ClassEvents : public QObject {
    Q_OBJECT
public:
    explicit ClassEvents(QObject *parent = nullptr);

    bool isContinue() const { return m_continue; }
    bool isBreak() const { return m_break; }
    bool formClose() const { return m_formClose; }

    // Sets continue.
    void continued();
    // Sets break, then raises brokenEvent.
    void broken();
    // Sets break and formClose; raises nothing.
    void closed();

    // Waits more than `seconds` on the monotonic clock. With `interruptible` it
    // dispatches pending events and ends at a break.
    void delay(double seconds, bool interruptible);
    // True when at least `secondsToWait` seconds have passed since `from`, a
    // reading of Clock::monotonic().
    bool isTimeLeft(double from, double secondsToWait) const;

signals:
    void brokenEvent();

private:
    bool m_continue = false;
    bool m_break = false;
    bool m_formClose = false;
};
