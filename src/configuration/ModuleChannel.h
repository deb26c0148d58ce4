#pragma once
// Small operations on channels shared by several windows and modules.

#include "StructConfiguration.h"
#include "classChannelOrvano.h"

#include <QString>
#include <cstdint>

class ClassFileOrvano;

namespace ModuleChannel {

// Swaps two channels of a recording: enabling, description, gain, interval,
// inversion, pick, offset, coordinates and samples. The delay and the channel's
// shot position stay with the channel number.
void switchChannels(ClassFileOrvano &recording, int16_t channelA, int16_t channelB);

// The record at a 1-based position of a channels collection, or null.
ChannelPtr getChannelObjectByOrder(const ChannelList &channels, int position);

// Asks for one coordinate in an input box. Cancel returns false and leaves
// `value` as it was; otherwise every "," of the typed text becomes "." and the
// text is stored in `value` (an empty text too).
bool inputCoordinateValue(const QString &title, const QString &prompt, const QString &defaultText,
                          QString &value);

// Prepares the channel entry at the record's current numberOfChannels: ID n,
// enabled, gain row 0, delay "0", every text empty. An index outside 0 to 255
// is a run-time error through the error box and writes nothing.
void AggiungiCanale(StructConfiguration &configuration);

} // namespace ModuleChannel
