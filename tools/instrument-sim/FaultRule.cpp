/*
 * Turns fault texts into FaultRule values and back, decides frame by frame whether a rule fires,
 * and rewrites a Reply for it. parse checks the text against one pattern, then checks the values
 * each kind accepts. hits filters by command letters, first parameter byte and occurrence, and
 * advances the rule's count of matching frames. applyFault then edits the reply. hits must run on
 * each frame before applyFault, because occurrences are counted there.
 */
#include "FaultRule.h"

#include <QRegularExpression>

namespace {
struct KindName {
    FaultRule::Kind kind;
    const char *name;
};
// parse and toString both scan this table, so a kind missing here cannot be parsed and prints as
// an empty name.
constexpr KindName kindNames[] = {
    {FaultRule::Kind::Silence, "silence"}, {FaultRule::Kind::Delay, "delay"},
    {FaultRule::Kind::Drop, "drop"},       {FaultRule::Kind::Corrupt, "corrupt"},
    {FaultRule::Kind::Short, "short"},     {FaultRule::Kind::Disconnect, "disconnect"},
    {FaultRule::Kind::Late, "late"},       {FaultRule::Kind::Stray, "stray"},
    {FaultRule::Kind::Split, "split"},     {FaultRule::Kind::Slow, "slow"},
    {FaultRule::Kind::Jitter, "jitter"},
};

struct CommandTimeout {
    const char *letters;
    int ms;
};
// The answer time-outs of the program's link, per command.
constexpr CommandTimeout timeouts[] = {
    {"MV", 250}, {"BV", 250},  {"GA", 250}, {"VE", 100},  {"ON", 3000}, {"BR", 1000},
    {"BI", 100}, {"SH", 2000}, {"BS", 100}, {"DL", 3000}, {"CH", 500},  {"SP", 250},
    {"BO", 100}, {"OF", 5000}, {"NM", 250}, {"BD", 500},  {"ID", 500},  {"MD", 2000},
};
} // namespace

std::optional<FaultRule> FaultRule::parse(const QString &text, QString &error) {
    // Groups: 1 the lower-case kind, 2 a signed first value, 3 an unsigned second value, 4 two
    // command letters in either case, 5 the ID, 6 the occurrence, 7 the "+". For example,
    // "split=3:40@dl/2#4+" gives split, 3, 40, DL, 2, 4, onward.
    static const QRegularExpression pattern(
        R"(^([a-z]+)(?:=(-?\d+)(?::(\d+))?)?(?:@([A-Za-z]{2}))?(?:/(\d+))?(?:#(\d+)(\+)?)?$)");
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        error = QString("bad fault \"%1\" (expected KIND[=ARG[:ARG2]][@CMD][/ID][#N[+]])").arg(text);
        return std::nullopt;
    }
    FaultRule rule;
    bool known = false;
    // The loop does not stop at a match; the names are distinct, so at most one entry matches.
    for (const auto &k : kindNames) {
        if (m.captured(1) == QLatin1String(k.name)) {
            rule.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        error = QString("unknown fault kind \"%1\"").arg(m.captured(1));
        return std::nullopt;
    }
    if (!m.captured(2).isEmpty()) {
        rule.hasArgument = true;
        // A number too large for int fails QString::toInt and becomes 0, yet hasArgument is still
        // set.
        rule.argument = m.captured(2).toInt();
    }
    if (!m.captured(3).isEmpty()) {
        rule.hasSecondArgument = true;
        rule.secondArgument = m.captured(3).toInt();
        if (rule.kind != Kind::Split) {
            error = "only split takes a second value (split=3:40)";
            return std::nullopt;
        }
    }
    if (rule.kind == Kind::Silence && rule.hasArgument) {
        error = "silence takes no value";
        return std::nullopt;
    }
    // These kinds add the value straight to the delay, and jitter divides by value + 1, so the
    // value is required and may not be negative.
    if ((rule.kind == Kind::Delay || rule.kind == Kind::Slow || rule.kind == Kind::Jitter) &&
        (!rule.hasArgument || rule.argument < 0)) {
        error = "delay, slow and jitter need a number of milliseconds (delay=300)";
        return std::nullopt;
    }
    if ((rule.kind == Kind::Late || rule.kind == Kind::Stray) && rule.hasArgument && rule.argument < 0) {
        error = "late and stray take a number not below 0";
        return std::nullopt;
    }
    if (rule.kind == Kind::Split && rule.hasArgument && (rule.argument < 1 || rule.argument > 1000)) {
        error = "split takes 1 to 1000 pieces";
        return std::nullopt;
    }
    if ((rule.kind == Kind::Short || rule.kind == Kind::Disconnect) && rule.hasArgument &&
        rule.argument < 0) {
        error = "short and disconnect take a count of bytes, not below 0";
        return std::nullopt;
    }
    // Without an "@" part this is empty, and hits then accepts any command.
    rule.command = m.captured(4).toUpper().toLatin1();
    if (!m.captured(5).isEmpty()) {
        rule.id = m.captured(5).toInt();
        // hits compares the ID with one unsigned frame byte, so a larger ID could never match. The
        // pattern admits no minus sign here.
        if (rule.id > 255) {
            error = "an ID is at most 255";
            return std::nullopt;
        }
    }
    if (!m.captured(6).isEmpty()) {
        rule.occurrence = m.captured(6).toInt();
        // "#3" fires only on the third matching frame; "#3+" fires on the third and every later
        // one.
        rule.onward = !m.captured(7).isEmpty();
        if (rule.occurrence < 1) {
            error = "occurrences are counted from 1";
            return std::nullopt;
        }
    }
    return rule;
}

