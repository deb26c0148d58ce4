/*
 * Resamples traces along move-out times and scores trial velocities by summing amplitudes along
 * hyperbolas. nmoCorrectTrace cuts a trace at each pick's time0 sample and has stretchSegment fill
 * each piece from the span between the same picks' corrected times. velocitySpectrum builds a grid
 * of velocities by millisecond times and takes prefix sums per channel once. It then fills each
 * cell from windows of halfWindowSamples centred on every channel's hyperbola time, reporting
 * progress per time row and polling for a break after every cell.
 */
#include "MoveOut.h"

#include "ClassElaborationProgress.h"
#include "ModuleError.h"
#include "Vb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace ModuleElaborazioniFormeDOnda {

namespace {

int64_t sampleIndex(double seconds, int32_t samplingRate) {
    return Vb::clng(seconds * samplingRate);
}

} // namespace

// Writes samples t0 to t1 - 1 from position p, which runs evenly from s0 toward s1. With s0 = 10,
// s1 = 13, t0 = 0 and t1 = 2, sample 0 copies sample 10, and sample 1 (p = 11.5) becomes the
// rounded mean of samples 11 and 12.
void stretchSegment(std::span<int32_t> trace, int64_t s0, int64_t s1, int64_t t0, int64_t t1) {
    if (t1 <= t0)
        return;
    const int64_t n = static_cast<int64_t>(trace.size());
    if (t0 < 0 || t1 - 1 >= n)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    const double span = static_cast<double>(t1 - t0);
    for (int64_t i = t0; i < t1; ++i) {
        const double p =
            static_cast<double>(s0) + static_cast<double>(s1 - s0) * static_cast<double>(i - t0) / span;
        const double f = std::floor(p);
        const int64_t k = static_cast<int64_t>(f);
        const bool lowInside = k >= 0 && k < n;
        // A whole position copies its sample; a position outside the trace leaves the target
        // unchanged.
        if (p == f) {
            if (lowInside)
                trace[static_cast<size_t>(i)] = trace[static_cast<size_t>(k)];
            continue;
        }
        const bool highInside = k + 1 >= 0 && k + 1 < n;
        if (lowInside && highInside) {
            const double a = trace[static_cast<size_t>(k)], b = trace[static_cast<size_t>(k + 1)];
            trace[static_cast<size_t>(i)] = Vb::clng(a + (b - a) * (p - f));
        } else if (lowInside) {
            trace[static_cast<size_t>(i)] = trace[static_cast<size_t>(k)];
        } else if (highInside) {
            trace[static_cast<size_t>(i)] = trace[static_cast<size_t>(k + 1)];
        }
    }
}

void nmoCorrectTrace(std::span<int32_t> trace, const std::vector<ClassNormalMoveOut> &picks, double offset,
                     int32_t samplingRate, int64_t sampleCount) {
    const size_t p = picks.size();
    // p picks make p + 1 segments, with trace start and sampleCount - 1 as the outer ends. With no
    // picks, s equals t, so each sample is copied onto itself.
    for (size_t j = 0; j <= p; ++j) {
        const ClassNormalMoveOut *up = j > 0 ? &picks[j - 1] : nullptr;
        const ClassNormalMoveOut *down = j < p ? &picks[j] : nullptr;
        // Source ends are each pick's time0 plus its correction at this offset, so what lies there
        // is moved to the pick's time0 sample. Picks giving equal or reversed targets are skipped
        // by stretchSegment.
        const int64_t s0 =
            up ? sampleIndex(up->time0() + up->computeTimeCorrection(offset), samplingRate) : 0;
        const int64_t s1 =
            down ? sampleIndex(down->time0() + down->computeTimeCorrection(offset), samplingRate)
                 : sampleCount - 1;
        const int64_t t0 = up ? sampleIndex(up->time0(), samplingRate) : 0;
        const int64_t t1 = down ? sampleIndex(down->time0(), samplingRate) : sampleCount - 1;
        // A pick whose sample lies past the cut trace raises error 9 in stretchSegment.
        stretchSegment(trace.first(static_cast<size_t>(std::min<int64_t>(sampleCount, trace.size()))), s0, s1,
                       t0, t1);
    }
}

// The loops count in 64 bits so the last step cannot wrap. For example, first 100, highest 350 and
// step 100 give velocities 100, 200, 300, and a 10 ms length with step 4 gives times 1, 5, 9.
VelocitySpectrum::VelocitySpectrum(int32_t highestVelocity, int32_t lengthMs, int32_t firstVelocity,
                                   int32_t velocityStep, int32_t timeStep)
    : m_highestVelocity(highestVelocity), m_lengthMs(lengthMs), m_firstVelocity(firstVelocity),
      m_velocityStep(velocityStep), m_timeStep(timeStep) {
    for (int64_t v = firstVelocity; v <= highestVelocity; v += velocityStep)
        m_velocities.push_back(static_cast<int32_t>(v));
    for (int64_t t = 1; t <= lengthMs; t += timeStep)
        m_times.push_back(static_cast<int32_t>(t));
    m_values.assign(m_velocities.size() * m_times.size(), 0.0);
}

