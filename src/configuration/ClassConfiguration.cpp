/*
 * Keeps one configuration's values and an ordered list of shared channel records, raising a Qt
 * signal after each write through the setters that carry events. The three filter flags share one
 * signal that carries all three, and so do the three shot coordinates, so a handler always gets
 * the whole current triple. Clearing, adding or removing channels raises numberOfChannelsChanged,
 * and channel positions are 1-based. toString writes a fixed subset of the values as text, and
 * clone rebuilds everything through the same setters on a new object.
 */
#include "ClassConfiguration.h"

#include "ModuleError.h"
#include "Vb.h"

namespace {
const QString kObject = QStringLiteral("Class - ClassConfiguration");
}

ClassConfiguration::ClassConfiguration(QObject *parent) : QObject(parent) {}

void ClassConfiguration::raiseFiltersChanged() {
    // Sends all three flags, so a change to one flag still reports the current values of the other
    // two.
    emit filtersChanged(m_doesFiltersApply, m_doesHighFilterApply, m_doesLowFilterApply);
}

void ClassConfiguration::raiseShotCoordinateChanged() {
    // All three coordinates go out together, whichever one was just set.
    emit shotCoordinateChanged(m_shotCoordinateX, m_shotCoordinateY, m_shotCoordinateZ);
}

void ClassConfiguration::setDoesFiltersApply(bool v) {
    m_doesFiltersApply = v;
    // Raised on every call, even when v equals the stored value.
    raiseFiltersChanged();
}

void ClassConfiguration::setDoesHighFilterApply(bool v) {
    m_doesHighFilterApply = v;
    raiseFiltersChanged();
}

void ClassConfiguration::setDoesLowFilterApply(bool v) {
    m_doesLowFilterApply = v;
    raiseFiltersChanged();
}

void ClassConfiguration::setShotCoordinateX(const QString &v) {
    m_shotCoordinateX = v;
    raiseShotCoordinateChanged();
}

void ClassConfiguration::setShotCoordinateY(const QString &v) {
    m_shotCoordinateY = v;
    raiseShotCoordinateChanged();
}

void ClassConfiguration::setShotCoordinateZ(const QString &v) {
    m_shotCoordinateZ = v;
    raiseShotCoordinateChanged();
}

void ClassConfiguration::setMemoLabel(const QString &v) {
    m_memoLabel = v;
    emit memoLabelChanged(m_memoLabel);
}

void ClassConfiguration::setNoiseMonitor(bool v) {
    m_noiseMonitor = v;
    emit noiseMonitorChanged(m_noiseMonitor);
}

void ClassConfiguration::setNote(const QString &v) {
    m_note = v;
    emit noteChanged(m_note);
}

void ClassConfiguration::setSamplingLen(double v) {
    m_samplingLen = v;
    emit samplingLenChanged(m_samplingLen);
}

void ClassConfiguration::setSps(int32_t v) {
    m_sps = v;
    emit spsChanged(m_sps);
}

void ClassConfiguration::setStartFromPc(bool v) {
    m_startFromPc = v;
    emit startFromPcChanged(m_startFromPc);
}

QString ClassConfiguration::toString() const {
    ModuleError::Trace t(kObject, QStringLiteral("toString"));
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("ConfigurationClass") + crlf;
    // The version line is always 1, whatever m_version2 holds.
    s += QStringLiteral("Version=1") + crlf;
    s += QStringLiteral("Shot coordinate x=") + m_shotCoordinateX + crlf;
    s += QStringLiteral("Shot coordinate y=") + m_shotCoordinateY + crlf;
    s += QStringLiteral("Shot coordinate z=") + m_shotCoordinateZ + crlf;
    // Only the shot coordinates, label, length, offset flag, noise monitor, rate and start-from-pc
    // are written; the other values and the channels are left out.
    s += QStringLiteral("Label=") + m_memoLabel + crlf;
    s += QStringLiteral("Len=") + Vb::str(m_samplingLen) + crlf;
    // Flags are written as 1 or 0.
    s += QStringLiteral("Automatic offset=") + Vb::str(m_automaticOffsetApplied ? 1 : 0) + crlf;
    s += QStringLiteral("Noise monitor=") + Vb::str(m_noiseMonitor ? 1 : 0) + crlf;
    s += QStringLiteral("Sps=") + Vb::str(m_sps) + crlf;
    s += QStringLiteral("Start from pc=") + Vb::str(m_startFromPc ? 1 : 0) + crlf;
    return s;
}

int16_t ClassConfiguration::getNumberOfChannels() const {
    // The count is narrowed to int16_t.
    return static_cast<int16_t>(m_channels.size());
}

