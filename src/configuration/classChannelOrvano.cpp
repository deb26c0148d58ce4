/*
 * Turns a channel module's firmware version text into a number and derives from it the sample size
 * in memory and on the link, the baud rate, the high-rate limit and compression. Every rule calls
 * getVersionValue, which reads m_channelVersion anew each time, so setting a new version text
 * changes all the rules at once. The file also sets, copies and writes out the stored channel
 * values.
 */
#include "classChannelOrvano.h"

#include "ModuleError.h"
#include "Vb.h"

#include <cstdlib>

namespace {
const QString kObject = QStringLiteral("Class - ClassChannelOrvano");
}

int16_t classChannelOrvano::versionValueOf(const QString &versionText) {
    // For example, "02.45" has five characters: the left part "02" and the right part "45" give 2
    // × 100 + 45 = 245. The middle character is never looked at, and an empty text (no module has
    // answered) gives 0.
    if (versionText.size() != 5)
        return 0;
    return Vb::cint(Vb::val(versionText.left(2)) * 100.0 + Vb::val(versionText.right(2)));
}

int16_t classChannelOrvano::getVersionValue() const {
    ModuleError::Trace t(kObject, QStringLiteral("getVersionValue"));
    int16_t value = 0;
    // On Ignore the rules work on the value 0.
    t.step(10, [&] { value = versionValueOf(m_channelVersion); });
    return value;
}

int16_t classChannelOrvano::getChannelVersionValue() const {
    return getVersionValue();
}

bool classChannelOrvano::is16BitAdvancedByVersionValue(int16_t versionValue) const {
    return lIs16BitAdvanced(versionValue);
}

bool classChannelOrvano::is24BitByVersionValue(int16_t versionValue) const {
    return lIs24Bit(versionValue);
}

void classChannelOrvano::init(int16_t id, bool enabling, int16_t gain, const QString &coordinateX,
                              const QString &coordinateY, const QString &coordinateZ,
                              const QString &description, int32_t sampleOfPick, const QString &offsetValue) {
    m_coordinateX = coordinateX;
    m_coordinateY = coordinateY;
    m_coordinateZ = coordinateZ;
    m_gain = gain;
    m_id = id;
    m_enabling = enabling;
    m_description = description;
    m_pickSample = sampleOfPick;
    m_offset = offsetValue;
}

// Every value except the voltage is copied, so the clone starts with an empty voltage.
std::shared_ptr<classChannelOrvano> classChannelOrvano::clone() const {
    auto copy = std::make_shared<classChannelOrvano>();
    copy->m_channelVersion = m_channelVersion;
    copy->m_coordinateX = m_coordinateX;
    copy->m_coordinateY = m_coordinateY;
    copy->m_coordinateZ = m_coordinateZ;
    copy->m_enabling = m_enabling;
    copy->m_gain = m_gain;
    copy->m_id = m_id;
    copy->m_description = m_description;
    copy->m_pickSample = m_pickSample;
    copy->m_offset = m_offset;
    return copy;
}

int16_t classChannelOrvano::getMemoryBytesForSample() const {
    // Below 200 a sample takes two bytes, and from 200 on it takes three. A missing version (0)
    // counts as two.
    return getVersionValue() < 200 ? 2 : 3;
}

int16_t classChannelOrvano::getCommunicationBytesForSample() const {
    // Versions 200 to 299 send three bytes. From 300 on the coding is compressed, so 245 gives 3
    // and 310 gives 1.
    const int16_t v = getVersionValue();
    if (v < 200)
        return 2;
    if (v <= 299)
        return 3;
    // Compressed coding: the download counts the answer in samples of one to four bytes.
    return 1;
}

bool classChannelOrvano::is16BitAdvanced() const {
    return lIs16BitAdvanced(getVersionValue());
}

bool classChannelOrvano::is24Bit() const {
    return lIs24Bit(getVersionValue());
}

bool classChannelOrvano::doUseBaudrate230400() const {
    const int16_t v = getVersionValue();
    // True from 300 on and for 123 to 199; false for 200 to 299 and for anything below 123,
    // including a missing version.
    return v >= 300 || (v >= 123 && v <= 199);
}

bool classChannelOrvano::doUseSpsOver20000() const {
    const int16_t v = getVersionValue();
    return v >= 123 && v <= 199;
}

bool classChannelOrvano::isSampleCompressed() const {
    return getVersionValue() >= 300;
}

QString classChannelOrvano::toString() const {
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("ChannelClass") + crlf;
    s += QStringLiteral("Version=1") + crlf;
    s += QStringLiteral("Coordinate x=") + m_coordinateX + crlf;
    s += QStringLiteral("Coordinate y=") + m_coordinateY + crlf;
    s += QStringLiteral("Coordinate z=") + m_coordinateZ + crlf;
    // Delay is always written as 0. The version, voltage, description, pick sample and offset are
    // not written at all.
    s += QStringLiteral("Delay=0") + crlf;
    s += QStringLiteral("Enabling=") + Vb::str(m_enabling ? 1 : 0) + crlf;
    s += QStringLiteral("Gain=") + Vb::cstr(m_gain) + crlf;
    s += QStringLiteral("Id=") + Vb::cstr(m_id) + crlf;
    return s;
}
