/*
 * Keeps one flag per channel of a stacking entry, indexed from 1 with slot 0 left false, and fills
 * it only once, in initUsedChannel. Every change goes through setChannel, which ignores calls made
 * before initialization or outside 1 .. channel count. stateOfUsedChannels counts the flags and
 * reduces them to 1, 0 or -1, and used reads a single flag under the same bounds.
 */
#include "classFileToStacking.h"

#include "ModuleError.h"

#include <algorithm>

namespace {

const QString kObject = QStringLiteral("Class - ClassFileToStacking");

} // namespace

classFileToStacking::classFileToStacking()
    : name(QStringLiteral("classFileToStacking v.01.00 (12-10-2012)")) {}

void classFileToStacking::initUsedChannel(int16_t channelsNumber) {
    ModuleError::Trace t(kObject, QStringLiteral("initUsedChannel"));
    if (m_isInitialized)
        return;
    // A negative count becomes 0, so the vector still gets its slot 0 and the entry reports -1
    // ("none") from then on.
    m_channelsNumber = std::max<int16_t>(channelsNumber, 0);
    m_usedChannels.assign(static_cast<size_t>(m_channelsNumber) + 1, true);
    m_usedChannels[0] = false;
    m_isInitialized = true;
}

void classFileToStacking::setChannel(int16_t index, bool value) {
    if (!m_isInitialized || index < 1 || index > m_channelsNumber)
        return;
    m_usedChannels[static_cast<size_t>(index)] = value;
}

void classFileToStacking::useChannel(int16_t index) {
    ModuleError::Trace t(kObject, QStringLiteral("useChannel"));
    setChannel(index, true);
}

void classFileToStacking::doNotUseChannel(int16_t index) {
    ModuleError::Trace t(kObject, QStringLiteral("doNotUseChannel"));
    setChannel(index, false);
}

void classFileToStacking::useAllChannels() {
    ModuleError::Trace t(kObject, QStringLiteral("useAllChannels"));
    for (int c = 1; c <= m_channelsNumber; ++c)
        setChannel(c, true);
}

void classFileToStacking::doNotUseAllChannels() {
    ModuleError::Trace t(kObject, QStringLiteral("doNotUseAllChannels"));
    for (int c = 1; c <= m_channelsNumber; ++c)
        setChannel(c, false);
}

int16_t classFileToStacking::stateOfUsedChannels() const {
    ModuleError::Trace t(kObject, QStringLiteral("stateOfUsedChannels"));
    if (!m_isInitialized || m_channelsNumber == 0)
        return -1;
    // Counting starts after slot 0. Example: four channels with channels 2 and 3 turned off give a
    // count of 2, which is neither 4 nor 0, so the state is 0 ("some").
    const auto usedCount = std::count(m_usedChannels.begin() + 1, m_usedChannels.end(), true);
    if (usedCount == m_channelsNumber)
        return 1;
    return usedCount > 0 ? 0 : -1;
}

bool classFileToStacking::used(int16_t channel) const {
    if (!m_isInitialized || channel < 1 || channel > m_channelsNumber)
        return false;
    return m_usedChannels[static_cast<size_t>(channel)];
}
