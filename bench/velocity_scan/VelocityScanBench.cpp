// The velocity spectrum of a CMP gather: 96 traces of 4000 samples at 1000
// samples per second (offsets 10 to 960 m), normalised stack power with a 10 ms
// window, every millisecond, velocities 25 to 5000 m/s in steps of 25 (200).
// Prints the time and the peak memory of the process, and last the ratio of the
// time to its limit of one second.

#include "BenchRatio.h"
#include "MoveOut.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Peak resident memory of the process in megabytes (VmHWM).
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

} // namespace

int main() {
    constexpr int channels = 96, count = 4000, rate = 1000;
    std::mt19937 gen(2);
    std::normal_distribution<double> noise(0, 2e5);
    std::vector<std::vector<int32_t>> gather(channels, std::vector<int32_t>(count));
    std::vector<double> offsets(channels);
    const double events[][2] = {{0.3, 1500}, {0.8, 1900}, {1.5, 2400}, {2.6, 3000}};
    for (int c = 0; c < channels; ++c) {
        offsets[c] = 10.0 * (c + 1);
        for (int i = 0; i < count; ++i)
            gather[c][i] = int32_t(noise(gen));
        for (const auto &e : events) {
            const double t = std::sqrt(e[0] * e[0] + std::pow(offsets[c] / e[1], 2));
            const int k = int(std::lround(t * rate));
            for (int j = -6; j <= 6 && k + j < count; ++j)
                gather[c][k + j] += int32_t(5e6 * std::cos(j * 0.5) * std::exp(-j * j / 20.0));
        }
    }
    std::vector<std::span<const int32_t>> traces(gather.begin(), gather.end());

    ModuleElaborazioniFormeDOnda::VelocitySpectrumParameters p;
    p.mode = 2;
    p.windowTime = 0.010;
    p.lowestVelocity = 0;
    p.highestVelocity = 5000;
    p.velocityStep = 25;
    p.timeStep = 0.001;

    const auto start = std::chrono::steady_clock::now();
    const auto r =
        ModuleElaborazioniFormeDOnda::velocitySpectrum(traces, offsets, rate, count, p, false, {}, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double memory = peakMemoryMb();

    // Where the strongest cell lies, as a check that the events were found.
    double best = -1;
    int bestV = 0, bestT = 0;
    for (size_t vi = 0; vi < r.spectrum.velocities().size(); ++vi)
        for (size_t ti = 0; ti < r.spectrum.times().size(); ++ti)
            if (r.spectrum.cell(vi, ti) > best) {
                best = r.spectrum.cell(vi, ti);
                bestV = r.spectrum.velocities()[vi];
                bestT = r.spectrum.times()[ti];
            }
    std::printf("gather: %d traces x %d samples, %zu velocities x %zu times, result %d\n", channels, count,
                r.spectrum.velocities().size(), r.spectrum.times().size(), r.code);
    std::printf("strongest cell: %d m/s at %d ms (%.3f)\n", bestV, bestT, best);
    std::printf("time: %.4f s (limit 1 s)\n", seconds);
    std::printf("peak memory: %.1f MB (limit 200 MB, ratio %.3f)\n", memory, memory / 200.0);
    BenchRatio::print(seconds / 1.0);
    return r.code;
}
