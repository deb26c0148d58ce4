#pragma once
// Constant switches of the viewer. The trace editor ("Modify waveform") is
// complete but not offered: while the switch is off the viewer hides its entry
// and the entry's command does nothing.

namespace ViewerSwitches {

inline constexpr bool kTraceEditorEnabled = false;

} // namespace ViewerSwitches
