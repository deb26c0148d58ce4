#pragma once
// The real-time H/V analysis behind its window: the settings in force, the
// collected three-component windows with their spectra and H/V ratios on a
// logarithmic output frequency axis, the log-normal average of the selected
// windows with its deviation curves and mean spectra, the peak frequency f0
// picked by the user, the SESAME check at f0 and the loaded reference curve.
// The window wires its controls to this class; tests drive it headless.

#include "Dsp.h"
#include "HvTypes.h"
#include "SESAMEChecker.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// What the SESAME panel shows: ten marks (nine criteria and the overall verdict
// at index 9), each empty or filled green or red, and one tooltip per criterion.
struct SesamePanelState {
    static constexpr int kMarks = 10;
    std::array<bool, kMarks> filled{};
    std::array<bool, kMarks> green{};
    std::array<QString, SESAMEChecker::kCriteria> tooltips;
};

class HvAnalysis {
public:
    HvAnalysis();

    // --- Settings ---------------------------------------------------------------
    const HVSettings &Settings() const { return m_settings; }
    HVSettings &Settings() { return m_settings; }
    // Takes a whole record, every field through its validator, and rebuilds the
    // output axis. False, changing nothing, once a window is collected.
    bool InitializeSettings(const HVSettings &record);
    // Every field of a record forced into its range, as InitializeSettings takes it.
    static void validateRecord(HVSettings &record);
    // The sampling rate of the measurement, held whole (the windows file keeps
    // its low 16 bits).
    int32_t SamplingRate() const { return m_samplingRate; }
    void setSamplingRate(int32_t sps) { m_samplingRate = sps; }

    // --- Output axis ------------------------------------------------------------
    // Points frequencies from FreqMin to FreqMax, equally spaced on a logarithmic
    // scale, both ends exact. A picked f0 keeps its frequency and finds its
    // index on the new axis.
    void RefreshHVFrequencies();
    const std::vector<double> &HVFrequencies() const { return m_frequencies; }
    const std::vector<double> &HVLogFrequencies() const { return m_logFrequencies; }

    // --- Windows ----------------------------------------------------------------
    const std::vector<SignalWindow> &Windows() const { return m_windows; }
    int32_t WindowsCount() const { return static_cast<int32_t>(m_windows.size()); }
    int32_t SelectedCount() const { return m_selectedCount; }
    // Computes the window's spectra and keeps the window (a copy, or the record
    // itself when the caller hands it over), selected. False, adding nothing,
    // while all windows are being recomputed or when the computation cannot
    // run. The caller recomputes the averages.
    bool AddSignalWindow(SignalWindow window);
    // The spectra and ratio of one window on the output axis. False when entered
    // again while a computation runs, or when the window holds no samples.
    bool RefreshHVWindow(SignalWindow &window);
    // A spectrum on ascending bin frequencies taken onto the output axis.
    std::vector<double> InterpolateHVCurve(std::span<const double> spectrum,
                                           std::span<const double> binFrequencies) const;
    // The value at x of the line through (x0, y0) and (x1, y1).
    static double LinearInterpolation(double x, double x0, double y0, double x1, double y1);
    // Recomputes every collected window with the settings in force.
    void RefreshWindows();
    // Removes window k (from 0); the caller recomputes the averages.
    void DeleteWindow(int32_t k);
    // Forgets every collected window and result; FreqMax is kept within half the
    // sampling rate and the axis rebuilt.
    void ClearHVBuffers();
    void setSelected(int32_t index, bool selected);
    // The single-window mode sets the count itself before the averages recount it.
    void setSelectedCount(int32_t count) { m_selectedCount = count; }
    // Appends windows read from a file, each with its stored selection.
    void appendWindows(std::vector<SignalWindow> windows);

    bool Busy() const { return m_busy; }
    bool Refreshing() const { return m_refreshing; }
    // How many times every window was recomputed: a parameter edit should cost one.
    int recomputations() const { return m_recomputations; }

