/*
 * Builds the instrument's 8-byte command frames and pairs each with its answer length and
 * time-out. Every builder goes through frame or dashes. Each parameter passes through byteOf, so a
 * value out of range throws run-time error 5 before a frame is returned. Values wider than a byte
 * are split low byte first across parameter bytes.
 */
#include "CommandFrames.h"

#include "ModuleError.h"
#include "Vb.h"

namespace CommandFrames {

namespace {

// The range check comes before the cast, so a value such as 256 throws instead of wrapping to 0.
// The step through uint8_t maps 0..255 onto one byte each.
char byteOf(int64_t value) {
    if (value < 0 || value > 255)
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    return static_cast<char>(static_cast<uint8_t>(value));
}

QByteArray frame(const char *letters, int64_t p1, int64_t p2, int64_t p3, int64_t p4) {
    QByteArray f;
    f.reserve(8);
    f.append('$');
    f.append(letters, 2);
    f.append(byteOf(p1));
    f.append(byteOf(p2));
    f.append(byteOf(p3));
    f.append(byteOf(p4));
    f.append('\r');
    return f;
}

// Commands without parameters fill the four parameter slots with '-', which keeps the frame at 8
// bytes.
QByteArray dashes(const char *letters) {
    QByteArray f("$");
    f.append(letters, 2);
    f.append("----\r");
    return f;
}

Command make(QByteArray f, int32_t answerLength, float timeout) {
    return Command{std::move(f), answerLength, timeout};
}

} // namespace

Command masterVersion() {
    return make(dashes("MV"), 8, 0.25f);
}
Command boosterVersion(int id) {
    return make(frame("BV", id, 0, 0, 0), 8, 0.25f);
}
Command channelGain(int id, int g1, int g2) {
    return make(frame("GA", id, g1, g2, 0), 1, 0.25f);
}
Command channelVersion(int id) {
    return make(frame("VE", id, 0, 0, 0), 8, 0.1f);
}
Command poweronMaster() {
    return make(dashes("ON"), 1, 3.0f);
}
Command baudrate() {
    return make(dashes("BR"), 1, 1.0f);
}
Command powerOnBooster(int id) {
    return make(frame("BI", id, 0, 0, 0), 1, 0.1f);
}

// The buzzer flag takes a whole byte, 0xFF on and 0x00 off. It is appended directly, without
// byteOf.
Command masterHealth(bool buzzer) {
    QByteArray f("$SH");
    f.append(buzzer ? '\xFF' : '\x00');
    f.append("---\r");
    return make(f, 8, 2.0f);
}

Command boosterHealth(int id) {
    return make(frame("BS", id, 0, 0, 0), 8, 0.1f);
}

Command download(int id, int baudFlag, int32_t answerLength) {
    return make(frame("DL", id, baudFlag, 0, 0), answerLength, kDownloadTimeout);
}

Command channelHealth(int id) {
    return make(frame("CH", id, 0, 0, 0), 8, 0.5f);
}

Command recordingDelay(int32_t sps, const QString &delay) {
    // The delay in samples is sps times the delay text's value, converted by Vb::clng. For
    // example, 1000 sps and "0.5" give 500, sent as bytes 244, 1, 0. The 24-bit limit keeps d /
    // 65536 within one byte.
    const int64_t d = Vb::clng(static_cast<double>(sps) * Vb::val(delay));
    if (d < 0 || d >= 16777216)
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    return make(frame("DE", 0, d % 256, (d / 256) % 256, d / 65536), 0, 0.0f);
}

Command pretrigger(int32_t sps, int32_t n) {
    // Each value fills two bytes, low byte first; for example, 1000 sps becomes 232, 3.
    if (sps < 0 || sps >= 65536 || n < 0 || n >= 65536)
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    return make(frame("PT", sps % 256, sps / 256, n % 256, n / 256), 0, 0.0f);
}

Command shotFromPC() {
    return make(dashes("SM"), 0, 0.0f);
}
Command isWaitingShot() {
    return make(frame("SP", 0, 0, 0, 0), 1, 0.25f);
}
Command reset() {
    return make(dashes("RS"), 0, 0.0f);
}
Command poweroffBoosters() {
    return make(frame("BO", 0, 0, 0, 0), 1, 0.1f);
}
Command poweroffMaster() {
    return make(dashes("OF"), 1, 5.0f);
}
Command calibrateChannelsOffset() {
    return make(frame("AO", 0, 0, 0, 0), 0, 0.0f);
}
Command noiseLevel(int id, int32_t answerLength) {
    return make(frame("NM", id, 8, 0, 0), answerLength, 0.25f);
}
Command setBoosterId(int newId) {
    return make(frame("BD", 0, newId, 0, 0), 1, 0.5f);
}
Command setChannelId(int newId) {
    return make(frame("ID", newId, 11, 22, 33), 1, 0.5f);
}
Command changeChannelId(int idToChange, int newId) {
    return make(frame("MD", idToChange, newId, 44, 55), 1, 2.0f);
}

} // namespace CommandFrames
