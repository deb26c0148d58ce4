/*
 * Simulates the head unit, boosters and channel modules from the frames the program sends. In
 * handle, every fault rule first sees the frame, then answer builds the reply from the letters and
 * parameter bytes, then latency, open-byte filling and the faults rewrite it. PT arms the unit;
 * SM, an SP poll or the automatic shot time fires the shot; the phase turns from sampling to ready
 * once sampleTimeMs has passed. Phase is computed from the nowMs the caller passes in, not from a
 * clock of its own. Each module's samples are generated once per shot and kept in m_recorded.
 */
#include "InstrumentCore.h"

#include <algorithm>
#include <cmath>

namespace {

int byteAt(const QByteArray &frame, int i) {
    return int(uint8_t(frame[i]));
}

QByteArray versionAnswer(const QString &version) {
    // The version text, then blanks up to the 8 bytes of the answer.
    QByteArray out = version.toLatin1().left(8);
    // The version is cut to 8 bytes or padded with blanks, so "2.10" goes out as "2.10" and four
    // blanks.
    out.append(QByteArray(8 - out.size(), ' '));
    return out;
}

int clampWord(double v) {
    // The result fits the two bytes of a 16-bit word, low byte first in the answers.
    return int(std::clamp(std::lround(v), 0L, 65535L));
}

// Battery reading of the head unit and the boosters: volts = raw * 5 / 1024 * 4.3.
int voltageRaw(double volts) {
    // This inverts the formula above: 12 V gives 12 * 1024 / 21.5 = 571.5, rounded to 572.
    return clampWord(volts * 1024.0 / (5.0 * 4.3));
}

} // namespace

InstrumentCore::InstrumentCore(SimOptions options) : m_options(std::move(options)), m_generator(m_options) {
    m_headVersionValue = SimVersion::value(m_options.headVersion);
    int index = 0;
    for (const SimUnit &u : m_options.modules) {
        Module m;
        m.id = u.id;
        m.version = u.version;
        // chainIndex is the module's place in the options. It keys m_recorded and the generator,
        // and it stays the same when the module's ID is changed.
        m.kind = SampleCoding::kindForVersion(SimVersion::value(u.version));
        m.chainIndex = index++;
        m_modules.push_back(m);
    }
    for (const SimUnit &u : m_options.boosters)
        m_boosters.push_back({u.id, u.version});
    // The + 1 keeps a seed of 0 from giving xorshift the zero state, in which it would return
    // zeros forever.
    m_random = uint64_t(m_options.seed) * 0x9E3779B97F4A7C15ull + 1;
}

uint32_t InstrumentCore::nextRandom() {
    // xorshift64*: small, and the same on every platform for the same seed.
    m_random ^= m_random >> 12;
    m_random ^= m_random << 25;
    m_random ^= m_random >> 27;
    return uint32_t((m_random * 0x2545F4914F6CDD1Dull) >> 32);
}

void InstrumentCore::fillOpenBytes(const QByteArray &letters, QByteArray &bytes) {
    // Never an ASCII digit: a shifted answer must not pose as a version text by chance.
    auto openByte = [this] {
        // There are 246 values; those from '0' up are moved up by 10, which skips '0' to '9' and
        // still ends at 255. For example, 50 becomes 60.
        int v = int(nextRandom() % 246);
        if (v >= '0')
            v += 10;
        return char(v);
    };
    auto fill = [&](std::initializer_list<int> positions) {
        for (int i : positions)
            if (i < bytes.size())
                bytes[i] = openByte();
    };
    if (letters == "MV" || letters == "BV") {
        fill({5, 6, 7}); // after the five characters of the version text
    } else if (letters == "VE") {
        fill({0, 1, 2, 7}); // around the four version digits
    } else if (letters == "SH" || letters == "BS") {
        fill({2, 3, 6, 7}); // beside the temperature and the voltage
    } else if (letters == "CH") {
        fill({1, 2, 3, 4, 5, 6, 7}); // after the voltage byte
    } else if (letters == "BO" || letters == "OF") {
        fill({0}); // the program waits for the byte, whatever it is
    } else if (letters == "NM" && bytes.size() >= 4) {
        // The last byte carries one top bit per value byte; its other bits are open.
        const int used = bytes.size() == 5 ? 0x07 : 0x03;
        char &flags = bytes[bytes.size() - 1];
        flags = char((uint8_t(flags) & used) | (nextRandom() & 0xFF & ~used));
    }
}

