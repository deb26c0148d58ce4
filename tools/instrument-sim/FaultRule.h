#pragma once
// One fault the simulator injects: KIND[=ARG][@CMD[/ID]][#N[+]].
//   silence          the frame is ignored: no effect, no answer
//   delay=MS         the answer starts MS milliseconds late
//   drop[=POS]       the answer loses its byte at POS (0-based; negative from the end; default -1)
//   corrupt[=POS]    the byte at POS is inverted (default -1, the last byte)
//   short[=N]        the answer loses its last N bytes (default 1)
//   disconnect[=POS] only the first POS bytes go out (default half the answer), then the link drops
// @CMD limits the fault to one command ("DL"), /ID to frames whose first parameter byte is ID,
// #N to the N-th matching frame, #N+ to the N-th and every later one.

#include <QByteArray>
#include <QString>
#include <optional>

struct FaultRule {
    enum class Kind { Silence, Delay, Drop, Corrupt, Short, Disconnect };

    Kind kind = Kind::Silence;
    bool hasArgument = false;
    int argument = 0;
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
    bool answered = false; // false: nothing is sent
    QByteArray bytes;
    int delayMs = 0;         // before the first byte
    bool disconnect = false; // drop the link after the bytes
};

// Applies a fault that hit the frame to its reply. Returns false when the frame must be ignored.
bool applyFault(const FaultRule &rule, Reply &reply);
