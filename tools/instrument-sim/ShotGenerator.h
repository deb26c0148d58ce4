#pragma once
// The traces a shot leaves in the modules: a first arrival that moves out with the module's
// distance from the shot, a slower and stronger ground roll behind it, and noise.

#include "SampleCoding.h"
#include "SimOptions.h"

#include <cstdint>
#include <vector>

class ShotGenerator {
public:
    explicit ShotGenerator(const SimOptions &options) : m_options(options) {}

    // n samples of the module at position chainIndex (0 = first) for shot number shotNumber.
    // delaySamples shifts the recording window after the shot ("DE").
    std::vector<int32_t> samples(int chainIndex, int moduleId, SampleCoding::Kind kind, int samplingRate,
                                 int numberOfSamples, int delaySamples, int shotNumber) const;

    // Distance of the module from the shot, in metres.
    double distance(int chainIndex) const;
    // Seconds from the shot to the first arrival at the module.
    double firstArrival(int chainIndex) const;

    // A noise level reading (counts) for the noise monitor.
    int32_t noiseLevel(int moduleId, SampleCoding::Kind kind, int reading) const;

private:
    const SimOptions &m_options;
};
