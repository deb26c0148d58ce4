/*
 * Evaluates nine peak criteria on an H/V curve. The caller supplies f0, the frequency axis, the
 * average curve with its upper and lower deviation curves, and one curve with a length for each
 * window, then calls CheckCriteria. Validate refuses a run unless f0 and the point count are
 * positive, all four arrays have been given and at least one window exists. A completed run stores
 * every value, every pass flag and the overall verdict together. Every array is read at positions
 * of the frequency axis.
 */
#include "SESAMEChecker.h"

#include "ModuleError.h"
#include "ModuleHV.h"

#include <QStringList>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - SESAMEChecker");

QString lines(const QStringList &parts, bool finalBreak) {
    const QString crLf = QStringLiteral("\r\n");
    // The parts are joined with CR LF, and finalBreak adds one more after the last part.
    return parts.join(crLf) + (finalBreak ? crLf : QString());
}
} // namespace

SESAMEChecker::SESAMEChecker() {
    ModuleError::Trace trace(kObject, QStringLiteral("Class_Initialize"));
    // One text per criterion, in the order of the indices CheckCriteria uses.
    m_descriptions = {
        lines({QStringLiteral("f0 > 10 / lw"), QStringLiteral("lw = window length")}, false),
        lines({QStringLiteral("nc(f0) > 200"), QStringLiteral("nc = number of f0 significant cycles")},
              false),
        lines({QStringLiteral("sigmaA(f) < 2 for 0.5f0 < f < 2f0 if f0 > 0.5 Hz"), QStringLiteral("\tOR"),
               QStringLiteral("sigmaA(f) < 3 for 0.5f0 < f < 2f0 if f0 < 0.5 Hz"),
               QStringLiteral("sigmaA = standard deviation of AHV"),
               QStringLiteral("AHV = H/V curve amplitude")},
              false),
        lines({QStringLiteral("Exists f- in [f0/4, f0] | AHV(f-) < A0/2"),
               QStringLiteral("AHV = H/V curve amplitude"), QStringLiteral("A0 = AHV at f0")},
              false),
        lines({QStringLiteral("Exists f+ in [f0, 4f0] | AHV(f+) < A0/2"),
               QStringLiteral("AHV = H/V curve amplitude"), QStringLiteral("A0 = AHV at f0")},
              false),
        lines({QStringLiteral("A0 > 2"), QStringLiteral("A0 = AHV at f0")}, false),
        lines({QStringLiteral("fpeak[AHV(f) +/- sigmaA(f)] = f0 +/- 5%"),
               QStringLiteral("AHV = H/V curve amplitude"),
               QStringLiteral("sigmaA = standard deviation of AHV"),
               QStringLiteral("fpeak = peak frequency")},
              true),
        lines({QStringLiteral("sigmaf < epsilon(f0)"),
               QStringLiteral("sigmaf = standard deviation of H/V peak frequency"),
               QStringLiteral("epsilon(f0) = 0.25f0 Hz if f0 < 0.2 Hz"),
               QStringLiteral("epsilon(f0) = 0.20f0 Hz if 0.2 Hz < f0 < 0.5 Hz"),
               QStringLiteral("epsilon(f0) = 0.15f0 Hz if 0.5 Hz < f0 < 1.0 Hz"),
               QStringLiteral("epsilon(f0) = 0.10f0 Hz if 1.0 Hz < f0 < 2.0 Hz"),
               QStringLiteral("epsilon(f0) = 0.05f0 Hz if f0 > 2.0 Hz")},
              true),
        lines({QStringLiteral("sigmaA(f0) < theta(f0)"),
               QStringLiteral("sigmaA(f0) = standard deviation of AHV at f0"),
               QStringLiteral("AHV = H/V curve amplitude"), QStringLiteral("theta(f0) = 3.0 if f0 < 0.2 Hz"),
               QStringLiteral("theta(f0) = 2.5 if 0.2 Hz < f0 < 0.5 Hz"),
               QStringLiteral("theta(f0) = 2.0 if 0.5 Hz < f0 < 1.0 Hz"),
               QStringLiteral("theta(f0) = 1.78 if 1.0 Hz < f0 < 2.0 Hz"),
               QStringLiteral("theta(f0) = 1.58 Hz if f0 > 2.0 Hz")},
              true),
    };
}

void SESAMEChecker::setF0(double frequency) {
    m_f0 = frequency;
}

void SESAMEChecker::setHVPoints(int32_t count) {
    // Only Validate reads this count, as a positivity check; the criteria take their sizes from
    // the arrays.
    m_points = count;
}

