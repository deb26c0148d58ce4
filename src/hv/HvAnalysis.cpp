/*
 * Computes H/V spectral-ratio curves from three-component signal windows and checks the SESAME
 * criteria at a chosen peak frequency. Validated settings define a log-spaced output axis. Each
 * window is tapered, zero-padded, Fourier transformed and Konno-Ohmachi smoothed at only the bins
 * the interpolation reads, then interpolated onto the axis as V, H, H1, H2 and H/V arrays. One
 * cached plan holds the transform, the bin frequencies, the weights and the buffers, and it is
 * rebuilt when the length, rate, bandwidth or axis generation changes. Averages over the selected
 * windows, the ratio taken geometrically with a log-normal spread, feed the criteria checker and
 * the SESAME panel.
 */
#include "HvAnalysis.h"

#include "HvValidation.h"
#include "ModuleError.h"
#include "ModuleHV.h"
#include "Vb.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kObject = QStringLiteral("Form - FrmHV");

// Konno-Ohmachi weights stop where |b log10(f / fc)| exceeds 2.5, as Geopsy's
// smoothing does, so that curves made here and there from the same windows and
// parameters can be laid side by side.
constexpr double kKonnoOhmachiCutoff = 2.5;

// Sets a flag for the life of a computation; an error that leaves the
// computation early still clears it, so the window can always be closed.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

CurveLimits limitsOf(const std::vector<double> &curve) {
    const auto [lo, hi] = Dsp::limits(curve, 0, static_cast<int32_t>(curve.size()) - 1);
    return {lo, hi};
}

} // namespace

HvAnalysis::HvAnalysis() {
    // The constructor sizes one value and one pass flag per criterion the checker reports, so
    // CheckSESAMECriteria can index both arrays by criterion number.
    m_criteriaValues.assign(static_cast<size_t>(m_checker.CriteriaCount()), 0.0);
    m_criteriaResults.assign(static_cast<size_t>(m_checker.CriteriaCount()), false);
}

// --- Settings -------------------------------------------------------------------

void HvAnalysis::validateRecord(HVSettings &s) {
    using namespace HvValidation;
    // validateRecord takes the settings by non-const reference. Each min/max pair is checked after
    // both of its ends have been validated.
    ValidateHVFrequency(s.FreqMin);
    ValidateHVFrequency(s.FreqMax);
    ValidateHVMinMaxFrequencies(s.FreqMin, s.FreqMax);
    ValidateHVPointsCount(s.Points);
    ValidateHVWindowing(s.Windowing);
    ValidateHVWindowingWidth(s.WindowingWidth);
    ValidateHVSmoothingBandwidth(s.SmoothingBandwidth);
    ValidateHVCorrection(s.Correct);
    ValidateHVFrequency(s.FreqCorr);
    for (int32_t *flag : {&s.ShowHV, &s.ShowDevs, &s.ShowH, &s.ShowV, &s.Split, &s.FreqMan})
        ValidateBooleanValue(*flag);
    ValidateHVFrequency(s.ManFreqMin);
    ValidateHVFrequency(s.ManFreqMax);
    ValidateHVMinMaxFrequencies(s.ManFreqMin, s.ManFreqMax);
    ValidateBooleanValue(s.HVMan);
    ValidateHVScale(s.ManHVMin);
    ValidateHVScale(s.ManHVMax);
    ValidateHVMinMaxScales(s.ManHVMin, s.ManHVMax);
    ValidateBooleanValue(s.AvgMan);
    ValidateHVScale(s.ManAvgMin);
    ValidateHVScale(s.ManAvgMax);
    ValidateHVMinMaxScales(s.ManAvgMin, s.ManAvgMax);
}

bool HvAnalysis::InitializeSettings(const HVSettings &record) {
    ModuleError::Trace trace(kObject, QStringLiteral("InitializeSettings"));
    // Settings change only while no window is held, because every window's arrays lie on the axis
    // these settings define; otherwise the call returns false and changes nothing.
    if (!m_windows.empty())
        return false;
    // Validation runs on a copy, so the caller's record is untouched and m_settings is replaced
    // only after every check has run.
    HVSettings s = record;
    validateRecord(s);
    m_settings = s;
    RefreshHVFrequencies();
    return true;
}

