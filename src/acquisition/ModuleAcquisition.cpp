#include "ModuleAcquisition.h"

#include "ClassCommunication.h"
#include "ModuleError.h"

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

} // namespace ModuleAcquisition
