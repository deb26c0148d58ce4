#pragma once
// The PC's sounds on this machine: a wave file played in a loop through Qt
// Multimedia when the program was built with it and an audio output exists, and
// the system beep. Without Qt Multimedia or an output it behaves as the beep
// player: one beep for a wave file that exists.

#include "BeepSoundPlayer.h"

#include <memory>

class QSoundEffect;

class QtSoundPlayer : public BeepSoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const QString &wavFile) override;
    void stop() override;

    // Whether wave files can be played here.
    static bool canPlayWaveFiles();

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