// --- Output axis ---------------------------------------------------------------

void HvAnalysis::RefreshHVFrequencies() {
    ModuleError::Trace trace(kObject, QStringLiteral("RefreshHVFrequencies"));
    // At least two points keep the step's divisor non-zero and give the two ends separate slots.
    const int32_t points = std::max(m_settings.Points, 2);
    m_frequencies.assign(static_cast<size_t>(points), 0.0);
    // The axis is evenly spaced in logarithm. For example, FreqMin 0.5, FreqMax 50 and 3 points
    // give 0.5, 5 and 50.
    const double a = std::log(m_settings.FreqMin);
    const double b = std::log(m_settings.FreqMax);
    const double step = (b - a) / (points - 1);
    // The two ends are assigned directly rather than through exp, so rounding never moves them off
    // the limits.
    m_frequencies.front() = m_settings.FreqMin;
    for (int32_t i = 1; i < points - 1; ++i)
        m_frequencies[static_cast<size_t>(i)] = std::exp(a + i * step);
    m_frequencies.back() = m_settings.FreqMax;
    m_logFrequencies.assign(m_frequencies.size(), 0.0);
    Dsp::log10(m_logFrequencies, m_frequencies);
    // Raising the generation makes planFor rebuild its bin choices, which depend on the axis.
    ++m_axisGeneration;
    // f0 stays where the user put it; only its place on the new axis changes.
    if (m_peakFrequency > 0.0)
        m_peakIndex = ModuleHV::FindClosestIndex(m_peakFrequency, m_frequencies);
}

// --- Windows -------------------------------------------------------------------

bool HvAnalysis::AddSignalWindow(SignalWindow window) {
    ModuleError::Trace trace(kObject, QStringLiteral("AddSignalWindow"));
    // Adds are refused while RefreshWindows is iterating, since a push_back could reallocate the
    // vector under that loop.
    if (m_refreshing)
        return false;
    if (!RefreshHVWindow(window))
        return false;
    // A new window starts selected, and the selected count is raised with it.
    window.Selected = true;
    m_windows.push_back(std::move(window));
    ++m_selectedCount;
    return true;
}

HvAnalysis::SpectraPlan &HvAnalysis::planFor(int32_t length, int32_t sps) {
    SpectraPlan &p = m_plan;
    // The plan is reused only when the padded length, the rate, the bandwidth and the axis
    // generation all match the last build.
    if (p.length == length && p.sps == sps && p.bandwidth == m_settings.SmoothingBandwidth &&
        p.axisGeneration == m_axisGeneration)
        return p;
    p = SpectraPlan{};
    Dsp::FftParameters parameters;
    parameters.length = length;
    parameters.samplingRate = sps;
    // A padded length of 1024 gives 512 one-sided bins.
    p.bins.assign(static_cast<size_t>(length / 2), 0.0);
    Dsp::fftFrequencies(p.bins, parameters);
    // The bins that bracket the output axis are smoothed.
    const int32_t first = ModuleHV::FindPreviousIndex(m_settings.FreqMin, p.bins);
    const int32_t last = ModuleHV::FindNextIndex(m_settings.FreqMax, p.bins);
    // Only the bins that the interpolation reads are needed: every centre reads
    // the unsmoothed spectrum, so smoothing just those gives the same values.
    const size_t points = m_frequencies.size();
    p.upper.resize(points);
    std::vector<int32_t> centres;
    centres.reserve(points * 2);
    for (size_t i = 0; i < points; ++i) {
        // For each axis point, k is the upper of the two bins the interpolation reads. It is kept
        // at 1 or more so that k-1 is always a valid bin.
        const int32_t k = std::max(ModuleHV::FindNextIndex(m_frequencies[i], p.bins), int32_t{1});
        p.upper[i] = k;
        centres.push_back(k - 1);
        centres.push_back(k);
    }
    // Sorting and removing duplicates lets neighbouring axis points that share bins be smoothed
    // once, and lets lower_bound find each bin's slot in the smoothed buffers.
    std::sort(centres.begin(), centres.end());
    centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
    p.lowerSlot.resize(points);
    p.upperSlot.resize(points);
    for (size_t i = 0; i < points; ++i) {
        const auto slot = [&](int32_t bin) {
            return static_cast<int32_t>(std::lower_bound(centres.begin(), centres.end(), bin) -
                                        centres.begin());
        };
        p.lowerSlot[i] = slot(p.upper[i] - 1);
        p.upperSlot[i] = slot(p.upper[i]);
    }
    const size_t centreCount = centres.size();
    // centres is moved into the weights, so its size is saved beforehand to size the smoothed
    // buffers.
    p.weights = Dsp::KonnoOhmachiWeights(m_settings.SmoothingBandwidth, first, last, std::move(centres),
                                         kKonnoOhmachiCutoff);
    p.transform = std::make_unique<Dsp::RealFourierTransform>(length);
    for (std::vector<double> &a : p.amplitude)
        a.resize(static_cast<size_t>(length / 2));
    p.horizontal.resize(static_cast<size_t>(length / 2));
    for (std::vector<double> &s : p.smoothed)
        s.resize(centreCount);
    p.length = length;
    p.sps = sps;
    p.bandwidth = m_settings.SmoothingBandwidth;
    p.axisGeneration = m_axisGeneration;
    return p;
}

