#pragma once
// The sound back end of a machine without an audio library: the system beep
// stands in for a wave file (once per play request, when the file exists).

#include "SoundPlayer.h"

class BeepSoundPlayer : public SoundPlayer {
public:
    void play(const QString &wavFile) override;
    void stop() override {}
    void beep() override;
};