InstrumentCore::Module *InstrumentCore::findModule(int id) {
    for (Module &m : m_modules)
        if (m.id == id)
            return &m;
    return nullptr;
}

InstrumentCore::Booster *InstrumentCore::findBooster(int id) {
    for (Booster &b : m_boosters)
        if (b.id == id)
            return &b;
    return nullptr;
}

qint64 InstrumentCore::sampleTimeMs() const {
    if (m_options.sampleTimeMs >= 0)
        return m_options.sampleTimeMs;
    // Before any PT the rate is 0. Otherwise, for example, 1500 samples at 1000 per second give
    // 1500 ms.
    if (m_samplingRate <= 0)
        return 0;
    return qint64(std::ceil(1000.0 * m_numberOfSamples / m_samplingRate));
}

void InstrumentCore::advance(qint64 nowMs) {
    // The automatic shot is dated arm time + autoShotMs, not nowMs, so a late query still sees the
    // planned instant. A negative autoShotMs turns it off.
    if (m_armed && !m_shotTimeMs && m_options.autoShotMs >= 0 &&
        nowMs >= m_armTimeMs + m_options.autoShotMs) {
        m_shotTimeMs = m_armTimeMs + m_options.autoShotMs;
        ++m_shotNumber;
    }
}

InstrumentCore::Phase InstrumentCore::phase(qint64 nowMs) {
    advance(nowMs);
    // Sampling lasts from the shot until the sample time has passed, then the phase stays Ready
    // until the next PT.
    if (m_shotTimeMs)
        return nowMs < *m_shotTimeMs + sampleTimeMs() ? Phase::Sampling : Phase::Ready;
    return m_armed ? Phase::Armed : Phase::Idle;
}

bool InstrumentCore::modulesBusy(qint64 nowMs) {
    // Calibration keeps the modules busy even in Idle.
    if (m_calibrationEndMs && nowMs < *m_calibrationEndMs)
        return true;
    const Phase p = phase(nowMs);
    return p == Phase::Armed || p == Phase::Sampling;
}

Reply InstrumentCore::handle(const QByteArray &frame, qint64 nowMs) {
    std::vector<const FaultRule *> hit;
    // Every rule runs hits before silence is checked, so each rule counts this frame even when
    // another rule silences it.
    for (FaultRule &rule : m_options.faults)
        if (rule.hits(frame))
            hit.push_back(&rule);
    for (const FaultRule *rule : hit)
        if (rule->kind == FaultRule::Kind::Silence)
            return Reply{};

    Reply reply = answer(frame, nowMs);
    if (reply.answered) {
        reply.delayMs += m_options.latencyMs;
        // Open bytes are filled before the faults run, so corrupt inverts a filled byte.
        if (m_options.fillOpen)
            fillOpenBytes(frame.mid(1, 2), reply.bytes);
    }
    for (const FaultRule *rule : hit)
        applyFault(*rule, reply, frame, rule->kind == FaultRule::Kind::Jitter ? nextRandom() : 0);
    return reply;
}

QByteArray InstrumentCore::masterHealthAnswer() const {
    const double t = m_options.temperature;
    const int tempRaw =
        m_headVersionValue > 209 ? clampWord(t * 10.0) : clampWord((t * 0.00625 + 0.464) * 1024.0 / 5.0);
    const int voltRaw = voltageRaw(m_options.battery);
    QByteArray out(8, '\0');
    out[0] = char(tempRaw & 0xFF);
    out[1] = char(tempRaw >> 8);
    out[4] = char(voltRaw & 0xFF);
    out[5] = char(voltRaw >> 8);
    return out;
}

QByteArray InstrumentCore::boosterHealthAnswer() const {
    const int tempRaw = clampWord(m_options.temperature * 10.0);
    const int voltRaw = voltageRaw(m_options.boosterBattery);
    QByteArray out(8, '\0');
    out[0] = char(tempRaw & 0xFF);
    out[1] = char(tempRaw >> 8);
    out[4] = char(voltRaw & 0xFF);
    out[5] = char(voltRaw >> 8);
    return out;
}