bool HvAnalysis::RefreshHVWindow(SignalWindow &window) {
    ModuleError::Trace trace(kObject, QStringLiteral("RefreshHVWindow"));
    if (m_busy)
        return false;
    FlagGuard busy(m_busy);
    const int32_t n = window.SamplesCount;
    const int32_t sps = window.Sps;
    // An empty window, a rate below 1, an axis with no points or a component shorter than
    // SamplesCount gives false and leaves the window's arrays as they were.
    if (n < 1 || sps < 1 || m_frequencies.empty())
        return false;
    for (const std::vector<double> &component : window.Signal)
        if (component.size() < static_cast<size_t>(n))
            return false;
    bool done = false;
    trace.step(10, [&] {
        // The padded length: a power of two not below n, at least 128.
        const int32_t length = Dsp::paddedLength(n, 128);
        SpectraPlan &plan = planFor(length, sps);
        for (size_t c = 0; c < 3; ++c) {
            const std::span<double> padded = plan.transform->input();
            // The samples fill the start of the transform's input and zeros fill the rest. The
            // taper covers only the first n values, so the padding stays zero.
            std::copy_n(window.Signal[c].begin(), n, padded.begin());
            std::fill(padded.begin() + n, padded.end(), 0.0);
            // The taper's width is the whole tapered fraction, half at each end of
            // a symmetric window (Geopsy reads its Tukey width the same way). No
            // mean is removed first.
            double correction = 1.0;
            // Windowing 1 applies the Tukey taper, and its return value goes to the transform as
            // the taper correction. WindowingWidth is a percentage, so 10 becomes 0.1.
            if (m_settings.Windowing == 1)
                correction =
                    Dsp::tukeyWindow(padded.first(static_cast<size_t>(n)), m_settings.WindowingWidth / 100.0);
            Dsp::FftParameters parameters;
            parameters.length = length;
            parameters.samplingRate = sps;
            parameters.taperCorrection = correction;
            Dsp::fftModulus(plan.amplitude[c], plan.transform->execute(), parameters);
            // The one-sided amplitude halves the 0 Hz bin; output frequencies below
            // the first non-zero bin are interpolated from it, so the ratio there
            // would depend on the amplitude scale of the components: every bin is
            // taken on one scale here.
            plan.amplitude[c][0] *= 2.0;
        }
        // The horizontal spectrum from the unsmoothed components.
        Dsp::quadraticMean(plan.horizontal, plan.amplitude[1], plan.amplitude[2]);

        const std::array<std::span<const double>, 4> in = {plan.amplitude[0], plan.horizontal,
                                                           plan.amplitude[1], plan.amplitude[2]};
        const std::array<std::span<double>, 4> out = {plan.smoothed[0], plan.smoothed[1], plan.smoothed[2],
                                                      plan.smoothed[3]};
        // All four spectra are smoothed in a single pass, only at the centre bins. Each smoothed
        // array is indexed by slot, not by bin number.
        plan.weights.apply(in, out);
        const std::array<std::vector<double>, 4> &smoothed = plan.smoothed;

        // Vertical, horizontal, horizontal 1, horizontal 2 on the output axis.
        // Past the last bin the line through the last two goes on without bound,
        // below 0 or above any amplitude: what it gives outside the range of an
        // amplitude is none, as is an amplitude below -400 dB.
        const auto amplitude = [](double v) {
            return v >= HvLimits::kSmallestAmplitude && v <= HvLimits::kLargestAmplitude ? v : 0.0;
        };
        const size_t points = m_frequencies.size();
        std::array<std::vector<double>, 4> onAxis;
        for (size_t s = 0; s < 4; ++s) {
            onAxis[s].resize(points);
            for (size_t i = 0; i < points; ++i) {
                // plan.upper and the slots were built for this same axis and padded length,
                // because planFor rebuilds them whenever either changes.
                const size_t k = static_cast<size_t>(plan.upper[i]);
                onAxis[s][i] = amplitude(LinearInterpolation(
                    m_frequencies[i], plan.bins[k - 1], smoothed[s][static_cast<size_t>(plan.lowerSlot[i])],
                    plan.bins[k], smoothed[s][static_cast<size_t>(plan.upperSlot[i])]));
            }
        }
        // A vertical amplitude of 0 gives a ratio of 0, which the average takes
        // as adding nothing: every window keeps full arrays. So does a quotient
        // beyond any measured ratio: one component without a measurable amplitude
        // against the other (a dead sensor) would carry the average and the
        // plot's scales past any number.
        const auto ratioOf = [](double h, double v) {
            const double r = v == 0.0 ? 0.0 : h / v;
            return r >= HvLimits::kSmallestRatio && r <= HvLimits::kLargestRatio ? r : 0.0;
        };
        std::vector<double> ratio(points);
        for (size_t i = 0; i < points; ++i)
            ratio[i] = ratioOf(onAxis[1][i], onAxis[0][i]);
        // The new arrays replace the window's previous ones.
        window.SpectrumV = std::move(onAxis[0]);
        window.SpectrumH = std::move(onAxis[1]);
        window.SpectrumH1 = std::move(onAxis[2]);
        window.SpectrumH2 = std::move(onAxis[3]);
        window.HVRatio = std::move(ratio);
        done = true;
    });
    return done;
}

