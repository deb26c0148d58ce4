/*
 * Loops a wave file through a QSoundEffect made on first use when Qt Multimedia is built in and an
 * output exists, otherwise falls back to the beep player.
 */
#include "QtSoundPlayer.h"

#include <QFileInfo>
#include <QUrl>

#ifdef ORVANO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#else
// An empty definition lets the unique_ptr member be destroyed when Qt Multimedia is absent.
class QSoundEffect {};
#endif

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::canPlayWaveFiles() {
#ifdef ORVANO_HAVE_MULTIMEDIA
    return !QMediaDevices::audioOutputs().isEmpty();
#else
    return false;
#endif
}

void QtSoundPlayer::play(const QString &wavFile) {
#ifdef ORVANO_HAVE_MULTIMEDIA
    if (canPlayWaveFiles() && QFileInfo(wavFile).isFile()) {
        if (!m_effect)
            m_effect = std::make_unique<QSoundEffect>();
        // Stopped before the source changes, so a new file replaces a loop already playing.
        m_effect->stop();
        m_effect->setSource(QUrl::fromLocalFile(QFileInfo(wavFile).absoluteFilePath()));
        m_effect->setLoopCount(QSoundEffect::Infinite);
        m_effect->play();
        return;
    }
#endif
    BeepSoundPlayer::play(wavFile);
}

void QtSoundPlayer::stop() {
#ifdef ORVANO_HAVE_MULTIMEDIA
    if (m_effect)
        m_effect->stop();
#endif
}