QByteArray InstrumentCore::channelHealthAnswer() const {
    // volts = b1 * 5 / 256 * 4.4 + 0.7
    QByteArray out(8, '\0');
    // This inverts the formula and clamps the result to one byte: 12 V gives 11.3 / 4.4 * 51.2 =
    // 131.5, which goes out as 131.
    out[0] = char(std::clamp(std::lround((m_options.moduleVoltage - 0.7) / 4.4 * 256.0 / 5.0), 0L, 255L));
    return out;
}

QByteArray InstrumentCore::noiseAnswer(int32_t level, int length) {
    // 130, then 7 bits per byte; the eighth bits travel together in the last byte.
    QByteArray out;
    out.append(char(130));
    const int bytes = length == 5 ? 3 : 2;
    // A negative level keeps its two's-complement bits. Level 200 with length 4 gives 130, 0x48,
    // 0x00, 0x01, the 1 being the top bit of 0xC8.
    const uint32_t v = uint32_t(level) & (bytes == 3 ? 0xFFFFFFu : 0xFFFFu);
    int high = 0;
    for (int i = 0; i < bytes; ++i) {
        const int b = int((v >> (8 * i)) & 0xFF);
        out.append(char(b & 0x7F));
        high |= (b >> 7) << i;
    }
    out.append(char(high));
    return out;
}

QByteArray InstrumentCore::sampleBlock(const Module &module) {
    // Samples are generated at the first DL after the shot, once per module. Later DLs resend the
    // same values until PT clears them.
    if (m_shotTimeMs && !m_recorded.count(module.chainIndex))
        m_recorded[module.chainIndex] =
            m_generator.samples(module.chainIndex, module.id, module.kind, m_samplingRate, m_numberOfSamples,
                                m_delaySamples, m_shotNumber);
    std::vector<int32_t> values;
    if (auto it = m_recorded.find(module.chainIndex); it != m_recorded.end())
        values = it->second;
    else
        values.assign(std::max(m_numberOfSamples, 0), 0); // never shot: the memory holds nothing
    if (samplesServed)
        samplesServed(module.id, values);
    return SampleCoding::block(module.kind, m_samplingRate, values);
}

