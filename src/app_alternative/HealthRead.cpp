#include "HealthRead.h"

#include "ClassCommunication.h"
#include "ClassSystem.h"

namespace HealthRead {

Outcome readOnce(ClassSystem &system, ClassCommunication &communication, bool headUnitArmBuzzer,
                 QString &lastInternalVoltage) {
    // The link waits for an answer while it dispatches window events: a second
    // reader starting then would interleave its frames with the first one's.
    if (communication.isBusy())
        return Outcome::Skipped;
    if (!system.connected())
        return Outcome::NotConnected;
    QString answer, voltage, temperature;
    const int32_t r = communication.getMasterHealth(system.getMasterVersionValue(), headUnitArmBuzzer, answer,
                                                    voltage, temperature);
    lastInternalVoltage = voltage;
    if (r != 0) {
        QString version;
        if (communication.getMasterVersion(version) == 0)
            system.setMasterVersion(version);
        else
            system.disconnect();
    }
    if (system.connected()) {
        const BoosterList boosters = system.boosters();
        for (const BoosterPtr &b : boosters) {
            QString boosterAnswer, boosterTemperature, boosterVoltage;
            communication.getBoosterHealth(b->id(), boosterAnswer, boosterTemperature, boosterVoltage);
        }
    }
    return Outcome::Read;
}

} // namespace HealthRead