void SESAMEChecker::setHVFrequencies(std::span<const double> frequencies) {
    m_frequencies.assign(frequencies.begin(), frequencies.end());
    // The flag lets Validate tell an array that was never given from one that was given empty.
    m_frequenciesSet = true;
}

void SESAMEChecker::setHVAverage(std::span<const double> curve) {
    m_average.assign(curve.begin(), curve.end());
    m_averageSet = true;
}

void SESAMEChecker::setHVDeviationP(std::span<const double> curveP) {
    m_deviationP.assign(curveP.begin(), curveP.end());
    m_deviationPSet = true;
}

void SESAMEChecker::setHVDeviationM(std::span<const double> curveM) {
    m_deviationM.assign(curveM.begin(), curveM.end());
    m_deviationMSet = true;
}

void SESAMEChecker::AddWindow(int32_t length, std::span<const double> curve) {
    ModuleError::Trace trace(kObject, QStringLiteral("AddWindow"));
    // The curve is copied and is later read at the same indices as the frequency axis.
    m_windows.push_back({length, std::vector<double>(curve.begin(), curve.end())});
}

void SESAMEChecker::ClearWindows() {
    m_windows.clear();
}

double SESAMEChecker::CriteriaValue(int32_t index) const {
    return m_ready && index >= 0 && index < kCriteria ? m_values[static_cast<size_t>(index)] : 0.0;
}

bool SESAMEChecker::CriteriaStatus(int32_t index) const {
    return m_ready && index >= 0 && index < kCriteria && m_status[static_cast<size_t>(index)];
}

bool SESAMEChecker::OverallStatus() const {
    return m_ready && m_overall;
}

QString SESAMEChecker::Description(int32_t index) const {
    return index >= 0 && index < kCriteria ? m_descriptions[static_cast<size_t>(index)] : QString();
}

bool SESAMEChecker::Validate() const {
    if (m_f0 <= 0.0 || m_points <= 0)
        return false;
    if (!m_frequenciesSet || !m_averageSet || !m_deviationPSet || !m_deviationMSet)
        return false;
    return !m_windows.empty();
}