    // --- Averages ---------------------------------------------------------------
    // Recounts the selection, rebuilds the seven curves and their limits and,
    // when f0 is picked, checks the SESAME criteria at it.
    void RefreshHVAverages();
    const std::vector<double> &AverageH() const { return m_averageH; }
    const std::vector<double> &AverageH1() const { return m_averageH1; }
    const std::vector<double> &AverageH2() const { return m_averageH2; }
    const std::vector<double> &AverageV() const { return m_averageV; }
    const std::vector<double> &HVAverage() const { return m_hvAverage; }
    const std::vector<double> &HVDeviationP() const { return m_hvDeviationP; }
    const std::vector<double> &HVDeviationM() const { return m_hvDeviationM; }
    CurveLimits AverageHLimits() const { return m_averageHLimits; }
    CurveLimits AverageH1Limits() const { return m_averageH1Limits; }
    CurveLimits AverageH2Limits() const { return m_averageH2Limits; }
    CurveLimits AverageVLimits() const { return m_averageVLimits; }
    CurveLimits HVAverageLimits() const { return m_hvAverageLimits; }
    CurveLimits HVDeviationPLimits() const { return m_hvDeviationPLimits; }

    // --- Reference curve ----------------------------------------------------------
    bool ReferenceLoaded() const { return m_referenceLoaded; }
    void setReferenceLoaded(bool loaded) { m_referenceLoaded = loaded; }
    const std::vector<double> &ReferenceHV() const { return m_referenceHV; }
    const std::vector<double> &ReferenceLogFrequencies() const { return m_referenceLogFrequencies; }
    CurveLimits ReferenceLimits() const { return m_referenceLimits; }
    void setReference(std::vector<double> logFrequencies, std::vector<double> values);

    // --- Peak frequency and SESAME check ---------------------------------------------
    double PeakFrequency() const { return m_peakFrequency; }
    int32_t PeakIndex() const { return m_peakIndex; }
    // f0 becomes the axis frequency closest to the given one.
    void choosePeak(double frequency);
    // Moves f0 one axis step down (-1) or up (+1); false when nothing moved.
    bool movePeak(int direction);
    // Feeds the checker from the average and the selected windows and updates
    // the panel; a refused check leaves the panel as it was.
    void CheckSESAMECriteria(double f0);
    const SesamePanelState &sesamePanel() const { return m_panel; }
    const SESAMEChecker &Checker() const { return m_checker; }
    const std::vector<double> &CriteriaValues() const { return m_criteriaValues; }
    const std::vector<bool> &CriteriaResults() const { return m_criteriaResults; }

private:
    // What does not change from one window to the next while the window length,
    // the rate, the axis and the bandwidth stay the same: the bin frequencies,
    // the smoothing range, the bins each output frequency interpolates between
    // and the smoothing weights of those bins.
    struct SpectraPlan {
        int32_t length = 0;
        int32_t sps = 0;
        double bandwidth = 0.0;
        uint64_t axisGeneration = ~uint64_t(0);
        std::vector<double> bins;
        std::vector<int32_t> upper;                // per output frequency: k, interpolating k - 1 .. k
        std::vector<int32_t> lowerSlot, upperSlot; // positions of k - 1 and k among the centres
        Dsp::KonnoOhmachiWeights weights;
        // The transform and the working arrays, made once for windows of one length.
        std::unique_ptr<Dsp::RealFourierTransform> transform;
        std::array<std::vector<double>, 3> amplitude;
        std::vector<double> horizontal;
        std::array<std::vector<double>, 4> smoothed;
    };
    SpectraPlan &planFor(int32_t length, int32_t sps);

    HVSettings m_settings;
    int32_t m_samplingRate = 0;
    bool m_busy = false;
    bool m_refreshing = false;
    int m_recomputations = 0;
    std::vector<SignalWindow> m_windows;
    int32_t m_selectedCount = 0;
    std::vector<double> m_frequencies, m_logFrequencies;
    uint64_t m_axisGeneration = 0;
    SpectraPlan m_plan;

    std::vector<double> m_averageH, m_averageH1, m_averageH2, m_averageV;
    std::vector<double> m_hvAverage, m_hvDeviationP, m_hvDeviationM;
    CurveLimits m_averageHLimits, m_averageH1Limits, m_averageH2Limits, m_averageVLimits;
    CurveLimits m_hvAverageLimits, m_hvDeviationPLimits;

    bool m_referenceLoaded = false;
    std::vector<double> m_referenceHV, m_referenceLogFrequencies;
    CurveLimits m_referenceLimits;

    double m_peakFrequency = 0.0;
    int32_t m_peakIndex = 0;
    SESAMEChecker m_checker;
    std::vector<double> m_criteriaValues;
    std::vector<bool> m_criteriaResults;
    SesamePanelState m_panel;
};
