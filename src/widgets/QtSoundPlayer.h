#pragma once
// The PC's sounds on this machine: the system beep, and a wave file played in a
// loop through Qt Multimedia when the program was built with it and an audio
// output exists. Without either, a wave file that was asked for gives one beep.

namespace QtSound {

// Makes this player the one in use (called once by main()).
void install();
// Whether wave files can be played here (Qt Multimedia built in and an output present).
bool canPlayWaveFiles();

} // namespace QtSound
