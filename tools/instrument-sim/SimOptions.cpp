/*
 * Reads the simulator's command line into a SimOptions value and normalizes firmware versions.
 * parse() registers every option with Qt's command-line parser, then converts and range-checks
 * each value in turn. Wherever an option is absent, o keeps the value SimOptions starts with. The
 * first problem stops parsing, with its message in error and no result. Booster and module lists
 * expand into one entry per ID, each with its own version or the default one, and fault rules are
 * parsed one by one.
 */
#include "SimOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <set>

namespace SimVersion {

// Two digits, a dot and two digits pass as given; a whole number of up to four digits is split
// into hundreds and the rest: 310 gives 03.10, 5 gives 00.05, 1234 gives 12.34. Anything else
// gives an empty string.
QString normalize(const QString &text) {
    static const QRegularExpression dotted(R"(^\d\d\.\d\d$)");
    static const QRegularExpression plain(R"(^\d{1,4}$)");
    const QString t = text.trimmed();
    if (dotted.match(t).hasMatch())
        return t;
    if (plain.match(t).hasMatch()) {
        const int v = t.toInt();
        return QString("%1.%2").arg(v / 100, 2, 10, QChar('0')).arg(v % 100, 2, 10, QChar('0'));
    }
    return {};
}

int value(const QString &version) {
    // Only a five-character form is read: 03.10 gives 3 * 100 + 10 = 310, and other lengths give
    // 0.
    if (version.size() != 5)
        return 0;
    return version.left(2).toInt() * 100 + version.right(2).toInt();
}

} // namespace SimVersion

namespace {

bool toDouble(const QString &text, double &out) {
    bool ok = false;
    out = text.toDouble(&ok);
    return ok;
}

// out is written even when the text fails or lies outside low..high, so the result must be checked
// before out is used.
bool toInt(const QString &text, int &out, int low, int high) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= low && out <= high;
}

// "1-12:03.10,20:150" -> units; without a version the default one is used.
bool parseUnits(const QString &list, int maxId, const QString &defaultVersion, std::vector<SimUnit> &out,
                QString &error) {
    // An item is ID or ID-ID, optionally followed by a colon and a version; e.g. 1-12:03.10,20:150
    // yields IDs 1 to 12 at 03.10 and ID 20 at 01.50.
    static const QRegularExpression item(R"(^(\d+)(?:-(\d+))?(?::(.+))?$)");
    std::set<int> used;
    for (const QString &part : list.split(',', Qt::SkipEmptyParts)) {
        const auto m = item.match(part.trimmed());
        if (!m.hasMatch()) {
            error = QString("bad unit list item \"%1\" (expected ID[-ID][:VERSION])").arg(part);
            return false;
        }
        const int first = m.captured(1).toInt();
        // An ID too large for int converts to 0, which then fails the range check below.
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        const QString version =
            m.captured(3).isEmpty() ? defaultVersion : SimVersion::normalize(m.captured(3));
        if (version.isEmpty()) {
            error = QString("bad version \"%1\" (expected 03.10 or 310)").arg(m.captured(3));
            return false;
        }
        // Reversed ranges such as 5-3 are refused along with IDs outside 1..maxId; a bad version
        // is reported before either.
        if (first < 1 || last > maxId || last < first) {
            error = QString("IDs must lie between 1 and %1: \"%2\"").arg(maxId).arg(part);
            return false;
        }
        for (int id = first; id <= last; ++id) {
            // The set spans every item, so an ID repeated anywhere, as in 1-4,3, is refused.
            if (!used.insert(id).second) {
                error = QString("ID %1 is given twice").arg(id);
                return false;
            }
            out.push_back({id, version});
        }
    }
    return true;
}

} // namespace

