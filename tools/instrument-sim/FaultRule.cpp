#include "FaultRule.h"

#include <QRegularExpression>

namespace {
struct KindName {
    FaultRule::Kind kind;
    const char *name;
};
constexpr KindName kindNames[] = {
    {FaultRule::Kind::Silence, "silence"}, {FaultRule::Kind::Delay, "delay"},
    {FaultRule::Kind::Drop, "drop"},       {FaultRule::Kind::Corrupt, "corrupt"},
    {FaultRule::Kind::Short, "short"},     {FaultRule::Kind::Disconnect, "disconnect"},
};
} // namespace

std::optional<FaultRule> FaultRule::parse(const QString &text, QString &error) {
    static const QRegularExpression pattern(
        R"(^([a-z]+)(?:=(-?\d+))?(?:@([A-Za-z]{2})(?:/(\d+))?)?(?:#(\d+)(\+)?)?$)");
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        error = QString("bad fault \"%1\" (expected KIND[=ARG][@CMD[/ID]][#N[+]])").arg(text);
        return std::nullopt;
    }
    FaultRule rule;
    bool known = false;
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
        rule.argument = m.captured(2).toInt();
    }
    if (rule.kind == Kind::Silence && rule.hasArgument) {
        error = "silence takes no value";
        return std::nullopt;
    }
    if (rule.kind == Kind::Delay && (!rule.hasArgument || rule.argument < 0)) {
        error = "delay needs a number of milliseconds (delay=300)";
        return std::nullopt;
    }
    if ((rule.kind == Kind::Short || rule.kind == Kind::Disconnect) && rule.hasArgument &&
        rule.argument < 0) {
        error = "short and disconnect take a count of bytes, not below 0";
        return std::nullopt;
    }
    rule.command = m.captured(3).toUpper().toLatin1();
    if (!m.captured(4).isEmpty()) {
        rule.id = m.captured(4).toInt();
        if (rule.id > 255) {
            error = "an ID is at most 255";
            return std::nullopt;
        }
    }
    if (!m.captured(5).isEmpty()) {
        rule.occurrence = m.captured(5).toInt();
        rule.onward = !m.captured(6).isEmpty();
        if (rule.occurrence < 1) {
            error = "occurrences are counted from 1";
            return std::nullopt;
        }
    }
    return rule;
}

QString FaultRule::toString() const {
    QString s;
    for (const auto &k : kindNames)
        if (k.kind == kind)
            s = k.name;
    if (hasArgument)
        s += "=" + QString::number(argument);
    if (!command.isEmpty())
        s += "@" + QString::fromLatin1(command);
    if (id >= 0)
        s += "/" + QString::number(id);
    if (occurrence > 0)
        s += "#" + QString::number(occurrence) + (onward ? "+" : "");
    return s;
}

bool FaultRule::hits(const QByteArray &frame) {
    if (!command.isEmpty() && frame.mid(1, 2) != command)
        return false;
    if (id >= 0 && (frame.size() < 4 || uint8_t(frame[3]) != id))
        return false;
    ++seen;
    if (occurrence == 0)
        return true;
    return onward ? seen >= occurrence : seen == occurrence;
}

static int positionIn(const QByteArray &bytes, int pos) {
    return pos < 0 ? bytes.size() + pos : pos;
}

bool applyFault(const FaultRule &rule, Reply &reply) {
    switch (rule.kind) {
    case FaultRule::Kind::Silence:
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
        reply.bytes.chop(std::min<int>(n, reply.bytes.size()));
        break;
    }
    case FaultRule::Kind::Disconnect: {
        const int keep = rule.hasArgument ? rule.argument : reply.bytes.size() / 2;
        if (keep < reply.bytes.size())
            reply.bytes.truncate(keep);
        reply.disconnect = true;
        break;
    }
    }
    return true;
}
