/*
 * Keeps the working geometry of a survey spread as a clone of a configuration, along with a
 * one-level undo clone and an optional file configuration to compare against. initialize builds
 * the working clone without the disabled channels. Each editing command then clones it into the
 * undo slot before changing any X coordinate. Coordinates are read as numbers with Vb::val and
 * written back as text with Vb::str. Most moves shift by the extent plus one interval, which puts
 * a channel one interval beyond the current far end; calcStreamerMinMax merges both geometries and
 * their shots into one view range.
 */
#include "StreamerGeometry.h"

#include "ClassConfiguration.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"
#include "classChannelOrvano.h"

#include <cmath>

namespace {

const QString kObject = QStringLiteral("Form - FormReflection");

// The X coordinate is stored as text, so every comparison and sum in this file goes through this
// numeric reading.
double xOf(const classChannelOrvano &channel) {
    return Vb::val(channel.coordinateX());
}

// The position (from 1) of the channel with the smallest X; the lowest
// position among equal X. 0 without channels.
int lowestChannel(const ClassConfiguration &c) {
    int best = 0;
    double bestX = 0;
    for (int p = 1; p <= c.getNumberOfChannels(); ++p) {
        const double x = xOf(*c.getChannel(p));
        // The best == 0 test seeds the search with the first channel whatever its X, so the
        // starting bestX of 0 never wins. The strict < keeps the earlier position on ties: for X
        // 5, 2, 2 the result is 2.
        if (best == 0 || x < bestX) {
            best = p;
            bestX = x;
        }
    }
    return best;
}

} // namespace

StreamerGeometry::StreamerGeometry() : m_current(std::make_unique<ClassConfiguration>()) {}
StreamerGeometry::~StreamerGeometry() = default;

void StreamerGeometry::initialize(const ClassConfiguration &configuration, int language) {
    m_language = language;
    // The clone leaves the caller's configuration untouched. Clearing the undo copy stops undo
    // from bringing back a geometry from an earlier configuration.
    m_current = configuration.clone();
    m_undo.reset();
    // The loop walks the original, not the clone, so its positions stay fixed while the clone
    // shrinks.
    for (int v = 1; v <= configuration.getNumberOfChannels(); ++v) {
        const auto channel = configuration.getChannel(v);
        if (channel->enabling())
            continue;
        for (int p = 1; p <= m_current->getNumberOfChannels(); ++p)
            if (m_current->getChannel(p)->id() == channel->id()) {
                m_current->removeChannel(p);
                break;
            }
    }
}

// Takes ownership. Passing null drops the file geometry, after which calcStreamerMinMax ignores it
// and copyFromFile refuses.
void StreamerGeometry::setFileConfiguration(std::unique_ptr<ClassConfiguration> configuration) {
    m_file = std::move(configuration);
}

void StreamerGeometry::calcChannelCoordinateMinMax(const ClassConfiguration &configuration, bool reset,
                                                   double &lowest, double &highest) {
    // Without reset the bounds only widen from the caller's values. With reset and no channels
    // they stay at 1000000 and -1000000, so lowest lies above highest.
    if (reset) {
        lowest = 1000000;
        highest = -1000000;
    }
    for (int p = 1; p <= configuration.getNumberOfChannels(); ++p) {
        const double x = xOf(*configuration.getChannel(p));
        if (x > highest)
            highest = x;
        if (x < lowest)
            lowest = x;
    }
}

double StreamerGeometry::calcInterval() const {
    const int n = m_current->getNumberOfChannels();
    // This guard avoids dividing by zero. For channels at 0, 5, 10, 15: (15 - 0) / 3 = 5.
    if (n <= 1)
        return 0;
    double lowest = 0, highest = 0;
    calcChannelCoordinateMinMax(*m_current, true, lowest, highest);
    return (highest - lowest) / (n - 1);
}

