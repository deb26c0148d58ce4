/*
 * Window-free helpers for the viewer's trace commands. A pick turns a fraction of the shown time
 * window into a sample number and its text. Inversion negates a channel's flag, offset and
 * samples, and returns what it had before so undoInversion can restore it. The QV mask starts from
 * ModuleQuarvel's default and, when channels are given, narrows it to them.
 */
#include "TraceOperations.h"

#include "ClassFileOrvano.h"
#include "ModuleError.h"
#include "ModuleQuarvel.h"
#include "Vb.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TraceOperations {

namespace {

int32_t toLong(double v) {
    // NaN is the only value that fails v == v, and it gives 0. Other values are clamped before the
    // cast, so 3e9 becomes 2147483647.
    if (!(v == v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

void negateSamples(ClassFileOrvano &recording, int16_t channel) {
    for (int32_t &v : recording.channelSamples(channel))
        v = -v;
}

} // namespace

int32_t pickSample(int32_t numeroCampioni, int32_t pointZoom1, int32_t pointZoom2, double fraction) {
    // Example: N 1000 and fraction 0.25 give 250 on the whole recording; a window 200..600 gives
    // 200 + floor(400 x 0.25) = 300.
    if (pointZoom2 == -1)
        return toLong(std::floor(static_cast<double>(numeroCampioni) * fraction));
    return toLong(static_cast<double>(pointZoom1) +
                  std::floor((static_cast<double>(pointZoom2) - pointZoom1) * fraction));
}

QString pickText(int32_t sample) {
    return Vb::str(sample);
}

QString offsetText(double value) {
    return Vb::cstr(value);
}

Inversion invertChannel(ClassFileOrvano &recording, int16_t channel) {
    Inversion before{channel, recording.invertito(channel), recording.offset(channel)};
    if (channel < 1 || channel > recording.numerocanali())
        return before;
    // Every sample is scanned before anything is changed, so the throw leaves the recording
    // untouched. The most negative 32-bit value is the one sample whose negation does not fit.
    const auto samples = static_cast<const ClassFileOrvano &>(recording).channelSamples(channel);
    if (std::find(samples.begin(), samples.end(), std::numeric_limits<int32_t>::min()) != samples.end())
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    if (before.flag == QLatin1String("Si"))
        recording.setInvertito(channel, QStringLiteral("No"));
    else if (before.flag == QLatin1String("No"))
        recording.setInvertito(channel, QStringLiteral("Si"));
    if (!before.offset.isEmpty())
        recording.setOffset(channel, offsetText(-Vb::val(before.offset)));
    negateSamples(recording, channel);
    return before;
}

void undoInversion(ClassFileOrvano &recording, const Inversion &inversion) {
    if (inversion.channel < 1 || inversion.channel > recording.numerocanali())
        return;
    // Negating again restores the samples exactly, because invertChannel refused the one value
    // that cannot be negated. The flag and offset texts are put back as they were, an empty offset
    // included.
    negateSamples(recording, inversion.channel);
    recording.setInvertito(inversion.channel, inversion.flag);
    recording.setOffset(inversion.channel, inversion.offset);
}

std::vector<bool> qvChannelMask(int16_t numberOfChannels, const std::optional<std::vector<int>> &channels) {
    std::vector<bool> mask = ModuleQuarvel::getChannelsToCheckForQV(numberOfChannels);
    if (!channels)
        return mask;
    // Entry 0 keeps its default value and every channel entry is cleared. Given channels outside
    // 1..size-1 are skipped.
    std::fill(mask.begin() + (mask.empty() ? 0 : 1), mask.end(), false);
    for (int c : *channels)
        if (c > 0 && static_cast<size_t>(c) < mask.size())
            mask[static_cast<size_t>(c)] = true;
    return mask;
}

} // namespace TraceOperations