// Same interpolation as the per-window path, over an unsmoothed spectrum given with its own bin
// frequencies; binFrequencies must hold at least two values for k and k-1 to exist.
std::vector<double> HvAnalysis::InterpolateHVCurve(std::span<const double> spectrum,
                                                   std::span<const double> binFrequencies) const {
    ModuleError::Trace trace(kObject, QStringLiteral("InterpolateHVCurve"));
    std::vector<double> out(m_frequencies.size());
    for (size_t i = 0; i < m_frequencies.size(); ++i) {
        const size_t k = static_cast<size_t>(
            std::max(ModuleHV::FindNextIndex(m_frequencies[i], binFrequencies), int32_t{1}));
        out[i] = LinearInterpolation(m_frequencies[i], binFrequencies[k - 1], spectrum[k - 1],
                                     binFrequencies[k], spectrum[k]);
    }
    return out;
}

// Evaluates at x the line through (x0, y0) and (x1, y1). For example, x = 1.5 between (1, 2) and
// (2, 4) gives 3.
double HvAnalysis::LinearInterpolation(double x, double x0, double y0, double x1, double y1) {
    const double d = x0 - x1;
    return (x - x1) / d * y0 - (x - x0) / d * y1;
}

void HvAnalysis::RefreshWindows() {
    ModuleError::Trace trace(kObject, QStringLiteral("RefreshWindows"));
    // The flag stays set for the whole loop, so AddSignalWindow refuses new windows meanwhile. A
    // window whose recomputation fails keeps its old arrays.
    FlagGuard refreshing(m_refreshing);
    ++m_recomputations;
    for (SignalWindow &w : m_windows)
        RefreshHVWindow(w);
}