int16_t ClassConfiguration::getNumberOfEnabledChannels() const {
    int16_t n = 0;
    // Every entry can be dereferenced because addChannel refuses null and the list changes nowhere
    // else.
    for (const ChannelPtr &c : m_channels)
        if (c->enabling())
            ++n;
    return n;
}

void ClassConfiguration::clearChannels() {
    // The signal is raised even when the list was already empty.
    m_channels = ChannelList();
    emit numberOfChannelsChanged();
}

void ClassConfiguration::addChannel(ChannelPtr newChannel) {
    // A null channel is dropped and no signal is raised.
    if (!newChannel)
        return;
    m_channels.push_back(std::move(newChannel));
    emit numberOfChannelsChanged();
}

void ClassConfiguration::removeChannel(int indexChannel) {
    // Position 1 is the first element, so for 3 channels only 1 to 3 act; 0 or 4 return silently.
    if (indexChannel < 1 || indexChannel > static_cast<int>(m_channels.size()))
        return;
    m_channels.erase(m_channels.begin() + (indexChannel - 1));
    emit numberOfChannelsChanged();
}

ChannelPtr ClassConfiguration::getChannel(int indexChannel) const {
    if (indexChannel < 1 || indexChannel > static_cast<int>(m_channels.size()))
        return nullptr;
    // Returns the stored pointer itself, so changes made through it change the channel inside this
    // configuration.
    return m_channels[static_cast<size_t>(indexChannel - 1)];
}

ChannelPtr ClassConfiguration::getChannelById(int idChannel) const {
    // Linear search; with duplicate IDs the earliest in list order wins.
    for (const ChannelPtr &c : m_channels)
        if (c->id() == idChannel)
            return c;
    return nullptr;
}

ChannelPtr ClassConfiguration::getFirstEnabledChannel() const {
    for (const ChannelPtr &c : m_channels)
        if (c->enabling())
            return c;
    return nullptr;
}

std::vector<int16_t> ClassConfiguration::getEnabledChannelsIds() const {
    std::vector<int16_t> ids;
    // IDs come in list order, each stored as int16_t.
    for (const ChannelPtr &c : m_channels)
        if (c->enabling())
            ids.push_back(c->id());
    return ids;
}

std::unique_ptr<ClassConfiguration> ClassConfiguration::clone() const {
    ModuleError::Trace t(kObject, QStringLiteral("clone"));
    // The copy has no parent and nothing connected yet, so the signals its setters raise reach no
    // handler.
    auto copy = std::make_unique<ClassConfiguration>();
    copy->setAutomaticGain(m_automaticGain);
    copy->setAutomaticOffsetApplied(m_automaticOffsetApplied);
    copy->setDoesFiltersApply(m_doesFiltersApply);
    copy->setDoesHighFilterApply(m_doesHighFilterApply);
    copy->setDoesLowFilterApply(m_doesLowFilterApply);
    copy->setDoesZeroPhaseFilterApply(m_doesZeroPhaseFilterApply);
    copy->setQVGeometry(m_QVGeometry);
    copy->setQvGeophoneType(m_qvGeophoneType);
    copy->setQVOffset(m_QVOffset);
    copy->setQVRadius1(m_QVRadius1);
    copy->setQVRadius2(m_QVRadius2);
    copy->setQvSourceType(m_qvSourceType);
    copy->setMemoLabel(m_memoLabel);
    copy->setName(m_name);
    copy->setNoiseMonitor(m_noiseMonitor);
    copy->setNote(m_note);
    copy->setNumberOfHighFilterPoles(m_numberOfHighFilterPoles);
    copy->setNumberOfLowFilterPoles(m_numberOfLowFilterPoles);
    copy->setSamplingLen(m_samplingLen);
    copy->setSamplingNumber(m_samplingNumber);
    copy->setShotCoordinateX(m_shotCoordinateX);
    copy->setShotCoordinateY(m_shotCoordinateY);
    copy->setShotCoordinateZ(m_shotCoordinateZ);
    copy->setSps(m_sps);
    copy->setStartFromPc(m_startFromPc);
    copy->setTotalRecordingTime(m_totalRecordingTime);
    copy->setValueOfHighFilter(m_valueOfHighFilter);
    copy->setValueOfLowFilter(m_valueOfLowFilter);
    copy->setVersion2(m_version2);
    // Each channel is cloned, so the copy shares no record with this one; addChannel raises
    // numberOfChannelsChanged once per channel and would drop a null clone.
    for (const ChannelPtr &c : m_channels)
        copy->addChannel(c->clone());
    return copy;
}
