/*
 * Builds synthetic traces for a module, scaled to the full scale of its coding: silence, a ramp,
 * or a shot, plus noise level readings. A shot trace sums two damped sines, a first arrival and a
 * slower, stronger ground roll, both arriving later and weaker with distance. Gaussian noise comes
 * from a seeded generator, so the same options, module and shot give the same samples.
 */
#include "ShotGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A small generator of our own, so the same seed gives the same noise on every platform.
class Noise {
public:
    explicit Noise(uint64_t seed) : m_state(seed) {}
    // Keeps the top 53 bits of the 64-bit output and scales them into [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double gaussian() {
        // Two uniforms give a standard normal value by the Box–Muller method; the floor keeps log
        // away from zero.
        const double u1 = std::max(uniform(), 1e-300);
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    uint64_t next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t m_state;
};

double dampedSine(double t, double frequency, double decay) {
    if (t < 0)
        return 0.0;
    return std::exp(-t * decay) * std::sin(2.0 * std::numbers::pi * frequency * t);
}

} // namespace

double ShotGenerator::distance(int chainIndex) const {
    // Example: index 3, spacing 2 and a shot at -1 give |6 + 1| = 7 m, so at 400 m/s the first
    // arrival comes after 0.0175 s.
    return std::abs(chainIndex * m_options.spacing - m_options.shotPosition);
}

double ShotGenerator::firstArrival(int chainIndex) const {
    return distance(chainIndex) / m_options.velocity;
}

std::vector<int32_t> ShotGenerator::samples(int chainIndex, int moduleId, SampleCoding::Kind kind,
                                            int samplingRate, int numberOfSamples, int delaySamples,
                                            int shotNumber) const {
    std::vector<int32_t> out(std::max(numberOfSamples, 0), 0);
    const int32_t top = SampleCoding::fullScale(kind);
    switch (m_options.waveform) {
    case Waveform::Zero:
        return out;
    case Waveform::Ramp: {
        // Walks through the whole range of the coding, negative values included.
        const int64_t span = int64_t(top) * 2 + 2;
        for (size_t j = 0; j < out.size(); ++j)
            out[j] = int32_t((int64_t(j) * 131 + int64_t(moduleId) * 7919) % span - (top + 1));
        return out;
    }
    case Waveform::Shot:
        break;
    }
    const double d = distance(chainIndex);
    const double arrival = firstArrival(chainIndex);
    // The roll travels at 45% of the velocity, so beyond distance zero it always follows the first
    // arrival.
    const double rollArrival = d / (m_options.velocity * 0.45);
    const double firstAmplitude = 0.30 * top / (1.0 + d / 5.0);
    const double rollAmplitude = 0.55 * top / (1.0 + d / 10.0);
    const double sigma = m_options.noisePercent / 100.0 * top;
    const double rate = samplingRate > 0 ? samplingRate : 1000.0;
    // Mixing the seed with the module and shot number gives each trace its own noise, repeated
    // exactly for the same three values.
    Noise noise(uint64_t(m_options.seed) * 1000003ull + uint64_t(moduleId) * 65537ull + uint64_t(shotNumber));
    for (size_t j = 0; j < out.size(); ++j) {
        const double t = (double(j) + delaySamples) / rate;
        const double v = firstAmplitude * dampedSine(t - arrival, 60.0, 25.0) +
                         rollAmplitude * dampedSine(t - rollArrival, 18.0, 6.0) + sigma * noise.gaussian();
        out[j] = int32_t(std::clamp(std::lround(v), long(-top - 1), long(top)));
    }
    return out;
}

int32_t ShotGenerator::noiseLevel(int moduleId, SampleCoding::Kind kind, int reading) const {
    const double sigma = m_options.noisePercent / 100.0 * SampleCoding::fullScale(kind);
    Noise noise(uint64_t(m_options.seed) * 7919ull + uint64_t(moduleId) * 131ull + uint64_t(reading));
    // Example: 0.2% of 8388607 is about 16777, so a reading lies between 13422 and 20133 counts,
    // and is never below 1.
    return int32_t(std::max(1.0, std::round(sigma * (0.8 + 0.4 * noise.uniform()))));
}