void HvAnalysis::DeleteWindow(int32_t k) {
    ModuleError::Trace trace(kObject, QStringLiteral("DeleteWindow"));
    // An index out of range is ignored. m_selectedCount is not adjusted here; RefreshHVAverages
    // recounts it from the flags.
    if (k < 0 || k >= WindowsCount())
        return;
    m_windows.erase(m_windows.begin() + k);
}

void HvAnalysis::ClearHVBuffers() {
    ModuleError::Trace trace(kObject, QStringLiteral("ClearHVBuffers"));
    // A negative point count gives empty curves.
    const size_t points = static_cast<size_t>(std::max(m_settings.Points, 0));
    for (std::vector<double> *curve : {&m_averageH, &m_averageH1, &m_averageH2, &m_averageV, &m_hvAverage,
                                       &m_hvDeviationP, &m_hvDeviationM})
        curve->assign(points, 0.0);
    // FreqMax is capped at half the sampling rate, so a 100 sps recording lowers 60 Hz to 50.
    if (m_settings.FreqMax > m_samplingRate / 2.0) {
        m_settings.FreqMax = m_samplingRate / 2.0;
        // A low rate could push the top of the axis under its bottom.
        HvValidation::ValidateHVFrequency(m_settings.FreqMax);
        HvValidation::ValidateHVMinMaxFrequencies(m_settings.FreqMin, m_settings.FreqMax);
    }
    // The axis is rebuilt and every window dropped, because the windows' arrays lie on the old
    // axis.
    RefreshHVFrequencies();
    m_windows.clear();
    m_selectedCount = 0;
}

void HvAnalysis::setSelected(int32_t index, bool selected) {
    // m_selectedCount is not updated here; RefreshHVAverages recounts it.
    if (index >= 0 && index < WindowsCount())
        m_windows[static_cast<size_t>(index)].Selected = selected;
}

void HvAnalysis::appendWindows(std::vector<SignalWindow> windows) {
    // Every appended window is counted as selected, whatever its own flag says, until
    // RefreshHVAverages recounts.
    m_selectedCount += static_cast<int32_t>(windows.size());
    for (SignalWindow &w : windows)
        m_windows.push_back(std::move(w));
}

// --- Averages --------------------------------------------------------------------

