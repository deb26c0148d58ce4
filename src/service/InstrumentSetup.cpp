/*
 * Helpers for the setup screens: getting the head unit ready through the link, turning a typed
 * answer into a candidate ID and checking it against a last ID, and the port list with the number
 * each entry carries.
 */
#include "InstrumentSetup.h"

#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "ModuleError.h"
#include "Vb.h"

namespace InstrumentSetup {

int32_t prepareHeadUnit(ClassCommunication &communication, ClassSystem &system) {
    ModuleError::Trace trace(QStringLiteral("Module - InstrumentSetup"), QStringLiteral("prepareHeadUnit"));
    int32_t result = ClassCommunication::resultOk;
    // The version is read only for a system that is not yet connected; a failed read skips the
    // power-on and returns the link's code.
    if (!system.connected()) {
        QString version;
        result = communication.getMasterVersion(version);
        if (result == ClassCommunication::resultOk)
            system.setMasterVersion(version);
    }
    // A system connected earlier powers on with the version value it already holds.
    if (result == ClassCommunication::resultOk)
        result = communication.poweronMaster(system.getMasterVersionValue());
    return result;
}

double typedId(const QString &answer) {
    // The leading number is parsed, then its integer part is taken, so "12.7" gives 12.
    return Vb::vbInt(Vb::val(answer));
}

bool isIdInRange(double id, int lastId) {
    return id >= 1 && id <= lastId;
}

QStringList portEntries() {
    QStringList entries;
    for (int n = 1; n <= 16; ++n)
        entries << QStringLiteral("Com") + QString::number(n);
    entries << QStringLiteral("TCP/IP");
    return entries;
}

int portNumberOfEntry(const QString &entry) {
    // The first three characters are skipped, so "TCP/IP" leaves "/IP", which carries no number
    // and gives 0.
    return static_cast<int>(Vb::val(entry.mid(3)));
}

} // namespace InstrumentSetup
