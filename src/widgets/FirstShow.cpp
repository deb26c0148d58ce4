/*
 * Runs load on the first show only, then queues one repaint followed by step for the next
 * event-loop pass.
 */
#include "FirstShow.h"

#include <QTimer>
#include <QWidget>

void FirstShow::shown(QWidget *window, const std::function<void()> &load, std::function<void()> step) {
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
    if (!m_stepQueued) {
        m_stepQueued = true;
        QTimer::singleShot(0, window, [window, step = std::move(step)] {
            window->repaint();
            step();
        });
    }
}
