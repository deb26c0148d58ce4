#include "SimLink.h"

#include <algorithm>
#include <cmath>
#include <ctime>

SimLink::SimLink(bool pace, QObject *parent) : QObject(parent), m_pace(pace) {
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &SimLink::pump);
    m_watch.setTimerType(Qt::PreciseTimer);
    m_watch.setInterval(1);
    connect(&m_watch, &QTimer::timeout, this, &SimLink::watchLine);
    m_watch.start();
}

SimLink::~SimLink() = default;

qint64 SimLink::workMs() const {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
        return nowMs();
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void SimLink::watchLine() {
    const qint64 now = nowMs();
    // Held up in the middle of an answer, the simulator paused the line it plays
    // (a long block stops flowing): that is as late as an answer that started late.
    if (m_answerGoingOut && m_lastLookMs >= 0 && now - m_lastLookMs > m_goingOutLimitMs)
        emit overdue(int(now - m_lastLookMs));
    m_lastLookMs = now;
    m_answerGoingOut = answerGoingOut();
    m_goingOutLimitMs = m_queue.empty() ? m_lastDoneLimitMs : m_queue.front().overdueLimitMs;
    if (!hasUnreadInput())
        m_lastSeenEmptyMs = now;
}

bool SimLink::answerGoingOut() const {
    if (holdsUnwritten())
        return true;
    return !m_queue.empty() && m_queue.front().started && m_queue.front().sent < m_queue.front().bytes.size();
}

void SimLink::deliver(const QByteArray &bytes) {
    m_requestReadMs = nowMs();
    m_requestReadWorkMs = workMs();
    m_requestArrivedMs = std::min(m_lastSeenEmptyMs, m_requestReadMs);
    m_answeringRequest = true;
    emit received(bytes);
    m_answeringRequest = false;
}

void SimLink::send(const QByteArray &bytes, int delayMs, int baudRate, bool disconnectAfter, bool onTheEdge) {
    Chunk c;
    c.bytes = bytes;
    // The answer goes out `delayMs` after it was read (the line played is never
    // early), and is late when it starts after `delayMs` from the request's arrival.
    const qint64 now = nowMs();
    c.readyAtMs = now + std::max(delayMs, 0);
    // The simulator's own work on the answer between reading the request and
    // queueing it (a long block takes a while under the sanitizers) is no delay
    // of the line it plays: a real instrument has its block at hand. Only the
    // processor time it used counts as work: on a loaded machine the simulator
    // may wait far longer for a processor in between, and an answer excused that
    // wait would leave after the program gave up on it, a straggler. An answer on
    // the edge of the program's time-out is timed from the request alone: the
    // program's clock does not wait for the simulator's work.
    const qint64 work = m_answeringRequest && !onTheEdge
                            ? std::clamp(workMs() - m_requestReadWorkMs, qint64(0), now - m_requestReadMs)
                            : 0;
    c.dueAtMs = (m_answeringRequest ? m_requestArrivedMs : now) + work + std::max(delayMs, 0);
    c.bytesPerMs = baudRate / 10.0 / 1000.0; // 8 data bits, start and stop bit
    c.disconnect = disconnectAfter;
    c.overdueLimitMs = onTheEdge ? std::min(edgeOverdueMs, m_overdueLimitMs) : m_overdueLimitMs;
    m_queue.push_back(std::move(c));
    pump();
}

bool SimLink::noteStart(Chunk &c, double dueAtMs, qint64 now) {
    if (c.started)
        return true;
    c.started = true;
    if (now - dueAtMs <= c.overdueLimitMs)
        return true;
    emit overdue(int(now - dueAtMs));
    return false;
}

void SimLink::discardQueue() {
    m_queue.clear();
    m_timer.stop();
}

void SimLink::pump() {
    const qint64 now = nowMs();
    while (!m_queue.empty()) {
        Chunk &c = m_queue.front();
        if (now < c.readyAtMs)
            break;
        if (!m_pace || c.bytes.isEmpty()) {
            // An answer held back by the one before it is not late of itself.
            if (!noteStart(c, std::max(double(c.dueAtMs), m_previousDoneAtMs), now) && m_strict) {
                discardQueue();
                return;
            }
            if (c.sent < c.bytes.size())
                writeRaw(c.bytes.mid(c.sent));
            c.sent = int(c.bytes.size());
        } else {
            if (c.startAtMs < 0) {
                c.startAtMs = std::max(double(c.readyAtMs), m_lineFreeAtMs);
                c.dueStartAtMs = std::max(double(c.dueAtMs), m_lineFreeAtMs);
            }
            if (now >= c.startAtMs && !noteStart(c, c.dueStartAtMs, now) && m_strict) {
                discardQueue();
                return;
            }
            const double elapsed = now - c.startAtMs;
            const int due =
                elapsed < 0 ? 0
                            : std::min<int>(int(c.bytes.size()), int(std::floor(elapsed * c.bytesPerMs)) + 1);
            if (due > c.sent) {
                writeRaw(c.bytes.mid(c.sent, due - c.sent));
                c.sent = due;
            }
            if (c.sent < c.bytes.size())
                break;
            m_lineFreeAtMs = c.startAtMs + c.bytes.size() / c.bytesPerMs;
        }
        const bool drop = c.disconnect;
        m_previousDoneAtMs = now;
        m_lastDoneLimitMs = c.overdueLimitMs; // while its bytes leave the link
        m_queue.pop_front();
        if (drop) {
            discardQueue();
            dropLink();
            return;
        }
    }
    if (m_queue.empty())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}
