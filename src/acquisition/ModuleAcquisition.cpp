#include "ModuleAcquisition.h"

#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "Clock.h"
#include "ModuleError.h"
#include "ModuleSeriale.h"

#include <algorithm>

namespace {
const QString kObject = QStringLiteral("Module - ModuleAcquisition");
}

namespace ModuleAcquisition {

int16_t areChannelsMatched(const ClassConfiguration &configuration, const ClassSystem &system) {
    ModuleError::Trace t(kObject, QStringLiteral("areChannelsMatched"));
    const ChannelList &modules = system.channels();
    const auto enabled = static_cast<size_t>(configuration.getNumberOfEnabledChannels());
    int16_t result = 1;
    if (modules.size() < enabled)
        result = -1;
    if (enabled < modules.size())
        result = 0;
    for (const ChannelPtr &c : configuration.channels()) {
        if (!c->enabling())
            continue;
        const bool found = std::any_of(modules.begin(), modules.end(),
                                       [&](const ChannelPtr &m) { return m->id() == c->id(); });
        if (!found)
            result = -1;
    }
    return result;
}

void matchChannelsVersion(const ClassSystem &system, ClassConfiguration &configuration) {
    ModuleError::Trace t(kObject, QStringLiteral("matchChannelsVersion"));
    for (const ChannelPtr &module : system.channels()) {
        if (const ChannelPtr c = configuration.getChannelById(module->id()))
            c->setChannelVersion(module->channelVersion());
    }
}

void endAcquisition(ClassCommunication &communication) {
    ModuleError::Trace trace(kObject, QStringLiteral("endAcquisition"));
    communication.shotFromPC();
    communication.reset();
    communication.poweroffBoosters();
    communication.poweroffMaster();
}

int32_t waitEndOfChannelsFunction(ClassCommunication &communication, ClassEvents &events,
                                  const classChannelOrvano &channel, bool interruptible,
                                  double secondsToWait) {
    ModuleError::Trace trace(kObject, QStringLiteral("waitEndOfChannelsFunction"));
    const double start = Clock::timer();
    for (;;) {
        events.delay(1.0, interruptible);
        const int32_t r = communication.isEndedSampling(channel.id());
        if (r == ClassCommunication::resultOk || r == ClassCommunication::resultGainNotAcknowledged)
            return r;
        if (interruptible && events.isBreak())
            return 12;
        if (secondsToWait > 0 && events.isTimeLeft(start, secondsToWait))
            return ClassCommunication::resultTimeout;
    }
}

int32_t calibrateChannelsOffset(ClassCommunication &communication, ClassSystem &system,
                                bool boostersEnabled) {
    ModuleError::Trace trace(kObject, QStringLiteral("calibrateChannelsOffset"));
    constexpr int32_t notSupported = 19;
    if (system.getFirstChannelVersionValue() < 300 || system.channels().empty())
        return notSupported;
    const ChannelPtr first = system.channels().front();
    ClassEvents events;
    int32_t r = ModuleSeriale::poweronSystem(communication, system, boostersEnabled);
    if (r == ClassCommunication::resultOk)
        r = communication.calibrateChannelsOffset();
    if (r == ClassCommunication::resultOk)
        r = waitEndOfChannelsFunction(communication, events, *first, false, 7.0);
    endAcquisition(communication);
    return r;
}

} // namespace ModuleAcquisition