double VelocitySpectrum::value(int32_t velocity, int32_t timeMs) const {
    if (m_velocities.empty() || m_times.empty() || velocity < m_firstVelocity || timeMs < 1)
        return 0.0;
    // Off-grid points read 0; velocity 250 on a 100, 200, 300 grid is one.
    if ((velocity - m_firstVelocity) % m_velocityStep != 0 || (timeMs - 1) % m_timeStep != 0)
        return 0.0;
    const size_t vi = static_cast<size_t>((velocity - m_firstVelocity) / m_velocityStep);
    const size_t ti = static_cast<size_t>((timeMs - 1) / m_timeStep);
    if (vi >= m_velocities.size() || ti >= m_times.size())
        return 0.0;
    return cell(vi, ti);
}

// Half the window in samples, rounded down. 0.0105 s is 10.5 ms, and at 1000 samples per second
// 10.5 * 1000 / 2000 = 5.25 gives 5, an 11-sample window. A negative time empties every window,
// and NaN gives 0.
int64_t halfWindowSamples(double windowTime, double samplingRate) {
    if (windowTime == 0.0)
        return 0;
    // Back to the typed milliseconds, to a millionth of one, before the product.
    const double milliseconds = std::nearbyint(windowTime * 1e9) / 1e6;
    // Far beyond any trace either way; keeps the conversion defined for any setting.
    const double half = std::clamp(std::floor(milliseconds * samplingRate / 2000.0), -1e15, 1e15);
    return static_cast<int64_t>(std::isnan(half) ? 0.0 : half);
}