void HvAnalysis::RefreshHVAverages() {
    ModuleError::Trace trace(kObject, QStringLiteral("RefreshHVAverages"));
    trace.step(10, [&] {
        m_selectedCount = static_cast<int32_t>(std::count_if(
            m_windows.begin(), m_windows.end(), [](const SignalWindow &w) { return w.Selected; }));
        const size_t points = static_cast<size_t>(std::max(m_settings.Points, 0));
        for (std::vector<double> *curve : {&m_averageH, &m_averageH1, &m_averageH2, &m_averageV, &m_hvAverage,
                                           &m_hvDeviationP, &m_hvDeviationM})
            curve->assign(points, 0.0);
        if (m_selectedCount == 0)
            return;
        // Every sum below is divided by the number of selected windows.
        const double n = m_selectedCount;
        for (size_t i = 0; i < points; ++i) {
            double h = 0.0, h1 = 0.0, h2 = 0.0, v = 0.0, sumLog = 0.0, sumSquares = 0.0;
            for (const SignalWindow &w : m_windows) {
                if (!w.Selected)
                    continue;
                h += w.SpectrumH.at(i);
                h1 += w.SpectrumH1.at(i);
                h2 += w.SpectrumH2.at(i);
                v += w.SpectrumV.at(i);
                const double ratio = w.HVRatio.at(i);
                // A zero ratio adds nothing to the log sums, yet n still counts its window.
                if (ratio > 0.0) {
                    const double l = ModuleHV::Log10(ratio);
                    sumLog += l;
                    sumSquares += l * l;
                }
            }
            m_averageH[i] = h / n;
            m_averageH1[i] = h1 / n;
            m_averageH2[i] = h2 / n;
            m_averageV[i] = v / n;
            // m is the mean of the log10 ratios, and variance is their sample variance, floored at
            // 0 against rounding. For example, ratios 1 and 100 give logs 0 and 2, so m = 1, the
            // variance is (4 - 2) / 1 = 2, the average is 10 and the spread factor is 10^√2 ≈
            // 25.96.
            const double m = sumLog / n;
            double variance = 0.0;
            if (m_selectedCount > 1)
                variance = std::max((sumSquares - m * m * n) / (n - 1.0), 0.0);
            // Upper and lower curves are the geometric mean multiplied and divided by the same
            // factor, so they are symmetric in logarithm.
            const double f = std::pow(10.0, std::sqrt(variance));
            m_hvAverage[i] = std::pow(10.0, m);
            m_hvDeviationP[i] = m_hvAverage[i] * f;
            m_hvDeviationM[i] = m_hvAverage[i] / f;
        }
        // The spectrum averages are taken in linear units and only then turned into dB in place;
        // the ratio curves stay linear.
        for (std::vector<double> *curve : {&m_averageH, &m_averageH1, &m_averageH2, &m_averageV})
            Dsp::linearToDb(*curve, *curve);
        m_hvAverageLimits = limitsOf(m_hvAverage);
        m_averageHLimits = limitsOf(m_averageH);
        m_averageH1Limits = limitsOf(m_averageH1);
        m_averageH2Limits = limitsOf(m_averageH2);
        m_averageVLimits = limitsOf(m_averageV);
        m_hvDeviationPLimits = limitsOf(m_hvDeviationP);
        // first is the first reference point strictly above the axis start, and last is the last
        // at or below the axis end. Either stays 0 when no point matches.
        if (m_referenceLoaded && !m_referenceLogFrequencies.empty() && !m_logFrequencies.empty()) {
            const int32_t count = static_cast<int32_t>(m_referenceLogFrequencies.size());
            int32_t first = 0, last = 0;
            for (int32_t j = 0; j < count; ++j)
                if (m_referenceLogFrequencies[static_cast<size_t>(j)] > m_logFrequencies.front()) {
                    first = j;
                    break;
                }
            for (int32_t j = count - 1; j >= 0; --j)
                if (m_referenceLogFrequencies[static_cast<size_t>(j)] <= m_logFrequencies.back()) {
                    last = j;
                    break;
                }
            const auto [lo, hi] = Dsp::limits(m_referenceHV, first, last);
            m_referenceLimits = {lo, hi};
        }
    });
    // Whenever the averages change, the criteria are checked again at the chosen peak, if one has
    // been set.
    if (m_peakFrequency > 0.0)
        CheckSESAMECriteria(m_peakFrequency);
}

void HvAnalysis::setReference(std::vector<double> logFrequencies, std::vector<double> values) {
    m_referenceLogFrequencies = std::move(logFrequencies);
    m_referenceHV = std::move(values);
}

// --- Peak frequency and SESAME check ------------------------------------------------

void HvAnalysis::choosePeak(double frequency) {
    if (m_frequencies.empty())
        return;
    // The peak snaps to the nearest axis point, so m_peakFrequency always holds an axis value.
    m_peakIndex = ModuleHV::FindClosestIndex(frequency, m_frequencies);
    m_peakFrequency = m_frequencies[static_cast<size_t>(m_peakIndex)];
}

