#pragma once
// One connection of the program to the simulator (a TCP client or the pseudo-terminal).
// Answers go out in order, each after its delay, optionally paced at the serial baud rate.

#include "FrameParser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <limits>

class SimLink : public QObject {
    Q_OBJECT
public:
    explicit SimLink(bool pace, QObject *parent = nullptr);
    ~SimLink() override;

    FrameParser &parser() { return m_parser; }

    // Queues an answer: after delayMs, at baudRate when pacing; then drops the link when asked.
    // An answer timed against the program's time-out (`onTheEdge`) leaves when planned
    // or counts as late: a few milliseconds more could carry it past the quiet the
    // program keeps after a time-out, into the next exchange.
    void send(const QByteArray &bytes, int delayMs, int baudRate, bool disconnectAfter,
              bool onTheEdge = false);

    // A name for messages ("tcp 127.0.0.1:40000", "pty /dev/pts/4").
    virtual QString description() const = 0;

    // The speed the program set on its serial line, in baud; 0 when the link has none (TCP).
    virtual int lineSpeed() const { return 0; }

    // A late answer is dropped with whatever is queued after it: a line played
    // late is then silent, never one whose straggler could pass for the next
    // answer. It is reported overdue all the same.
    void setStrictTiming(bool strict) { m_strict = strict; }
    // How late counts as held up (overdueMs unless set).
    void setOverdueLimit(int ms) { m_overdueLimitMs = ms; }

    // Looks at the line now, as its timer does: a hold-up that has just ended is
    // reported before whatever the caller says next.
    void lookNow() { watchLine(); }

    // The connection may have waited up to `ms` before the simulator took it (it
    // was held up meanwhile): a request sent at once reached the line as early as
    // that, and its answer is due from then.
    void waitedToBeTaken(qint64 ms) { m_lastSeenEmptyMs = nowMs() - std::max<qint64>(ms, 0); }

    // True while an answer is queued or bytes written are still held by the link.
    bool busy() const { return !m_queue.empty() || holdsUnwritten(); }

    // How late an answer may start going out before the link reports it as overdue:
    // the simulator itself was held up (a loaded machine), not the line it plays.
    // Lateness counts from when the request reached the line, not from when the
    // simulator got round to reading it: a simulator starved before it read the
    // request plays a late line just the same.
    static constexpr int overdueMs = 15;
    // The same for an answer timed against the program's time-out, starting or paused
    // while going out: well inside the quiet the program waits for after a time-out.
    static constexpr int edgeOverdueMs = 8;

signals:
    void received(const QByteArray &bytes);
    void closed();
    // An answer started going out `ms` milliseconds after it was due.
    void overdue(int ms);

protected:
    // Hands bytes read from the line to the simulator (instead of emitting received):
    // the answers they bring are due from when they reached the line.
    void deliver(const QByteArray &bytes);
    // True while the line holds bytes that the link has not read yet.
    virtual bool hasUnreadInput() const { return false; }
    // Notes the time when the line holds nothing unread, and reports a hold-up of
    // the simulator while an answer was going out; runs on a 1 ms timer.
    void watchLine();
    // Writes bytes now (the link buffers what it cannot write at once).
    virtual void writeRaw(const QByteArray &bytes) = 0;
    // Breaks the connection (the program sees it disappear).
    virtual void dropLink() = 0;
    // True while bytes handed to writeRaw() have not reached the operating system yet.
    virtual bool holdsUnwritten() const { return false; }
    // Forgets everything still queued (after a drop).
    void discardQueue();
    // Sends what is due by now; runs on a 1 ms timer while anything waits.
    void pump();
    // Milliseconds on the link's own clock.
    virtual qint64 nowMs() const { return m_clock.elapsed(); }
    // Milliseconds of processor time this thread has used: what the simulator
    // spent working, without the time it waited for a processor.
    virtual qint64 workMs() const;

private:
    struct Chunk {
        QByteArray bytes;
        qint64 readyAtMs = 0;
        qint64 dueAtMs = 0; // from when the request reached the line
        double bytesPerMs = 0;
        bool disconnect = false;
        int sent = 0;
        double startAtMs = -1;
        double dueStartAtMs = -1;
        bool started = false;
        int overdueLimitMs = overdueMs;
    };

    // Notes that the chunk starts going out; false when it is late.
    bool noteStart(Chunk &c, double dueAtMs, qint64 now);
    // True while an answer has started going out and not all of it has.
    bool answerGoingOut() const;

    bool m_pace;
    bool m_strict = false;
    int m_overdueLimitMs = overdueMs;
    FrameParser m_parser;
    std::deque<Chunk> m_queue;
    QElapsedTimer m_clock;
    QTimer m_timer;
    // Every millisecond the link looks whether the line holds unread bytes: the last
    // time it held none bounds from below when the next request reached it.
    QTimer m_watch;
    qint64 m_lastSeenEmptyMs = 0;
    qint64 m_lastLookMs = -1;
    bool m_answerGoingOut = false;     // at the last look
    int m_goingOutLimitMs = overdueMs; // how long the answer going out then may pause
    // While the bytes read last are being answered: when they reached the line (before
    // the link was made, for a connection taken late).
    bool m_answeringRequest = false;
    qint64 m_requestArrivedMs = 0;
    qint64 m_requestReadMs = 0;     // when they were read
    qint64 m_requestReadWorkMs = 0; // the processor time used by then
    // No answer before the first: it is late from when its request came, even
    // when that was before the link was made.
    double m_lineFreeAtMs = std::numeric_limits<double>::lowest();
    double m_previousDoneAtMs =
        std::numeric_limits<double>::lowest(); // when the answer before went out (unpaced)
    int m_lastDoneLimitMs = overdueMs;         // the overdue limit of that answer
};
