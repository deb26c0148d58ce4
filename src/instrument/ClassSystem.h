#pragma once
// The recognised instrument: whether a head unit answered, its firmware version,
// the boosters and channel modules that answered (in the order they did) and the
// version of the first channel module. The recognition fills it.

#include "ClassBooster.h"
#include "classChannelOrvano.h"

#include <QObject>
#include <QString>
#include <cstdint>

class ClassSystem : public QObject {
    Q_OBJECT
public:
    explicit ClassSystem(QObject *parent = nullptr);

    bool connected() const { return m_connected; }
    QString masterVersion() const { return m_masterVersion; }
    // Storing a version marks the head unit connected, whatever the text.
    void setMasterVersion(const QString &version);
    // Stores the first module's version and raises systemChanged (also for the same text).
    void setFirstChannelVersion(const QString &version);
    QString firstChannelVersion() const { return m_firstChannelVersion; }

    // Marks the connection lost and raises disconnected; the collections stay.
    void disconnect();

    // Version values; 0 while not connected.
    int16_t getMasterVersionValue() const;
    int16_t getFirstChannelVersionValue() const;

    // The recognition replaces these collections; other code only reads them.
    BoosterList &boosters() { return m_boosters; }
    const BoosterList &boosters() const { return m_boosters; }
    ChannelList &channels() { return m_channels; }
    const ChannelList &channels() const { return m_channels; }

signals:
    void disconnected();
    void systemChanged();

private:
    bool m_connected = false;
    QString m_masterVersion;
    QString m_firstChannelVersion;
    BoosterList m_boosters;
    ChannelList m_channels;
};

// The first booster of the system with that ID, or null.
BoosterPtr getBoosterById(const ClassSystem &system, int16_t id);
