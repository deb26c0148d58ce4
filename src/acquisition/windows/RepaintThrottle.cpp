/*
 * Coalesces repaint requests: each widget is queued once, and the whole queue is painted at once
 * when the interval since the last batch has passed, otherwise by one single-shot timer for the
 * rest of the interval.
 */
#include "RepaintThrottle.h"

#include <algorithm>

RepaintThrottle::RepaintThrottle(QObject *parent, int intervalMs)
    : QObject(parent), m_intervalMs(intervalMs) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RepaintThrottle::repaintPending);
}

void RepaintThrottle::request(QWidget *widget) {
    if (!widget)
        return;
    // A widget asked for twice before the next batch is painted only once.
    if (std::find(m_pending.begin(), m_pending.end(), widget) == m_pending.end())
        m_pending.emplace_back(widget);
    // An invalid clock means nothing was painted yet, so the first request paints at once.
    if (!m_sinceLast.isValid() || m_sinceLast.elapsed() >= m_intervalMs) {
        repaintPending();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start(static_cast<int>(std::max<qint64>(1, m_intervalMs - m_sinceLast.elapsed())));
}

void RepaintThrottle::flush() {
    if (!m_pending.empty())
        repaintPending();
}

void RepaintThrottle::repaintPending() {
    m_timer.stop();
    std::vector<QPointer<QWidget>> widgets;
    // Swapping out the queue lets requests made during the repaints start a fresh queue.
    widgets.swap(m_pending);
    for (const QPointer<QWidget> &w : widgets)
        if (w && w->isVisible())
            w->repaint();
    m_sinceLast.start();
}