VelocitySpectrumResult velocitySpectrum(const std::vector<std::span<const int32_t>> &channels,
                                        std::span<const double> offsets, int32_t samplingRate,
                                        int64_t sampleCount, const VelocitySpectrumParameters &parameters,
                                        bool allocateOnly, const std::function<bool()> &breakRequested,
                                        ClassElaborationProgress *progress) {
    VelocitySpectrumResult result;
    const double s = samplingRate;
    const int64_t n = sampleCount;
    const size_t c = channels.size();
    const int32_t lengthMs = Vb::clng(static_cast<double>(n) / s * 1000.0);
    const int64_t h = halfWindowSamples(parameters.windowTime, s);
    const int32_t timeStep = Vb::clng(parameters.timeStep * 1000.0);
    if (parameters.velocityStep < 1 || timeStep < 1)
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    // A lowest velocity of 0 starts the grid one step up, so no column divides by velocity 0.
    const int32_t firstVelocity =
        parameters.lowestVelocity == 0 ? parameters.velocityStep : parameters.lowestVelocity;

    try {
        result.spectrum = VelocitySpectrum(parameters.highestVelocity, lengthMs, firstVelocity,
                                           parameters.velocityStep, timeStep);
    } catch (const std::bad_alloc &) {
        result.code = 1;
        return result;
    }
    // Returns with the grid sized and zeroed, before any trace is read or progress starts.
    if (allocateOnly)
        return result;

    if (progress)
        emit progress->startProcess(1, lengthMs);

    // Mode 0 scores the plain window sum and mode 2 scores sigma^2 / (channels * sum of squares).
    // Any other mode reads no trace and leaves every cell 0.
    const bool sumMode = parameters.mode == 0 || parameters.mode == 2;
    const bool powerMode = parameters.mode == 2;
    // Prefix sums per channel make every window sum two look-ups; integers keep
    // them exact whatever the window length (squares need 128 bits).
    const size_t stride = static_cast<size_t>(n) + 1;
    std::vector<int64_t> prefix;
    std::vector<__int128> prefixSquares;
    try {
        if (sumMode)
            prefix.assign(c * stride, 0);
        if (powerMode)
            prefixSquares.assign(c * stride, 0);
    } catch (const std::bad_alloc &) {
        result.code = 1;
        return result;
    }
    for (size_t ch = 0; ch < c && sumMode; ++ch) {
        const auto &trace = channels[ch];
        // The length check runs only when sums are taken.
        if (static_cast<int64_t>(trace.size()) < n)
            throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
        int64_t *p = prefix.data() + ch * stride;
        __int128 *q = powerMode ? prefixSquares.data() + ch * stride : nullptr;
        for (int64_t k = 0; k < n; ++k) {
            const int64_t v = trace[static_cast<size_t>(k)];
            // absValue rectifies the sums only; the squares are the same either way.
            p[k + 1] = p[k] + (parameters.absValue ? (v < 0 ? -v : v) : v);
            if (q)
                q[k + 1] = q[k] + static_cast<__int128>(v * v);
        }
    }
    std::vector<double> distances(c);
    for (size_t ch = 0; ch < c; ++ch)
        distances[ch] = ch < offsets.size() ? offsets[ch] : 0.0;

    double lowest = 0.0, highest = 0.0;
    bool broken = false;
    const auto &velocities = result.spectrum.velocities();
    const auto &times = result.spectrum.times();
    const size_t nv = velocities.size();
    // Rows of times are computed a block at a time, channel by channel, so that
    // one channel's prefix sums stay in cache; the values are then taken row by
    // row in time order, where progress and break are served.
    constexpr size_t kBlock = 64;
    std::vector<int64_t> blockSums(sumMode ? nv * kBlock : 0);
    std::vector<__int128> blockSquares(powerMode ? nv * kBlock : 0);
    std::array<double, kBlock> squaredTimes{}, centres{};
    // Adding and removing 1.5 * 2^52 rounds to the nearest whole number, ties to
    // even, in a form the compiler can run on several values at once.
    constexpr double kRounding = 6755399441055744.0;
    // A centre beyond this point has an empty window; the negated test below also drops NaN
    // centres.
    const double beyond = static_cast<double>(n - 1 + h);
    for (size_t tb = 0; tb < times.size() && !broken; tb += kBlock) {
        const size_t te = std::min(times.size(), tb + kBlock);
        const size_t rows = te - tb;
        std::fill(blockSums.begin(), blockSums.end(), 0);
        std::fill(blockSquares.begin(), blockSquares.end(), 0);
        for (size_t r = 0; r < rows; ++r) {
            const double t0 = times[tb + r] / 1000.0;
            squaredTimes[r] = t0 * t0;
        }
        for (size_t ch = 0; ch < c && sumMode; ++ch) {
            const int64_t *p = prefix.data() + ch * stride;
            const __int128 *qq = powerMode ? prefixSquares.data() + ch * stride : nullptr;
            const double x = distances[ch];
            for (size_t vi = 0; vi < nv; ++vi) {
                // The hyperbola time sqrt(t0^2 + x^2 / v^2) as a sample index.
                const double moveout = x / velocities[vi];
                const double a = moveout * moveout;
                for (size_t r = 0; r < rows; ++r) {
                    // For example, t0 = 0.1 s, x = 100, v = 2000 at 1000 samples per second give
                    // sqrt(0.0125) * 1000 = 111.8, so the centre is 112.
                    const double y = std::sqrt(squaredTimes[r] + a) * s;
                    centres[r] = y < 1e15 ? (y + kRounding) - kRounding : y;
                }
                int64_t *sums = blockSums.data() + vi * kBlock;
                __int128 *squares = powerMode ? blockSquares.data() + vi * kBlock : nullptr;
                for (size_t r = 0; r < rows; ++r) {
                    if (!(centres[r] <= beyond))
                        continue;
                    const int64_t kc = static_cast<int64_t>(centres[r]);
                    // The window is clipped to the trace. With h = 5, centre 112 sums samples 107
                    // to 117 as p[118] - p[107].
                    const int64_t lo = std::max<int64_t>(kc - h, 0), hi = std::min<int64_t>(kc + h, n - 1);
                    if (hi < lo)
                        continue;
                    sums[r] += p[hi + 1] - p[lo];
                    if (squares)
                        squares[r] += qq[hi + 1] - qq[lo];
                }
            }
        }
        for (size_t ti = tb; ti < te && !broken; ++ti) {
            for (size_t vi = 0; vi < nv; ++vi) {
                double value = 0.0;
                if (sumMode) {
                    const double sigma = static_cast<double>(blockSums[vi * kBlock + (ti - tb)]);
                    if (powerMode) {
                        const double qd = static_cast<double>(blockSquares[vi * kBlock + (ti - tb)]);
                        // The denominator counts every channel, including those whose window fell
                        // outside the trace; a cell with zero energy scores 0.
                        value = qd == 0.0 ? 0.0 : sigma * sigma / (static_cast<double>(c) * qd);
                    } else {
                        value = sigma;
                    }
                }
                result.spectrum.setCell(vi, ti, value);
                // lowest and highest start at 0, so the reported range always includes 0.
                if (value < lowest)
                    lowest = value;
                if (value > highest)
                    highest = value;
                // Polled after every cell, so a break can land mid-row.
                if (breakRequested && breakRequested()) {
                    broken = true;
                    break;
                }
            }
            if (!broken && progress)
                emit progress->processing(times[ti], 1, lengthMs);
        }
    }
    // A break discards the partial grid and returns code 2; endProcess is emitted either way.
    if (broken) {
        result = VelocitySpectrumResult{};
        result.code = 2;
    } else {
        result.highest = highest;
        result.lowest = lowest;
    }
    if (progress)
        emit progress->endProcess();
    return result;
}

} // namespace ModuleElaborazioniFormeDOnda
