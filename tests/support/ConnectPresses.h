#pragma once
// Connect pressed against the instrument simulator until the recognition found
// the instrument whole, as an operator who knows his instrument presses it. On a
// loaded machine the simulator's head unit or a module may miss its time-out in
// a recognition; the operator then presses Connect again (a few times at most),
// but only while the machine held the simulator or this process up since the
// last press: a recognition that missed on time is the program's. Whether a
// press was held up is never read from the recognition itself: it is the
// simulator's "overdue" report and this process's own timers
// (SimulatorLauncher::heldUpSince).
//
//   testsupport::ConnectPresses connects{sim, [&] { /* Connect, its question answered No */ }};
//   connects.press();
//   switch (connects.againWhileHeldUp([&] { return testsupport::everyModuleRecognised(system, c, 3); })) {
//   case testsupport::Recognition::Recognised: break;                 // go on
//   case testsupport::Recognition::MissedHeldUp: /* skip the case */   // nothing was proven
//   case testsupport::Recognition::MissedOnTime: /* fail the case */
//   }
//
// A press whose recognition missed a module asks "The channels configuration
// does not match the system. Do you want update it?": the operator answers No,
// so that the configuration keeps the modules of the instrument and the next
// recognition asks each of them again (a Yes would leave a configuration of
// the modules found, which every later recognition would take as whole).

#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "SimulatorLauncher.h"
#include "TimerLateness.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace testsupport {

// The instrument is connected and answered for every channel the
// configuration enables (a recognition asks only for those).
inline bool everyChannelRecognised(const ClassSystem &system, const ClassConfiguration &configuration) {
    if (!system.connected())
        return false;
    for (const int16_t id : configuration.getEnabledChannelsIds()) {
        const auto &found = system.channels();
        if (std::none_of(found.begin(), found.end(), [id](const auto &c) { return c->id() == id; }))
            return false;
    }
    return true;
}

// The instrument is connected, the configuration still enables channels 1 to
// `modules` and nothing else, and the recognition found each of them.
inline bool everyModuleRecognised(const ClassSystem &system, const ClassConfiguration &configuration,
                                  int modules) {
    if (configuration.getNumberOfEnabledChannels() != modules)
        return false;
    for (int id = 1; id <= modules; ++id) {
        const ChannelPtr channel = configuration.getChannelById(static_cast<int16_t>(id));
        if (!channel || !channel->enabling())
            return false;
    }
    return everyChannelRecognised(system, configuration);
}

// What came of the presses: the instrument recognised whole; a recognition
// missed with the machine holding things up in the last press; or one missed
// with nothing held up.
enum class Recognition { Recognised, MissedHeldUp, MissedOnTime };

class ConnectPresses {
public:
    // `press` presses Connect and returns once the program has ended its
    // recognition and what it asked after it.
    ConnectPresses(SimulatorLauncher &sim, std::function<void()> press)
        : m_sim(sim), m_press(std::move(press)) {}

    // A recognition begins: one of the operator's or the one the program starts as it loads.
    void noteStart() {
        m_from = TimerLateness::now();
        m_fromLine = int(m_sim.outputLines().size());
    }
    void press() {
        noteStart();
        m_press();
    }
    // The machine held the simulator or this process up since the last recognition began.
    bool heldUpSinceStart() { return m_sim.heldUpSince(m_from, m_fromLine); }

    // Presses Connect again while `recognised` does not hold and the machine
    // held the last recognition up, `presses` times at most.
    Recognition againWhileHeldUp(const std::function<bool()> &recognised, int presses = 6) {
        for (int again = 0; again < presses && !recognised(); ++again) {
            if (!heldUpSinceStart())
                return Recognition::MissedOnTime;
            press();
        }
        if (recognised())
            return Recognition::Recognised;
        return heldUpSinceStart() ? Recognition::MissedHeldUp : Recognition::MissedOnTime;
    }

private:
    SimulatorLauncher &m_sim;
    std::function<void()> m_press;
    TimerLateness::Clock::time_point m_from = TimerLateness::Clock::now();
    int m_fromLine = 0;
};

} // namespace testsupport
