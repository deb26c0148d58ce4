/*
 * Keeps one process-wide Bindings record of pointers into the application's state, which bind
 * replaces whole, and reads each value through it, returning a default when a pointer is null. The
 * noise monitor's scale is the only value also written. When it is unbound, it is kept in a
 * file-local int that starts at 5. AcquisitionHooks runs the start hook when it is built and the
 * end hook when it is destroyed.
 */
#include "AcquisitionSettings.h"

#include "GainTable.h"

namespace AcquisitionSettings {

namespace {

// A function-local static, so the record is built on first use, whatever the order of static
// initialisation.
Bindings &bound() {
    static Bindings b;
    return b;
}

int noiseScaleWhenUnbound = 5;

} // namespace

void bind(const Bindings &bindings) {
    bound() = bindings;
}

ClassSystem *globalSystem() {
    return bound().globalSystem;
}

ClassCommunication *globalCommunication() {
    return bound().globalCommunication;
}

const GainTable &gainTable() {
    if (bound().gainTable)
        return *bound().gainTable;
    // Built once, on the first call made with no table bound.
    static const GainTable defaults = [] {
        GainTable t;
        t.setDefaults();
        return t;
    }();
    return defaults;
}

bool boosterEnabled() {
    return bound().boosterEnabled && *bound().boosterEnabled;
}

int soundOfThePc() {
    return bound().soundOfThePc ? *bound().soundOfThePc : 0;
}

QString audioFile() {
    return bound().audioFile ? *bound().audioFile : QString();
}

int noiseMonitorScale() {
    return bound().noiseMonitorScale ? *bound().noiseMonitorScale : noiseScaleWhenUnbound;
}

// A scale set while unbound stays in the local int; a later binding does not receive it.
void setNoiseMonitorScale(int index) {
    if (bound().noiseMonitorScale)
        *bound().noiseMonitorScale = index;
    else
        noiseScaleWhenUnbound = index;
}

// Any entry with no binding keeps the default of AutomaticConversionSettings. The bound ints are
// narrowed to int16_t.
ModuleSeriale::AutomaticConversionSettings automaticConversion() {
    ModuleSeriale::AutomaticConversionSettings s;
    const Bindings &b = bound();
    if (b.seg2AutomaticConversion)
        s.seg2AutomaticConversion = static_cast<int16_t>(*b.seg2AutomaticConversion);
    if (b.segyAutomaticConversion)
        s.segyAutomaticConversion = static_cast<int16_t>(*b.segyAutomaticConversion);
    if (b.seg2Extension)
        s.seg2ExtensionFile = *b.seg2Extension;
    if (b.segyExtension)
        s.segyExtensionFile = *b.segyExtension;
    return s;
}

QString lastInternalVoltage() {
    return bound().lastInternalVoltage ? *bound().lastInternalVoltage : QString();
}

AcquisitionHooks::AcquisitionHooks() {
    // An empty hook is skipped.
    if (const auto &start = bound().onAcquisitionStart)
        start();
}

AcquisitionHooks::~AcquisitionHooks() {
    // A copy: the hook may rebind the settings while it runs.
    if (const std::function<void()> end = bound().onAcquisitionEnd)
        end();
}

} // namespace AcquisitionSettings
