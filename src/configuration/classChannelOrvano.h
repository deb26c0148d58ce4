#pragma once
// One channel: a channel of an acquisition configuration or a channel module of
// the recognised instrument. Besides the stored values it turns the module's
// firmware version into the rules of its sample format.
//
// Records are shared, not copied: a configuration and the recognised system may
// hold the same record after the channels are taken over from the instrument,
// so holders keep them through ChannelPtr.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class classChannelOrvano {
public:
    classChannelOrvano() = default;

    // Stored values (no checks: the users check IDs and gain rows).
    QString coordinateX() const { return m_coordinateX; }
    void setCoordinateX(const QString &v) { m_coordinateX = v; }
    QString coordinateY() const { return m_coordinateY; }
    void setCoordinateY(const QString &v) { m_coordinateY = v; }
    QString coordinateZ() const { return m_coordinateZ; }
    void setCoordinateZ(const QString &v) { m_coordinateZ = v; }
    // Row index into the gain table.
    int16_t gain() const { return m_gain; }
    void setGain(int16_t v) { m_gain = v; }
    // Module ID, 1 to 255.
    int16_t id() const { return m_id; }
    void setId(int16_t v) { m_id = v; }
    // Last internal-voltage reading of the status window ("?" while asking, "-" after a failure).
    QString voltage() const { return m_voltage; }
    void setVoltage(const QString &v) { m_voltage = v; }
    int32_t pickSample() const { return m_pickSample; }
    void setPickSample(int32_t v) { m_pickSample = v; }
    QString offset() const { return m_offset; }
    void setOffset(const QString &v) { m_offset = v; }
    // Firmware version text "NN.NN"; empty while no module has answered for the channel.
    QString channelVersion() const { return m_channelVersion; }
    void setChannelVersion(const QString &v) { m_channelVersion = v; }
    QString description() const { return m_description; }
    void setDescription(const QString &v) { m_description = v; }
    bool enabling() const { return m_enabling; }
    void setEnabling(bool v) { m_enabling = v; }

    // The two version thresholds applied to a given version value.
    bool is16BitAdvancedByVersionValue(int16_t versionValue) const;
    bool is24BitByVersionValue(int16_t versionValue) const;

    // Sets every stored value but the version and the voltage.
    void init(int16_t id, bool enabling, int16_t gain, const QString &coordinateX, const QString &coordinateY,
              const QString &coordinateZ, const QString &description, int32_t sampleOfPick,
              const QString &offsetValue);
    // A new record with every value but the voltage.
    std::shared_ptr<classChannelOrvano> clone() const;

    // Rules of the module's own version value.
    int16_t getMemoryBytesForSample() const;
    int16_t getCommunicationBytesForSample() const;
    bool is16BitAdvanced() const;
    bool is24Bit() const;
    bool doUseBaudrate230400() const;
    bool doUseSpsOver20000() const;
    bool isSampleCompressed() const;
    int16_t getChannelVersionValue() const;

    // The "ChannelClass" text block, nine CR LF ended lines.
    QString toString() const;

    // Version value of a version text: first two characters x 100 + last two,
    // 0 unless the text has exactly five characters. Shared with the system model.
    static int16_t versionValueOf(const QString &versionText);

private:
    int16_t getVersionValue() const;
    static bool lIs16BitAdvanced(int16_t value) { return value >= 200; }
    static bool lIs24Bit(int16_t value) { return value >= 300; }

    QString m_coordinateX;
    QString m_coordinateY;
    QString m_coordinateZ;
    int16_t m_gain = 0;
    int16_t m_id = 1;
    QString m_voltage;
    int32_t m_pickSample = 0;
    QString m_offset;
    QString m_channelVersion;
    QString m_description;
    bool m_enabling = true;
};

using ChannelPtr = std::shared_ptr<classChannelOrvano>;
// An ordered channels collection; position p (1-based) is element p - 1.
using ChannelList = std::vector<ChannelPtr>;