bool HvAnalysis::movePeak(int direction) {
    if (!(m_peakFrequency > 0.0) || m_frequencies.empty())
        return false;
    const int32_t last = static_cast<int32_t>(m_frequencies.size()) - 1;
    // The stored index is clamped in case the axis has since shrunk. Only a move that ends on the
    // stored index returns false.
    const int32_t index = std::clamp(m_peakIndex, int32_t{0}, last);
    int32_t moved = index;
    if (direction < 0 && index > 0)
        moved = index - 1;
    else if (direction > 0 && index < last)
        moved = index + 1;
    if (moved == m_peakIndex)
        return false;
    m_peakIndex = moved;
    m_peakFrequency = m_frequencies[static_cast<size_t>(moved)];
    return true;
}

void HvAnalysis::CheckSESAMECriteria(double f0) {
    ModuleError::Trace trace(kObject, QStringLiteral("CheckSESAMECriteria"));
    // With no selected window, every mark is cleared while the tooltip texts keep their last
    // values.
    if (m_selectedCount <= 0) {
        m_panel.filled.fill(false);
        return;
    }
    trace.step(10, [&] {
        m_checker.setF0(f0);
        m_checker.setHVPoints(m_settings.Points);
        m_checker.setHVFrequencies(m_frequencies);
        m_checker.setHVAverage(m_hvAverage);
        m_checker.setHVDeviationP(m_hvDeviationP);
        m_checker.setHVDeviationM(m_hvDeviationM);
        m_checker.ClearWindows();
        for (const SignalWindow &w : m_windows)
            if (w.Selected)
                m_checker.AddWindow(Vb::clng(static_cast<double>(w.SamplesCount) / w.Sps), w.HVRatio);
        // When the check fails, the values, the results and the panel all keep their previous
        // contents.
        if (!m_checker.CheckCriteria())
            return;
        const auto text = [](double v, int decimals) { return ModuleHV::DoubleToString(v, decimals, false); };
        for (int32_t i = 0; i < m_checker.CriteriaCount(); ++i) {
            const size_t k = static_cast<size_t>(i);
            const double v = m_checker.CriteriaValue(i);
            const bool met = m_checker.CriteriaStatus(i);
            m_criteriaValues[k] = v;
            m_criteriaResults[k] = met;
            QString tip;
            switch (i) {
            case 0:
                tip = Vb::cstr(v) + QStringLiteral(" valid windows out of ") + Vb::cstr(m_selectedCount);
                break;
            case 1:
                // A value of exactly 200 reads as "< 200".
                tip = text(v, 2) + (v > 200 ? QStringLiteral(" > 200") : QStringLiteral(" < 200"));
                break;
            case 2:
                tip = QStringLiteral("Exceeded ") + Vb::cstr(v) + QStringLiteral(" times in ") +
                      Vb::cstr(m_checker.C3Population());
                break;
            case 3:
            case 4:
                tip = met ? text(v, 5) + QStringLiteral(" Hz") : QStringLiteral("0 Hz");
                break;
            case 5:
                tip = text(v, 2) + (v > 2 ? QStringLiteral(" > 2") : QStringLiteral(" < 2"));
                break;
            case 6:
                // The value is a fraction shown as a percentage: 0.03 gives "3.00% < 5%".
                tip = text(v * 100, 2) + (v < 0.05 ? QStringLiteral("% < 5%") : QStringLiteral("% > 5%"));
                break;
            case 7:
            case 8: {
                const double threshold = i == 7 ? m_checker.C8Threshold() : m_checker.C9Threshold();
                tip = text(v, 5) + (v < threshold ? QStringLiteral(" < ") : QStringLiteral(" > ")) +
                      text(threshold, 5);
                break;
            }
            // Criteria past index 8 get an empty tooltip.
            default:
                break;
            }
            m_panel.tooltips[k] = tip;
            m_panel.filled[k] = true;
            m_panel.green[k] = met;
        }
        // The last mark shows the checker's overall status rather than any single criterion.
        m_panel.filled[SesamePanelState::kMarks - 1] = true;
        m_panel.green[SesamePanelState::kMarks - 1] = m_checker.OverallStatus();
    });
}