QString SimOptions::usage() {
    // Returned as the error text for --help, so the caller gets it the same way it gets a parse
    // error.
    return QStringLiteral(
        "usage: orvano-instrument-sim [options]\n"
        "  --port N               TCP port on 127.0.0.1 (default 10001, 0 = any free port)\n"
        "  --no-tcp               no TCP listener\n"
        "  --pty                  open a pseudo-terminal\n"
        "  --pty-link PATH        symlink PATH to the pseudo-terminal (implies --pty)\n"
        "  --pace                 send at the serial baud rate (115200, 230400 after \"BR\")\n"
        "  --latency MS           delay before every answer (default 0)\n"
        "  --check-baud           over the pseudo-terminal, frames sent at another speed than the\n"
        "                         head unit's (115200, 230400 after \"BR\") are not understood\n"
        "  --no-stdin             do not read control lines from standard input\n"
        "  --fill-open            give the answer bytes the protocol leaves open varying values\n"
        "  --strict-timing        when held up, drop an answer that would leave late (and what\n"
        "                         follows it) instead of sending it late: silence, never a straggler\n"
        "  --overdue-ms MS        how late an answer may start, or how long one going out may\n"
        "                         pause, before the simulator reports itself held up (default 15;\n"
        "                         a late= answer gets 8 at most)\n"
        "  --head-version V       head-unit firmware (default 02.20; 220 also accepted)\n"
        "  --boosters LIST        booster IDs 1-8 with optional versions: 1,2 or 1-2:01.10 (default none)\n"
        "  --booster-version V    version of boosters given without one (default 01.00)\n"
        "  --modules LIST         module IDs 1-255 with versions: 1-12:03.10,13:01.50 (default 1-12:03.10)\n"
        "  --module-version V     version of modules given without one (default 03.10)\n"
        "  --battery V            head-unit battery voltage (default 12.6)\n"
        "  --temperature C        head-unit and booster temperature (default 25.0)\n"
        "  --booster-battery V    booster voltage (default 12.4)\n"
        "  --module-voltage V     module supply voltage (default 12.0)\n"
        "  --waveform KIND        shot, ramp or zero (default shot)\n"
        "  --velocity M/S         first-arrival velocity (default 400)\n"
        "  --spacing M            distance between modules in chain order (default 2)\n"
        "  --shot-position M      shot position along the line, first module at 0 (default -1)\n"
        "  --noise PERCENT        noise, percent of full scale (default 0.2)\n"
        "  --seed N               noise seed (default 1)\n"
        "  --sample-time MS       sampling time after the shot (default: the recording length)\n"
        "  --shot-after N         \"SP\" polls answered \"waiting\" before the shot (default 0)\n"
        "  --auto-shot MS         external shot MS after arming (default: none)\n"
        "  --calibration-time MS  modules busy MS after the offset calibration \"AO\" (default 0)\n"
        "  --fault RULE           inject a fault, repeatable: KIND[=ARG[:ARG2]][@CMD][/ID][#N[+]]\n"
        "                         KIND: silence, delay=MS, drop[=POS], corrupt[=POS], short[=N],\n"
        "                         disconnect[=POS], late[=MS], stray[=N], split[=N[:GAP]], slow=MS,\n"
        "                         jitter=MS\n"
        "  --log PATH             one line per received frame\n"
        "  --samples-out DIR      write the samples of every download to DIR/<id>.txt\n");
}

