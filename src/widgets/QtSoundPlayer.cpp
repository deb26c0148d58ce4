#include "QtSoundPlayer.h"

#include "Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#ifdef ORVANO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

#include <memory>

namespace QtSound {

namespace {

class Player : public Sound::Player {
public:
    void beep() override { QApplication::beep(); }

    void playLoop(const QString &waveFile) override {
#ifdef ORVANO_HAVE_MULTIMEDIA
        if (canPlayWaveFiles() && QFileInfo(waveFile).isFile()) {
            if (!m_effect)
                m_effect = std::make_unique<QSoundEffect>();
            m_effect->stop();
            m_effect->setSource(QUrl::fromLocalFile(QFileInfo(waveFile).absoluteFilePath()));
            m_effect->setLoopCount(QSoundEffect::Infinite);
            m_effect->play();
            return;
        }
#endif
        if (!waveFile.isEmpty())
            QApplication::beep();
    }

    void stop() override {
#ifdef ORVANO_HAVE_MULTIMEDIA
        if (m_effect)
            m_effect->stop();
#endif
    }

private:
#ifdef ORVANO_HAVE_MULTIMEDIA
    std::unique_ptr<QSoundEffect> m_effect;
#endif
};

} // namespace

bool canPlayWaveFiles() {
#ifdef ORVANO_HAVE_MULTIMEDIA
    return !QMediaDevices::audioOutputs().isEmpty();
#else
    return false;
#endif
}

void install() {
    static Player player;
    Sound::setPlayer(&player);
}

} // namespace QtSound