Reply InstrumentCore::answer(const QByteArray &frame, qint64 nowMs) {
    Reply r;
    // Bytes that fail the frame shape get no answer.
    if (!FrameParser::isFrame(frame))
        return r;
    const QByteArray cmd = frame.mid(1, 2);
    const int p1 = byteAt(frame, 3), p2 = byteAt(frame, 4), p3 = byteAt(frame, 5), p4 = byteAt(frame, 6);
    auto say = [&r](const QByteArray &bytes) {
        r.answered = true;
        r.bytes = bytes;
    };
    const QByteArray ackByte(1, ack);

    // Head unit
    if (cmd == "MV") {
        say(versionAnswer(m_options.headVersion));
    } else if (cmd == "SH") {
        say(masterHealthAnswer());
    } else if (cmd == "ON") {
        // Head versions below 200 stay silent on ON.
        if (m_headVersionValue >= 200)
            say(ackByte);
    } else if (cmd == "BR") {
        if (m_headVersionValue >= 220) {
            say(ackByte);
            // The faster speed is recorded together with the acknowledgement; the caller reads it
            // from baudRate.
            m_baudRate = 230400;
        }
    } else if (cmd == "OF") {
        say(ackByte);
    } else if (cmd == "RS") {
        // RS disarms only before the shot; after the shot the phase and the samples stay.
        if (m_armed && !m_shotTimeMs)
            m_armed = false;
    } else if (cmd == "PT") {
        // Rate and count are little-endian words: p1 0xE8 and p2 0x03 give 1000. Re-arming drops
        // the last shot and its samples; the shot number keeps counting.
        m_samplingRate = p1 | (p2 << 8);
        m_numberOfSamples = p3 | (p4 << 8);
        m_armed = true;
        m_armTimeMs = nowMs;
        m_waitingPolls = 0;
        m_shotTimeMs.reset();
        m_recorded.clear();
    } else if (cmd == "DE") {
        // The delay is a 24-bit value from p2 to p4; p1 is not used.
        m_delaySamples = p2 | (p3 << 8) | (p4 << 16);
    } else if (cmd == "SM") {
        if (phase(nowMs) == Phase::Armed) {
            m_shotTimeMs = nowMs;
            ++m_shotNumber;
        }
    } else if (cmd == "SP") {
        if (m_headVersionValue >= 210) {
            // With shotAfterPolls at 2, the first two armed polls only count and answer the ack,
            // and the third fires the shot and answers 0. An idle poll answers the ack as well.
            if (phase(nowMs) == Phase::Armed && m_waitingPolls >= m_options.shotAfterPolls) {
                m_shotTimeMs = nowMs;
                ++m_shotNumber;
            } else if (phase(nowMs) == Phase::Armed) {
                ++m_waitingPolls;
            }
            const Phase p = phase(nowMs);
            say(QByteArray(1, (p == Phase::Sampling || p == Phase::Ready) ? '\0' : ack));
        }
    } else if (cmd == "AO") {
        // The modules calibrate their offsets and answer nothing until they are done.
        m_calibrationEndMs = nowMs + m_options.calibrationMs;
    }
    // Boosters
    else if (cmd == "BV") {
        if (Booster *b = findBooster(p1))
            say(versionAnswer(b->version));
    } else if (cmd == "BS") {
        if (findBooster(p1))
            say(boosterHealthAnswer());
    } else if (cmd == "BI") {
        if (findBooster(p1))
            say(ackByte);
    } else if (cmd == "BO") {
        say(ackByte);
    } else if (cmd == "BD") {
        // BD gives every booster the ID p2, whatever p1 is.
        if (!m_boosters.empty() && p2 >= 1) {
            for (Booster &b : m_boosters)
                b.id = p2;
            say(ackByte);
        }
    }
    // Channel modules: silent while armed or sampling
    else if (cmd == "VE") {
        // The answer is "VE", the ID byte, the first and last two characters of the version, and a
        // carriage return; version "1234" gives "12" and "34".
        if (Module *m = findModule(p1); m && !modulesBusy(nowMs)) {
            QByteArray out("VE");
            out.append(char(m->id));
            out.append(m->version.left(2).toLatin1());
            out.append(m->version.right(2).toLatin1());
            out.append('\r');
            say(out);
        }
    } else if (cmd == "GA") {
        if (Module *m = findModule(p1); m && !modulesBusy(nowMs)) {
            m->gain1 = p2;
            m->gain2 = p3;
            say(ackByte);
        }
    } else if (cmd == "CH") {
        if (findModule(p1) && !modulesBusy(nowMs))
            say(channelHealthAnswer());
    } else if (cmd == "NM") {
        // NM is answered only for module versions above 120; from 200 on the answer has 5 bytes.
        // m_noiseReadings counts NM answers across all modules.
        if (Module *m = findModule(p1); m && !modulesBusy(nowMs) && SimVersion::value(m->version) > 120) {
            const int length = SimVersion::value(m->version) >= 200 ? 5 : 4;
            say(noiseAnswer(m_generator.noiseLevel(m->id, m->kind, ++m_noiseReadings), length));
        }
    } else if (cmd == "DL") {
        if (Module *m = findModule(p1); m && !modulesBusy(nowMs))
            say(sampleBlock(*m));
    } else if (cmd == "ID") {
        // Every module takes the ID p1, but only when p2 to p4 are 11, 22 and 33.
        if (!m_modules.empty() && p1 >= 1 && p2 == 11 && p3 == 22 && p4 == 33) {
            for (Module &m : m_modules)
                m.id = p1;
            say(ackByte);
        }
    } else if (cmd == "MD") {
        // Unlike the other module commands, MD is answered while the modules are busy; it
        // renumbers only module p1, to p2.
        if (Module *m = findModule(p1); m && p2 >= 1 && p3 == 44 && p4 == 55) {
            m->id = p2;
            say(ackByte);
        }
    }
    // An unknown command, or one whose conditions fail, leaves the reply unanswered.
    return r;
}
