/*
 * Sends every sound request to the installed player, or to a silent one that ignores all three
 * requests while none is installed.
 */
#include "Sound.h"

namespace Sound {

namespace {

class SilentPlayer : public Player {
public:
    void beep() override {}
    void playLoop(const QString &) override {}
    void stop() override {}
};

Player *&installed() {
    static Player *p = nullptr;
    return p;
}

} // namespace

Player &player() {
    static SilentPlayer silent;
    return installed() ? *installed() : silent;
}

void setPlayer(Player *p) {
    installed() = p;
}

} // namespace Sound
