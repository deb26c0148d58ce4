#pragma once
// What Add gives a new channel of the current configuration: its ID and its
// gain-table row. Shared by both main windows.

class ClassConfiguration;

namespace ChannelAddition {

// The channel count + 1 when no channel carries that ID, else the lowest ID of
// 1..255 that none carries: two channels with one ID would make the lookup by
// ID pick the wrong module. 0 when every ID is taken.
int newChannelId(const ClassConfiguration &configuration);

// The gain row of the enabled channel that stands last in the configuration;
// 0 when no channel is enabled.
int gainOfLastEnabledChannel(const ClassConfiguration &configuration);

} // namespace ChannelAddition
