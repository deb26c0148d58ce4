#pragma once
// What the instrument setup and the module ID change share: getting the head
// unit ready before an ID is programmed, reading a typed ID, and the list of
// communication ports.

#include <QString>
#include <QStringList>
#include <cstdint>

class ClassCommunication;
class ClassSystem;

namespace InstrumentSetup {

// Unless the system is already connected, reads the head unit's version (which
// marks the system connected) and then powers the head unit on. 0 when the head
// unit is ready, else the link's code; nothing is shown.
int32_t prepareHeadUnit(ClassCommunication &communication, ClassSystem &system);

// The largest whole number not above the number an answer starts with (0 when it
// starts with none).
double typedId(const QString &answer);

// IDs travel as one byte: channel modules 1..255, boosters 1..8.
constexpr int kLastChannelId = 255;
constexpr int kLastBoosterId = 8;
bool isIdInRange(double id, int lastId);

// "Com1" .. "Com16", then "TCP/IP".
QStringList portEntries();
// The number an entry carries from its fourth character on ("Com12" 12, "TCP/IP" 0).
int portNumberOfEntry(const QString &entry);

} // namespace InstrumentSetup
