/*
 * Holds the recognised instrument's state. Version values come from the stored texts only while
 * connected, so disconnect makes both read as 0 without clearing the texts, and storing a master
 * version reconnects.
 */
#include "ClassSystem.h"

ClassSystem::ClassSystem(QObject *parent) : QObject(parent) {}

void ClassSystem::setMasterVersion(const QString &version) {
    m_masterVersion = version;
    m_connected = true;
}

void ClassSystem::setFirstChannelVersion(const QString &version) {
    m_firstChannelVersion = version;
    emit systemChanged();
}

void ClassSystem::disconnect() {
    m_connected = false;
    emit disconnected();
}

int16_t ClassSystem::getMasterVersionValue() const {
    return m_connected ? classChannelOrvano::versionValueOf(m_masterVersion) : 0;
}

int16_t ClassSystem::getFirstChannelVersionValue() const {
    return m_connected ? classChannelOrvano::versionValueOf(m_firstChannelVersion) : 0;
}

// Searches the boosters in list order and skips null entries; with duplicate IDs, the earliest
// booster wins.
BoosterPtr getBoosterById(const ClassSystem &system, int16_t id) {
    for (const BoosterPtr &booster : system.boosters())
        if (booster && booster->id() == id)
            return booster;
    return nullptr;
}