void StreamerGeometry::calcStreamerMinMax(double &lowest, double &highest) const {
    // The shot can lie outside the channels, so it widens the bounds too. With no channels, the
    // shot alone replaces both sentinels: a shot at 3 gives 3..3.
    calcChannelCoordinateMinMax(*m_current, true, lowest, highest);
    const auto widen = [&](double x) {
        if (x > highest)
            highest = x;
        if (x < lowest)
            lowest = x;
    };
    widen(Vb::val(m_current->shotCoordinateX()));
    if (m_file) {
        // reset false here, so the file's channels extend the current bounds instead of replacing
        // them.
        calcChannelCoordinateMinMax(*m_file, false, lowest, highest);
        widen(Vb::val(m_file->shotCoordinateX()));
    }
}

void StreamerGeometry::takeUndo() {
    // Replaces the previous copy; only the state before the latest command can be restored.
    m_undo = m_current->clone();
}

bool StreamerGeometry::moveShot(const QString &stepText, bool forward) {
    ModuleError::Trace t(kObject, forward ? QStringLiteral("cmdMoveForwardShot_Click")
                                          : QStringLiteral("cmdMoveBackwardShot_Click"));
    takeUndo();
    // Example: shot at 10 with step "2.5" forward gives 12.5, backward gives 7.5. The undo copy is
    // taken and true returned even when the step reads as 0.
    const double step = Vb::val(stepText);
    const double x = Vb::val(m_current->shotCoordinateX());
    m_current->setShotCoordinateX(Vb::str(forward ? x + step : x - step));
    return true;
}

bool StreamerGeometry::moveStreamer() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdMoveStreamer_Click"));
    takeUndo();
    double lowest = 0, highest = 0;
    // Bounds and interval are computed before the loop because the loop changes the coordinates
    // they come from.
    calcChannelCoordinateMinMax(*m_current, true, lowest, highest);
    const double d = calcInterval();
    for (const auto &channel : m_current->channels())
        channel->setCoordinateX(Vb::str(xOf(*channel) + highest - lowest + d));
    return true;
}

bool StreamerGeometry::moveFirstChannel() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdMoveFirstChannel_Click"));
    takeUndo();
    const int first = lowestChannel(*m_current);
    // Without channels nothing moves, yet the undo copy is already taken and true is returned.
    if (first == 0)
        return true;
    double lowest = 0, highest = 0;
    calcChannelCoordinateMinMax(*m_current, true, lowest, highest);
    const double d = calcInterval();
    const auto channel = m_current->getChannel(first);
    // x + highest - lowest + d with x == lowest is highest + d: with 0, 5, 10, 15 the channel at 0
    // goes to 20.
    channel->setCoordinateX(Vb::str(xOf(*channel) + highest - lowest + d));
    return true;
}

bool StreamerGeometry::moveChannels() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdMoveChannels_Click"));
    takeUndo();
    const double d = calcInterval();
    for (const auto &channel : m_current->channels())
        channel->setCoordinateX(Vb::str(xOf(*channel) + d));
    return true;
}

bool StreamerGeometry::moveDisabledChannels() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdMoveDisabled_Click"));
    double lowest = 0, highest = 0;
    calcChannelCoordinateMinMax(*m_current, true, lowest, highest);
    const double shift = highest - lowest + calcInterval();
    // The negated test also rejects NaN. shift is 0 with a single channel or with every channel at
    // the same X.
    if (!(shift > 0))
        return false;
    // The limit is checked before takeUndo, so a refused move keeps the previous undo copy.
    if (highest + shift >= 30000) {
        Dialogs::msgBox(ModuleStrings::getString3("Maximum lenght of streamer reached",
                                                  "Raggiunta la lunghezza massima dello stendimento",
                                                  ModuleStrings::italianWhenOne(m_language)),
                        Dialogs::vbOKOnly | Dialogs::vbCritical,
                        ModuleStrings::getString3("Move the disabled channels", "Muovi i canali disabilitati",
                                                  ModuleStrings::italianWhenOne(m_language)));
        return false;
    }
    takeUndo();
    int firstMoved = 0;
    // The lowest channel is taken over and over. Each moved channel lands above all unmoved ones,
    // so the next lowest comes up next. Example: 0 and 5 disabled, 10 and 15 enabled, shift 20: 0
    // goes to 20, 5 to 25, then 10 is enabled and the loop stops.
    for (;;) {
        const int p = lowestChannel(*m_current);
        // When every channel is disabled, the first one moved becomes the lowest again once all
        // have moved; that ends the loop.
        if (p == 0 || p == firstMoved)
            break;
        const auto channel = m_current->getChannel(p);
        if (channel->enabling())
            break;
        channel->setCoordinateX(Vb::str(xOf(*channel) + shift));
        if (firstMoved == 0)
            firstMoved = p;
    }
    return true;
}

