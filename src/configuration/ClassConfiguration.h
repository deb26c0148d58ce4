#pragma once
// One named acquisition configuration in memory: rate and length, digital
// filters, automatic gain and offset, noise monitor, shot source and position,
// label and note, the Quarvel mode parameters, and the ordered channels.
//
// The setters of the shown values raise their change event after storing the
// new value, on every write, also of an unchanged value; handlers run inside
// the setter. Channels are held by reference (ChannelPtr): a record added and
// changed afterwards is changed inside the configuration too. clone() is deep.

#include "classChannelOrvano.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ClassConfiguration : public QObject {
    Q_OBJECT
public:
    explicit ClassConfiguration(QObject *parent = nullptr);

    // Values without events.
    int16_t automaticGain() const { return m_automaticGain; }
    void setAutomaticGain(int16_t v) { m_automaticGain = v; }
    int16_t samplingNumber() const { return m_samplingNumber; }
    void setSamplingNumber(int16_t v) { m_samplingNumber = v; }
    // Format version of the file the values came from; carried only.
    int16_t version2() const { return m_version2; }
    void setVersion2(int16_t v) { m_version2 = v; }
    bool automaticOffsetApplied() const { return m_automaticOffsetApplied; }
    void setAutomaticOffsetApplied(bool v) { m_automaticOffsetApplied = v; }
    bool doesZeroPhaseFilterApply() const { return m_doesZeroPhaseFilterApply; }
    void setDoesZeroPhaseFilterApply(bool v) { m_doesZeroPhaseFilterApply = v; }
    double valueOfLowFilter() const { return m_valueOfLowFilter; }
    void setValueOfLowFilter(double v) { m_valueOfLowFilter = v; }
    int16_t numberOfLowFilterPoles() const { return m_numberOfLowFilterPoles; }
    void setNumberOfLowFilterPoles(int16_t v) { m_numberOfLowFilterPoles = v; }
    double valueOfHighFilter() const { return m_valueOfHighFilter; }
    void setValueOfHighFilter(double v) { m_valueOfHighFilter = v; }
    int16_t numberOfHighFilterPoles() const { return m_numberOfHighFilterPoles; }
    void setNumberOfHighFilterPoles(int16_t v) { m_numberOfHighFilterPoles = v; }
    // Total recording time of an H/V series, minutes.
    double totalRecordingTime() const { return m_totalRecordingTime; }
    void setTotalRecordingTime(double v) { m_totalRecordingTime = v; }
    QString qvGeophoneType() const { return m_qvGeophoneType; }
    void setQvGeophoneType(const QString &v) { m_qvGeophoneType = v; }
    QString qvSourceType() const { return m_qvSourceType; }
    void setQvSourceType(const QString &v) { m_qvSourceType = v; }
    QString QVGeometry() const { return m_QVGeometry; }
    void setQVGeometry(const QString &v) { m_QVGeometry = v; }
    double QVRadius2() const { return m_QVRadius2; }
    void setQVRadius2(double v) { m_QVRadius2 = v; }
    double QVRadius1() const { return m_QVRadius1; }
    void setQVRadius1(double v) { m_QVRadius1 = v; }
    double QVOffset() const { return m_QVOffset; }
    void setQVOffset(double v) { m_QVOffset = v; }
    // The ".gcf" file name without its extension.
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }

    // Values with events.
    bool doesFiltersApply() const { return m_doesFiltersApply; }
    void setDoesFiltersApply(bool v);
    bool doesHighFilterApply() const { return m_doesHighFilterApply; }
    void setDoesHighFilterApply(bool v);
    bool doesLowFilterApply() const { return m_doesLowFilterApply; }
    void setDoesLowFilterApply(bool v);
    QString shotCoordinateX() const { return m_shotCoordinateX; }
    void setShotCoordinateX(const QString &v);
    QString shotCoordinateY() const { return m_shotCoordinateY; }
    void setShotCoordinateY(const QString &v);
    QString shotCoordinateZ() const { return m_shotCoordinateZ; }
    void setShotCoordinateZ(const QString &v);
    QString memoLabel() const { return m_memoLabel; }
    void setMemoLabel(const QString &v);
    bool noiseMonitor() const { return m_noiseMonitor; }
    void setNoiseMonitor(bool v);
    QString note() const { return m_note; }
    void setNote(const QString &v);
    double samplingLen() const { return m_samplingLen; }
    void setSamplingLen(double v);
    int32_t sps() const { return m_sps; }
    void setSps(int32_t v);
    bool startFromPc() const { return m_startFromPc; }
    void setStartFromPc(bool v);

    // The "ConfigurationClass" text block, eleven CR LF ended lines, no channels.
    QString toString() const;

    int16_t getNumberOfChannels() const;
    int16_t getNumberOfEnabledChannels() const;
    void clearChannels();
    void addChannel(ChannelPtr newChannel);
    // 1-based position; outside 1 to n nothing happens and nothing is raised.
    void removeChannel(int indexChannel);
    // 1-based position; null outside 1 to n.
    ChannelPtr getChannel(int indexChannel) const;
    // The first channel with the ID, or null.
    ChannelPtr getChannelById(int idChannel) const;
    ChannelPtr getFirstEnabledChannel() const;
    std::vector<int16_t> getEnabledChannelsIds() const;
    const ChannelList &channels() const { return m_channels; }

    // A deep copy: every value and a clone of every channel (voltages are not copied).
    std::unique_ptr<ClassConfiguration> clone() const;

signals:
    void filtersChanged(bool doesFiltersApply, bool doesHighFilterApply, bool doesLowFilterApply);
    void memoLabelChanged(const QString &memoLabelValue);
    void noiseMonitorChanged(bool noiseMonitorValue);
    void noteChanged(const QString &noteValue);
    void numberOfChannelsChanged();
    void samplingLenChanged(double samplingLenValue);
    void shotCoordinateChanged(const QString &shotCoordinateX, const QString &shotCoordinateY,
                               const QString &shotCoordinateZ);
    void spsChanged(int32_t spsValue);
    void startFromPcChanged(bool startFromPcValue);

private:
    void raiseFiltersChanged();
    void raiseShotCoordinateChanged();

    int16_t m_automaticGain = 0;
    int16_t m_samplingNumber = 0;
    int16_t m_version2 = 0;
    bool m_automaticOffsetApplied = true;
    bool m_doesZeroPhaseFilterApply = false;
    double m_valueOfLowFilter = 0.0;
    int16_t m_numberOfLowFilterPoles = 0;
    double m_valueOfHighFilter = 0.0;
    int16_t m_numberOfHighFilterPoles = 0;
    double m_totalRecordingTime = 0.0;
    QString m_qvGeophoneType;
    QString m_qvSourceType;
    QString m_QVGeometry;
    double m_QVRadius2 = 0.0;
    double m_QVRadius1 = 0.0;
    double m_QVOffset = 0.0;
    bool m_doesFiltersApply = false;
    bool m_doesHighFilterApply = false;
    bool m_doesLowFilterApply = false;
    QString m_shotCoordinateX;
    QString m_shotCoordinateY;
    QString m_shotCoordinateZ;
    QString m_memoLabel;
    bool m_noiseMonitor = false;
    QString m_note;
    double m_samplingLen = 0.0;
    int32_t m_sps = 0;
    bool m_startFromPc = false;
    QString m_name;
    ChannelList m_channels;
};
