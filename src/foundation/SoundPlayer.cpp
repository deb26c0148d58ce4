/*
 * Picks the player in use from a global pointer, falling back to one shared null player, and turns
 * a settings sound kind into a beep, a looping play or a stop.
 */
#include "SoundPlayer.h"

namespace {

SoundPlayer *g_player = nullptr;

NullSoundPlayer &nullPlayer() {
    static NullSoundPlayer player;
    return player;
}

} // namespace

SoundPlayer &SoundPlayer::instance() {
    return g_player ? *g_player : nullPlayer();
}

void SoundPlayer::install(SoundPlayer *player) {
    g_player = player;
}

void playPcSound(int soundKind, const QString &wavFile) {
    SoundPlayer &player = SoundPlayer::instance();
    if (soundKind == 1) {
        player.beep();
    } else if (soundKind == 2) {
        // Kind 2 with an empty file name stops the looping sound instead of playing.
        if (wavFile.isEmpty())
            player.stop();
        else
            player.play(wavFile);
    }
}