bool StreamerGeometry::switchEnable() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdSwitchEnable_Click"));
    takeUndo();
    for (const auto &channel : m_current->channels())
        channel->setEnabling(!channel->enabling());
    return true;
}

bool StreamerGeometry::copyFromFile() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdCopyFromFile_Click"));
    if (!m_file)
        return false;
    // Channels are paired by position, so the counts must match.
    if (m_file->getNumberOfChannels() != m_current->getNumberOfChannels()) {
        Dialogs::msgBox(
            ModuleStrings::getString3(
                "The command is not available,\r\nbecause the number of channels of the file not is equal to "
                "number of channels of the current configuration.",
                "Non è possibile utilizzare questo comando,\r\nperchè il numero di canali del file "
                "selezionato "
                "non corrisponde al numero di canali della configurazione attuale.",
                ModuleStrings::italianWhenOne(m_language)),
            Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("PLOV"));
        return false;
    }
    takeUndo();
    for (int p = 1; p <= m_current->getNumberOfChannels(); ++p)
        m_current->getChannel(p)->setCoordinateX(m_file->getChannel(p)->coordinateX());
    m_current->setShotCoordinateX(m_file->shotCoordinateX());
    return true;
}

bool StreamerGeometry::switchChannelEnable(int button, int position) {
    // When the position is out of range, the button is neither 1 nor 2, or the flag already has
    // the wanted value, no undo copy is taken and false is returned.
    if (position < 1 || position > m_current->getNumberOfChannels())
        return false;
    const auto channel = m_current->getChannel(position);
    if (button == 1 && !channel->enabling()) {
        takeUndo();
        m_current->getChannel(position)->setEnabling(true);
        return true;
    }
    if (button == 2 && channel->enabling()) {
        takeUndo();
        m_current->getChannel(position)->setEnabling(false);
        return true;
    }
    return false;
}

bool StreamerGeometry::undo() {
    if (!m_undo)
        return false;
    // Restores a clone, so the undo copy survives and a second undo gives the same state again.
    m_current = m_undo->clone();
    return true;
}

QString StreamerGeometry::intervalText() const {
    return Vb::cstr(calcInterval());
}

void StreamerGeometry::showInterval() const {
    // The unit "m" is appended only in this box; intervalText has none.
    Dialogs::msgBox(intervalText() + QStringLiteral("m"), Dialogs::vbOKOnly | Dialogs::vbInformation,
                    ModuleStrings::getString3("Interval between the channels", "Spazio intergeofonico",
                                              ModuleStrings::italianWhenOne(m_language)));
}

int StreamerGeometry::nearestChannel(double x) const {
    int best = 0;
    // The starting distance means a channel 1000000 or more away is never chosen. Strict < keeps
    // the earliest on ties: channels 0, 5, 10 with x = 7.5 give position 2.
    double bestDistance = 1000000;
    for (int p = 1; p <= m_current->getNumberOfChannels(); ++p) {
        const double d = std::abs(xOf(*m_current->getChannel(p)) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}
