#pragma once
// One recognised booster: the number under which it answered and its firmware
// version, plus the last temperature and voltage texts that the status window
// shows for it.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ClassBooster {
public:
    int16_t id() const { return m_id; }
    void setId(int16_t id) { m_id = id; }
    QString boosterVersion() const { return m_boosterVersion; }
    void setBoosterVersion(const QString &version) { m_boosterVersion = version; }
    QString temperature() const { return m_temperature; }
    void setTemperature(const QString &text) { m_temperature = text; }
    QString voltage() const { return m_voltage; }
    void setVoltage(const QString &text) { m_voltage = text; }

private:
    int16_t m_id = 0;
    QString m_boosterVersion;
    QString m_temperature;
    QString m_voltage;
};

using BoosterPtr = std::shared_ptr<ClassBooster>;
using BoosterList = std::vector<BoosterPtr>;
