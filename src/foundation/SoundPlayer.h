#pragma once
// The PC's sounds: a wave file played asynchronously and in a loop until it is
// stopped, and the system beep. Everything that makes a sound goes through the
// player in use, so tests and machines without an audio device get the null
// player, which plays nothing and only remembers what it was asked.

#include <QString>

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the wave file, looping, in place of any sound that plays.
    virtual void play(const QString &wavFile) = 0;
    // Stops the sound that plays; nothing when none does.
    virtual void stop() = 0;
    // The system beep.
    virtual void beep() = 0;

    // The player in use: the installed one, else the null player.
    static SoundPlayer &instance();
    // Installs a player (not owned); nullptr goes back to the null player.
    static void install(SoundPlayer *player);
};

// Plays nothing; counts and remembers the requests.
class NullSoundPlayer : public SoundPlayer {
public:
    void play(const QString &wavFile) override {
        m_file = wavFile;
        m_playing = true;
        ++m_plays;
    }
    void stop() override { m_playing = false; }
    void beep() override { ++m_beeps; }

    bool isPlaying() const { return m_playing; }
    QString file() const { return m_file; }
    int plays() const { return m_plays; }
    int beeps() const { return m_beeps; }

private:
    QString m_file;
    bool m_playing = false;
    int m_plays = 0;
    int m_beeps = 0;
};

// The PC sound of the settings: kind 1 the system beep; kind 2 the wave file,
// looping, and kind 2 without a file stops the sound that plays; any other kind
// does nothing.
void playPcSound(int soundKind, const QString &wavFile);
