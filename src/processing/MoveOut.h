#pragma once
// NMO correction of CMP traces from a list of picks, and the velocity spectrum
// (stack along the moveout hyperbola over zero-offset time and velocity).

#include "ClassNormalMoveOut.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class ClassElaborationProgress;

namespace ModuleElaborazioniFormeDOnda {

// Sets samples t0 .. t1 - 1 of the trace, in place, to the trace's value at
// p = s0 + (s1 - s0)(i - t0)/(t1 - t0): the sample at p when p is whole, else the
// nearest whole number of the linear interpolation between floor(p) and
// floor(p) + 1. A neighbour outside the trace is not read (the other one is
// copied; none leaves the sample as it is). A target beyond the trace is a
// run-time error (9 "Subscript out of range"), raised before anything changes.
void stretchSegment(std::span<int32_t> trace, int64_t s0, int64_t s1, int64_t t0, int64_t t1);

// The NMO correction of one trace at offset x: every pick's reflection at
// t0 + moveout(x) moves to t0, the time axis stretched linearly between picks.
// picks are in ascending time0; sampleCount is the header sample count N.
void nmoCorrectTrace(std::span<int32_t> trace, const std::vector<ClassNormalMoveOut> &picks, double offset,
                     int32_t samplingRate, int64_t sampleCount);

// The samples each side of a window centre for a window of windowTime seconds:
// floor(window * rate / 2), the window read as the milliseconds the user typed,
// so 10 ms at 1000 samples/s gives 5 (a binary 0.01 s must not fall short of it).
int64_t halfWindowSamples(double windowTime, double samplingRate);

struct VelocitySpectrumParameters {
    int32_t mode = 0;        // 0 plain sum, 2 normalised stack power, others all zero
    bool absValue = false;   // sum |sample|
    double windowTime = 0.0; // seconds; 0 = one sample
    int32_t lowestVelocity = 0;
    int32_t highestVelocity = 0;
    int32_t velocityStep = 1; // m/s, at least 1
    double timeStep = 0.001;  // seconds, at least 1 ms once whole
};

// The spectrum over velocity 0 .. highestVelocity (m/s) and time 0 .. lengthMs
// (ms). Only the computed velocities and times hold values; every other cell
// reads 0. Only the computed cells are stored.
class VelocitySpectrum {
public:
    VelocitySpectrum() = default;
    VelocitySpectrum(int32_t highestVelocity, int32_t lengthMs, int32_t firstVelocity, int32_t velocityStep,
                     int32_t timeStep);
    int32_t highestVelocity() const { return m_highestVelocity; }
    int32_t lengthMs() const { return m_lengthMs; }
    // The value at a velocity (m/s) and a time (ms); 0 outside the computed grid.
    double value(int32_t velocity, int32_t timeMs) const;
    // The computed grid: velocities firstVelocity, + step, ... <= highest; times
    // 1, 1 + timeStep, ... <= lengthMs.
    const std::vector<int32_t> &velocities() const { return m_velocities; }
    const std::vector<int32_t> &times() const { return m_times; }
    double cell(size_t velocityIndex, size_t timeIndex) const {
        return m_values[velocityIndex * m_times.size() + timeIndex];
    }
    void setCell(size_t velocityIndex, size_t timeIndex, double v) {
        m_values[velocityIndex * m_times.size() + timeIndex] = v;
    }

private:
    int32_t m_highestVelocity = 0;
    int32_t m_lengthMs = 0;
    int32_t m_firstVelocity = 0;
    int32_t m_velocityStep = 1;
    int32_t m_timeStep = 1;
    std::vector<int32_t> m_velocities;
    std::vector<int32_t> m_times;
    std::vector<double> m_values;
};

struct VelocitySpectrumResult {
    int32_t code = 0;     // 0 done, 1 no memory, 2 broken
    double highest = 0.0; // handed back only with code 0 and a computed spectrum
    double lowest = 0.0;
    VelocitySpectrum spectrum;
};

// channels: the traces (at least sampleCount samples each), offsets: one signed
// distance per trace. A velocity step or a whole-millisecond time step below 1
// is a run-time error (5 "Invalid procedure call or argument").
VelocitySpectrumResult velocitySpectrum(const std::vector<std::span<const int32_t>> &channels,
                                        std::span<const double> offsets, int32_t samplingRate,
                                        int64_t sampleCount, const VelocitySpectrumParameters &parameters,
                                        bool allocateOnly, const std::function<bool()> &breakRequested,
                                        ClassElaborationProgress *progress);

} // namespace ModuleElaborazioniFormeDOnda
