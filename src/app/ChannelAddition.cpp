/*
 * Chooses the ID and the gain row that Add gives a new channel, looking only at the channels the
 * configuration already holds.
 */
#include "ChannelAddition.h"

#include "ClassConfiguration.h"

#include <array>

namespace ChannelAddition {

int newChannelId(const ClassConfiguration &configuration) {
    constexpr int kHighest = 255;
    // IDs outside 1..255 are left out of the table.
    std::array<bool, kHighest + 1> taken{};
    for (const ChannelPtr &ch : configuration.channels())
        if (ch->id() >= 1 && ch->id() <= kHighest)
            taken[static_cast<size_t>(ch->id())] = true;
    // With channels 1, 2 and 4 the count gives 4, which is taken, so the scan below returns 3.
    const int next = configuration.getNumberOfChannels() + 1;
    if (next <= kHighest && !taken[static_cast<size_t>(next)])
        return next;
    for (int id = 1; id <= kHighest; ++id)
        if (!taken[static_cast<size_t>(id)])
            return id;
    return 0;
}

int gainOfLastEnabledChannel(const ClassConfiguration &configuration) {
    // Walking from the end makes the last enabled channel win over earlier ones.
    const ChannelList &channels = configuration.channels();
    for (auto it = channels.rbegin(); it != channels.rend(); ++it)
        if ((*it)->enabling())
            return (*it)->gain();
    return 0;
}

} // namespace ChannelAddition
