#pragma once
// Keeps the progress windows from slowing the link: a widget asked to show its
// new state is repainted at once when its last repaint is older than the
// interval (about 30 repaints a second), otherwise once the interval has passed.
// The waits of the acquisition let timers run, so the late repaint comes while
// the step still runs.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class RepaintThrottle : public QObject {
public:
    explicit RepaintThrottle(QObject *parent = nullptr, int intervalMs = 33);

    void request(QWidget *widget);
    // Repaints whatever is still waiting (before a window closes).
    void flush();

private:
    void repaintPending();

    int m_intervalMs;
    QElapsedTimer m_sinceLast;
    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_pending;
};