std::optional<SimOptions> SimOptions::parse(const QStringList &arguments, QString &error) {
    QCommandLineParser p;
    // Options listed here take a value; the flags below take none, and --fault may be given more
    // than once because values() collects every occurrence.
    const QStringList valued = {"port",
                                "overdue-ms",
                                "pty-link",
                                "latency",
                                "head-version",
                                "boosters",
                                "booster-version",
                                "modules",
                                "module-version",
                                "battery",
                                "temperature",
                                "booster-battery",
                                "module-voltage",
                                "waveform",
                                "velocity",
                                "spacing",
                                "shot-position",
                                "noise",
                                "seed",
                                "sample-time",
                                "shot-after",
                                "auto-shot",
                                "calibration-time",
                                "fault",
                                "log",
                                "samples-out"};
    for (const QString &name : valued)
        p.addOption(QCommandLineOption(name, name, "value"));
    for (const char *flag :
         {"no-tcp", "pty", "pace", "no-stdin", "check-baud", "fill-open", "strict-timing", "help"})
        p.addOption(QCommandLineOption(flag));
    // The parser treats the first element as the program name, so one is placed in front of the
    // arguments.
    if (!p.parse(QStringList{"orvano-instrument-sim"} + arguments)) {
        error = p.errorText();
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        error = "unexpected argument: " + p.positionalArguments().first();
        return std::nullopt;
    }
    // Help ends parsing with no result and the usage text in error.
    if (p.isSet("help")) {
        error = usage();
        return std::nullopt;
    }

    SimOptions o;
    // Returns std::nullopt itself, which converts to an empty optional at each return fail(...).
    auto fail = [&](const QString &text) {
        error = text;
        return std::nullopt;
    };
    // Leaves out untouched when the option is absent, so the starting value stands; text that is
    // not a number sets the message and returns false.
    auto number = [&](const char *name, double &out) {
        if (p.isSet(name) && !toDouble(p.value(name), out)) {
            error = QString("--%1 needs a number").arg(name);
            return false;
        }
        return true;
    };
    // The same for whole numbers, with low and high inclusive: --port 0 passes and 65536 fails.
    auto integer = [&](const char *name, int &out, int low, int high) {
        if (p.isSet(name) && !toInt(p.value(name), out, low, high)) {
            error = QString("--%1 needs a whole number from %2 to %3").arg(name).arg(low).arg(high);
            return false;
        }
        return true;
    };

    o.tcp = !p.isSet("no-tcp");
    if (!integer("port", o.port, 0, 65535))
        return std::nullopt;
    o.ptyLink = p.value("pty-link");
    // A link path alone turns the pseudo-terminal on.
    o.pty = p.isSet("pty") || !o.ptyLink.isEmpty();
    // At least one of TCP and the pseudo-terminal must be served.
    if (!o.tcp && !o.pty)
        return fail("nothing to serve: --no-tcp without --pty");
    o.pace = p.isSet("pace");
    o.checkBaud = p.isSet("check-baud");
    o.fillOpen = p.isSet("fill-open");
    o.strictTiming = p.isSet("strict-timing");
    o.readStdin = !p.isSet("no-stdin");
    if (!integer("latency", o.latencyMs, 0, 600000))
        return std::nullopt;
    // Zero is refused, so a given overdue limit is at least 1 ms.
    if (!integer("overdue-ms", o.overdueMs, 1, 60000))
        return std::nullopt;

    if (p.isSet("head-version")) {
        o.headVersion = SimVersion::normalize(p.value("head-version"));
        if (o.headVersion.isEmpty())
            return fail("--head-version needs a version such as 02.20 or 220");
    }
    // The default unit versions must be settled before the lists below, which use them for items
    // given without a version.
    QString boosterVersion = "01.00";
    if (p.isSet("booster-version")) {
        boosterVersion = SimVersion::normalize(p.value("booster-version"));
        if (boosterVersion.isEmpty())
            return fail("--booster-version needs a version such as 01.00");
    }
    QString moduleVersion = "03.10";
    if (p.isSet("module-version")) {
        moduleVersion = SimVersion::normalize(p.value("module-version"));
        if (moduleVersion.isEmpty())
            return fail("--module-version needs a version such as 03.10");
    }
    // Boosters are read only when given, with IDs 1 to 8; modules are always read, from 1-12 when
    // --modules is absent.
    if (p.isSet("boosters") && !parseUnits(p.value("boosters"), 8, boosterVersion, o.boosters, error))
        return std::nullopt;
    if (!parseUnits(p.isSet("modules") ? p.value("modules") : QString("1-12"), 255, moduleVersion, o.modules,
                    error))
        return std::nullopt;

    // Short-circuit evaluation stops at the first bad number, and its message stays in error.
    if (!number("battery", o.battery) || !number("temperature", o.temperature) ||
        !number("booster-battery", o.boosterBattery) || !number("module-voltage", o.moduleVoltage) ||
        !number("velocity", o.velocity) || !number("spacing", o.spacing) ||
        !number("shot-position", o.shotPosition) || !number("noise", o.noisePercent))
        return std::nullopt;
    // velocity divides the distance in ShotGenerator::firstArrival, so zero and negative values
    // are refused.
    if (o.velocity <= 0)
        return fail("--velocity must be above 0");
    if (o.noisePercent < 0 || o.noisePercent > 100)
        return fail("--noise is a percentage from 0 to 100");
    if (o.battery < 0 || o.battery > 60 || o.boosterBattery < 0 || o.boosterBattery > 60 ||
        o.moduleVoltage < 0.7 || o.moduleVoltage > 25)
        return fail("voltages out of range (battery 0-60 V, module 0.7-25 V)");

    if (p.isSet("waveform")) {
        const QString w = p.value("waveform");
        // Names are matched exactly: Shot or RAMP is refused.
        if (w == "shot")
            o.waveform = Waveform::Shot;
        else if (w == "ramp")
            o.waveform = Waveform::Ramp;
        else if (w == "zero")
            o.waveform = Waveform::Zero;
        else
            return fail("--waveform is shot, ramp or zero");
    }
    // The seed is read as a non-negative int, so it fits a quint32 unchanged.
    int seed = 1;
    if (!integer("seed", seed, 0, 2147483647))
        return std::nullopt;
    o.seed = quint32(seed);
    if (!integer("sample-time", o.sampleTimeMs, 0, 3600000) ||
        !integer("shot-after", o.shotAfterPolls, 0, 1000000) ||
        !integer("auto-shot", o.autoShotMs, 0, 3600000) ||
        !integer("calibration-time", o.calibrationMs, 0, 3600000))
        return std::nullopt;

    // Each --fault value becomes one rule, in command-line order; the first that FaultRule::parse
    // rejects ends parsing, with error handed to it.
    for (const QString &text : p.values("fault")) {
        auto rule = FaultRule::parse(text, error);
        if (!rule)
            return std::nullopt;
        o.faults.push_back(*rule);
    }
    // Both paths are empty when their option is absent.
    o.logPath = p.value("log");
    o.samplesDir = p.value("samples-out");
    return o;
}
