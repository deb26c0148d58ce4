#pragma once
// One fault the simulator injects: KIND[=ARG[:ARG2]][@CMD][/ID][#N[+]].
//   silence          the frame is ignored: no effect, no answer
//   delay=MS         the answer starts MS milliseconds late
//   drop[=POS]       the answer loses its byte at POS (0-based; negative from the end; default -1)
//   corrupt[=POS]    the byte at POS is inverted (default -1, the last byte)
//   short[=N]        the answer loses its last N bytes (default 1)
//   disconnect[=POS] only the first POS bytes go out (default half the answer), then the link drops
//   late[=MS]        the answer starts MS (default 10) after the command's answer time-out has run out,
//                    exactly: a few milliseconds later counts as held up
//   stray[=N]        N bytes 0xFF (default 1) go out just before the answer, or alone without one
//   split[=N[:GAP]]  the answer goes out in N pieces (default 2), GAP ms apart (default 30)
//   slow=MS          a slow channel module: answers to module commands start MS late
//   jitter=MS        every answer starts a random 0 to MS milliseconds later
// @CMD limits the fault to one command ("DL"), /ID to frames whose first parameter byte is ID,
// #N to the N-th matching frame, #N+ to the N-th and every later one.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct FaultRule {
    enum class Kind { Silence, Delay, Drop, Corrupt, Short, Disconnect, Late, Stray, Split, Slow, Jitter };

    Kind kind = Kind::Silence;
    bool hasArgument = false;
    int argument = 0;
    bool hasSecondArgument = false;
    int secondArgument = 0;
    QByteArray command; // empty: any command
    int id = -1;        // -1: any
    int occurrence = 0; // 0: every matching frame
    bool onward = false;
    int seen = 0; // matching frames counted so far

    static std::optional<FaultRule> parse(const QString &text, QString &error);
    QString toString() const;

    // Counts the frame when it matches the command and ID filters, and tells whether the fault hits it.
    bool hits(const QByteArray &frame);
};

// What goes back for one frame.
struct Reply {
    bool answered = false; // false: nothing is sent (but stray bytes)
    QByteArray bytes;
    int delayMs = 0;         // before the first byte
    bool disconnect = false; // drop the link after the bytes
    QByteArray stray;        // sent just before the answer (or alone)
    int pieces = 1;          // the answer is cut into this many pieces ...
    int gapMs = 0;           // ... with this pause between two of them
    bool onTheEdge = false;  // timed against the program's time-out: leaves when planned or not at all
};

// The answer time-out the program gives a command, in milliseconds (0: no answer).
int answerTimeoutMs(const QByteArray &letters);

// Whether a frame goes to a channel module (VE, GA, CH, NM, DL, MD).
bool isModuleCommand(const QByteArray &frame);

// Applies a fault that hit `frame` to its reply; `random` draws the jitter. Returns false
// when the frame must be ignored.
bool applyFault(const FaultRule &rule, Reply &reply, const QByteArray &frame = {}, uint32_t random = 0);
