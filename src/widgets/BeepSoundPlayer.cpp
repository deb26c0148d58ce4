#include "BeepSoundPlayer.h"

#include <QApplication>
#include <QFileInfo>

void BeepSoundPlayer::play(const QString &wavFile) {
    // A file that cannot be played gives no default sound.
    if (QFileInfo(wavFile).isFile())
        beep();
}

void BeepSoundPlayer::beep() {
    QApplication::beep();
}
