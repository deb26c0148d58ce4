#pragma once
// The PC's sounds: a system beep, and a wave file played over and over until it
// is stopped. Everything that makes a sound goes through the player in use; the
// program installs one that reaches the sound card at start, and until then (or
// where there is no audio device) a silent one answers.

#include <QString>

namespace Sound {

class Player {
public:
    virtual ~Player() = default;
    virtual void beep() = 0;
    // Starts the wave file in a loop, replacing what plays; a file that cannot be
    // played makes no sound and reports nothing.
    virtual void playLoop(const QString &waveFile) = 0;
    // Stops the looping file, if any.
    virtual void stop() = 0;
};

// The player in use: the one installed, else the silent one.
Player &player();
// Installs a player (not owned; nullptr puts the silent one back).
void setPlayer(Player *player);

} // namespace Sound