bool SESAMEChecker::CheckCriteria() {
    ModuleError::Trace trace(kObject, QStringLiteral("CheckCriteria"));
    // A refused run returns false and keeps the previous results.
    if (!Validate())
        return false;
    bool completed = false;
    trace.step(10, [&] {
        const std::vector<double> &axis = m_frequencies;
        const std::vector<double> &a = m_average;
        const auto at = [](const std::vector<double> &v, int32_t i) { return v.at(static_cast<size_t>(i)); };
        const int32_t lastIndex = static_cast<int32_t>(axis.size()) - 1;
        // f0 snaps to the nearest axis frequency, and every later test uses that value and its
        // index, not the requested one.
        const int32_t i0 = ModuleHV::FindClosestIndex(m_f0, axis);
        const double f0 = at(axis, i0);
        const double a0 = at(a, i0);
        std::array<double, kCriteria> values = m_values;
        // Status starts all false, so a criterion whose search finds nothing fails.
        std::array<bool, kCriteria> status{};
        int32_t c3Population = 0;
        double c8Threshold = 0.0, c9Threshold = 0.0;

        // 0 and 1: windows long enough for ten cycles, and enough cycles in all.
        const double minimumLength = 10.0 / f0;
        int32_t nv = 0;
        double nc = 0.0;
        for (const Window &w : m_windows) {
            if (w.length >= minimumLength) {
                ++nv;
                nc += w.length * f0;
            }
        }
        values[0] = nv;
        // Criterion 0 passes only when every window is long enough, and its value is how many are.
        status[0] = nv == static_cast<int32_t>(m_windows.size());
        values[1] = nc;
        status[1] = nc > 200.0;

        // 2: the deviation factor within f0/2 .. 2 f0.
        {
            // The band runs from the first frequency above f0/2 to the last not above 2 f0. Each
            // point where the average over the lower deviation curve exceeds the limit counts
            // against criterion 2.
            const int32_t lo = ModuleHV::FindNextIndex(f0 / 2.0, axis);
            const int32_t hi = ModuleHV::FindPreviousIndex(2.0 * f0, axis);
            const double limit = f0 > 0.5 ? 2.0 : 3.0;
            int32_t ne = 0;
            for (int32_t i = lo; i <= hi; ++i)
                if (at(a, i) / at(m_deviationM, i) > limit)
                    ++ne;
            values[2] = ne;
            status[2] = ne == 0;
            c3Population = hi - lo + 1;
        }

        // 3 and 4: the curve falls under half the peak below and above f0.
        {
            const int32_t lo = ModuleHV::FindNextIndex(f0 / 4.0, axis);
            const int32_t hi = ModuleHV::FindPreviousIndex(4.0 * f0, axis);
            const double half = a0 / 2.0;
            // Walks down from i0 to the first point below half the peak, checking the band's lower
            // end itself before stopping there or at index 0; criterion 3's value is that point's
            // frequency.
            for (int32_t j = i0;; --j) {
                if (at(a, j) < half) {
                    values[3] = at(axis, j);
                    status[3] = true;
                    break;
                }
                if (j <= lo || j <= 0)
                    break;
            }
            // The same walk upward, stopping at the band's upper end or at the last axis index.
            for (int32_t j = i0;; ++j) {
                if (at(a, j) < half) {
                    values[4] = at(axis, j);
                    status[4] = true;
                    break;
                }
                if (j >= hi || j >= lastIndex)
                    break;
            }
        }

        // 5: the peak amplitude.
        values[5] = a0;
        status[5] = a0 > 2.0;

        // 6: the peaks of the deviation curves lie within 5 % of f0.
        const double k = 1.5 - 0.25 * (f0 - axis.front()) / (axis.back() - axis.front());
        const int32_t lo = ModuleHV::FindNextIndex(f0 / k, axis);
        const int32_t hi = ModuleHV::FindPreviousIndex(f0 * k, axis);
        {
            // The peak of each deviation curve inside the band is found separately, and the first
            // maximum wins ties. The value is the larger relative offset from f0, so a peak at 2.1
            // Hz for f0 = 2 gives 0.05 and fails.
            int32_t iP = lo, iM = lo;
            for (int32_t i = lo + 1; i <= hi; ++i) {
                if (at(m_deviationP, i) > at(m_deviationP, iP))
                    iP = i;
                if (at(m_deviationM, i) > at(m_deviationM, iM))
                    iM = i;
            }
            const double dP = std::abs(at(axis, iP) - f0) / f0;
            const double dM = std::abs(at(axis, iM) - f0) / f0;
            values[6] = dP > dM ? dP : dM;
            status[6] = values[6] < 0.05;
        }

        // Thresholds of 7 and 8 by the band of f0.
        if (f0 < 0.2) {
            c8Threshold = 0.25 * f0;
            c9Threshold = 3.0;
        } else if (f0 <= 0.5) {
            c8Threshold = 0.20 * f0;
            c9Threshold = 2.5;
        } else if (f0 <= 1.0) {
            c8Threshold = 0.15 * f0;
            c9Threshold = 2.0;
        } else if (f0 <= 2.0) {
            c8Threshold = 0.10 * f0;
            c9Threshold = 1.78;
        } else {
            c8Threshold = 0.05 * f0;
            c9Threshold = 1.58;
        }

        // 7: the spread of the windows' own peak frequencies.
        {
            double sum = 0.0, squares = 0.0;
            for (const Window &w : m_windows) {
                // Each window's peak is searched over the same f0/k..f0 k band as criterion 6.
                int32_t m = lo;
                for (int32_t i = lo + 1; i <= hi; ++i)
                    if (at(w.curve, i) > at(w.curve, m))
                        m = i;
                sum += at(axis, m);
                squares += at(axis, m) * at(axis, m);
            }
            const double n = static_cast<double>(m_windows.size());
            values[7] = 0.0;
            if (m_windows.size() > 1) {
                // Sample standard deviation from the running sums, with n - 1 in the denominator.
                // A single window gives 0, and so does a variance that rounding leaves at or below
                // 0.
                const double variance = (squares - sum * sum / n) / (n - 1.0);
                values[7] = variance > 0.0 ? std::sqrt(variance) : 0.0;
            }
            status[7] = values[7] < c8Threshold;
        }

        // 8: the deviation factor at f0.
        values[8] = at(a, i0) / at(m_deviationM, i0);
        status[8] = values[8] < c9Threshold;

        // Overall: every curve criterion and all but at most one peak criterion.
        bool overall = true, peakFailed = false;
        for (int32_t i = 0; i < kCriteria; ++i) {
            if (status[static_cast<size_t>(i)])
                continue;
            // Criteria 0 to 2 must all pass. Among 3 to 8 the first failure is tolerated and a
            // second ends the loop, so failing only 5 and 7 gives false while failing only 5 gives
            // true.
            if (i < 3 || peakFailed) {
                overall = false;
                break;
            }
            peakFailed = true;
        }
        // Results are stored together only after the whole body has run, so a run interrupted by
        // an error leaves the previous results and the ready flag as they were.
        m_values = values;
        m_status = status;
        m_overall = overall;
        m_c3Population = c3Population;
        m_c8Threshold = c8Threshold;
        m_c9Threshold = c9Threshold;
        m_ready = true;
        completed = true;
    });
    return completed;
}