// Parts are written in the pattern's order, and values only when given, so parse(toString()) gives
// the same rule apart from its count of seen frames.
QString FaultRule::toString() const {
    QString s;
    for (const auto &k : kindNames)
        if (k.kind == kind)
            s = k.name;
    if (hasArgument)
        s += "=" + QString::number(argument);
    if (hasSecondArgument)
        s += ":" + QString::number(secondArgument);
    if (!command.isEmpty())
        s += "@" + QString::fromLatin1(command);
    if (id >= 0)
        s += "/" + QString::number(id);
    if (occurrence > 0)
        s += "#" + QString::number(occurrence) + (onward ? "+" : "");
    return s;
}

int answerTimeoutMs(const QByteArray &letters) {
    for (const auto &t : timeouts)
        if (letters == t.letters)
            return t.ms;
    // Letters not in the table give 0, so late then adds only its margin.
    return 0;
}

bool isModuleCommand(const QByteArray &frame) {
    // Letters sit at bytes 1 and 2; a frame too short gives fewer letters, which match nothing.
    const QByteArray letters = frame.mid(1, 2);
    return letters == "VE" || letters == "GA" || letters == "CH" || letters == "NM" || letters == "DL" ||
           letters == "MD";
}

// seen grows only after the command, module and ID filters pass, so "#N" counts matching frames
// only. For "corrupt@DL#2", the first DL frame gives seen 1 and false, the second gives 2 and
// true, the third gives 3 and false, or true with "+".
bool FaultRule::hits(const QByteArray &frame) {
    if (!command.isEmpty() && frame.mid(1, 2) != command)
        return false;
    if (kind == Kind::Slow && !isModuleCommand(frame))
        return false;
    // A frame without a byte 3 cannot carry the ID, so it never matches an ID filter.
    if (id >= 0 && (frame.size() < 4 || uint8_t(frame[3]) != id))
        return false;
    ++seen;
    if (occurrence == 0)
        return true;
    return onward ? seen >= occurrence : seen == occurrence;
}

static int positionIn(const QByteArray &bytes, int pos) {
    // Negative positions count from the end. On 8 bytes, -1 gives 7; -9 gives -1, which is out of
    // range, so drop and corrupt then change nothing.
    return pos < 0 ? bytes.size() + pos : pos;
}

bool applyFault(const FaultRule &rule, Reply &reply, const QByteArray &frame, uint32_t random) {
    switch (rule.kind) {
    case FaultRule::Kind::Silence:
        // The reply is emptied, so answered is false and no stray bytes remain either.
        reply = Reply{};
        return false;
    case FaultRule::Kind::Delay:
        reply.delayMs += rule.argument;
        break;
    case FaultRule::Kind::Drop: {
        const int p = positionIn(reply.bytes, rule.hasArgument ? rule.argument : -1);
        if (p >= 0 && p < reply.bytes.size())
            reply.bytes.remove(p, 1);
        break;
    }
    case FaultRule::Kind::Corrupt: {
        const int p = positionIn(reply.bytes, rule.hasArgument ? rule.argument : -1);
        if (p >= 0 && p < reply.bytes.size())
            reply.bytes[p] = char(~uint8_t(reply.bytes[p]));
        break;
    }
    case FaultRule::Kind::Short: {
        const int n = rule.hasArgument ? rule.argument : 1;
        // The cut is limited to the answer's length, so short=20 on 8 bytes leaves it empty.
        reply.bytes.chop(std::min<int>(n, reply.bytes.size()));
        break;
    }
    case FaultRule::Kind::Disconnect: {
        // By default half the bytes are kept, 4 of 8. A keep at or above the length sends the
        // whole answer but still drops the link.
        const int keep = rule.hasArgument ? rule.argument : reply.bytes.size() / 2;
        if (keep < reply.bytes.size())
            reply.bytes.truncate(keep);
        reply.disconnect = true;
        break;
    }
    case FaultRule::Kind::Late:
        if (reply.answered) {
            // The delay grows by the command's time-out plus the margin. For DL that is 3000 + 10
            // = 3010 ms. A command not in the table adds only the margin.
            reply.delayMs += answerTimeoutMs(frame.mid(1, 2)) + (rule.hasArgument ? rule.argument : 10);
            reply.onTheEdge = true;
        }
        break;
    case FaultRule::Kind::Stray:
        reply.stray += QByteArray(rule.hasArgument ? rule.argument : 1, char(0xFF));
        break;
    case FaultRule::Kind::Split:
        // Only the plan is recorded here; the bytes are cut by whoever sends the reply.
        reply.pieces = rule.hasArgument ? rule.argument : 2;
        reply.gapMs = rule.hasSecondArgument ? rule.secondArgument : 30;
        break;
    case FaultRule::Kind::Slow:
        // Same as delay; the restriction to module commands was already applied in hits.
        reply.delayMs += rule.argument;
        break;
    case FaultRule::Kind::Jitter:
        // The remainder runs from 0 to MS inclusive. With jitter=100 and random 12345, 12345 % 101
        // adds 23 ms.
        reply.delayMs += int(random % uint32_t(rule.argument + 1));
        break;
    }
    return true;
}
