/*
 * Derives the plot's three axis ranges from the analysis's curve extremes and the settings, rounds
 * them outward, lets manual settings narrow or replace them, and turns each range into a scale and
 * offset stored in HvPlotState. frequencyAt, hvAt and avgAt only invert those scales and offsets,
 * so they describe the picture only after compute has returned Ready. After NothingSelected or
 * AllHidden the fields still hold the mapping of an earlier redraw.
 */
#include "HvPlotScale.h"

#include "ModuleError.h"
#include "ModuleHV.h"
#include "Vb.h"

#include <cmath>

namespace HvPlotScale {

namespace {

// A whole step of a tenth of the value's order of magnitude, at least 10.
int32_t roundedStep(double value) {
    // Example: 350 has order 3, giving a step of 100; 7.3 has order 1, giving 1, which is raised
    // to 10.
    const int32_t step = Vb::clng(std::pow(10.0, ModuleHV::GetNumberOrder(value) - 1));
    return step < 10 ? 10 : step;
}

// Stretches lo and hi so they also cover the curve's extremes; neither bound ever moves inward.
void widen(double &lo, double &hi, CurveLimits limits) {
    if (limits.Min < lo)
        lo = limits.Min;
    if (limits.Max > hi)
        hi = limits.Max;
}

} // namespace

Outcome compute(HvPlotState &state, const HvAnalysis &analysis, bool showReference, int width, int height) {
    const HVSettings &s = analysis.Settings();
    if (analysis.SelectedCount() < 1)
        return Outcome::NothingSelected;
    if (s.ShowH != 1 && s.ShowV != 1 && s.ShowHV != 1) {
        // With every curve kind off, only PlotEmpty changes; the ranges and mapping keep their
        // previous values.
        state.PlotEmpty = true;
        return Outcome::AllHidden;
    }
    // H/V range.
    state.PlotHVMax = analysis.HVAverageLimits().Max;
    if (s.ShowHV == 1 && s.ShowDevs == 1)
        state.PlotHVMax = analysis.HVDeviationPLimits().Max;
    if (showReference && analysis.ReferenceLoaded()) {
        const double referenceMax = analysis.ReferenceLimits().Max;
        // With the H/V curve hidden, the reference alone sets the maximum, even when it is lower
        // than the average's.
        if (referenceMax > state.PlotHVMax || s.ShowHV == 0)
            state.PlotHVMax = referenceMax;
    }
    // Example: a maximum of 7.3 takes step 10 and rounds up to 10. That leaves less than half a
    // step of margin, so it becomes 20 and the minimum becomes -2.
    ModuleHV::ApplyBound(state.PlotHVMax, roundedStep(state.PlotHVMax), true);
    state.PlotHVMin = -0.1 * state.PlotHVMax;

    // Spectra range.
    state.PlotAvgMin = analysis.AverageVLimits().Min;
    state.PlotAvgMax = analysis.AverageVLimits().Max;
    if (s.Split != 0) {
        widen(state.PlotAvgMin, state.PlotAvgMax, analysis.AverageH1Limits());
        widen(state.PlotAvgMin, state.PlotAvgMax, analysis.AverageH2Limits());
    } else {
        widen(state.PlotAvgMin, state.PlotAvgMax, analysis.AverageHLimits());
    }
    // One step, taken from the span, serves both bounds: -150 to -40 spans 110, giving step 100
    // and the bounds -200 and 100.
    const int32_t avgStep = roundedStep(state.PlotAvgMax - state.PlotAvgMin);
    ModuleHV::ApplyBound(state.PlotAvgMax, avgStep, true);
    ModuleHV::ApplyBound(state.PlotAvgMin, avgStep, false);

    // Frequency range: the manual one can only narrow the axis.
    state.PlotLogFreqMin = analysis.HVLogFrequencies().front();
    state.PlotLogFreqMax = analysis.HVLogFrequencies().back();
    if (s.FreqMan == 1) {
        const double manMin = ModuleHV::Log10(s.ManFreqMin);
        if (manMin > state.PlotLogFreqMin) {
            state.PlotLogFreqMin = manMin;
            // The float comparison treats bounds that are equal in single precision as crossed;
            // the minimum then drops one decade below the maximum.
            if (!(static_cast<float>(state.PlotLogFreqMax) > static_cast<float>(state.PlotLogFreqMin)))
                state.PlotLogFreqMin = state.PlotLogFreqMax - 1;
        }
        const double manMax = ModuleHV::Log10(s.ManFreqMax);
        if (manMax < state.PlotLogFreqMax) {
            state.PlotLogFreqMax = manMax;
            if (!(static_cast<float>(state.PlotLogFreqMin) < static_cast<float>(state.PlotLogFreqMax)))
                state.PlotLogFreqMax = state.PlotLogFreqMin + 1;
        }
    }
    // Manual value ranges replace the rounded ones outright and are used as given.
    if (s.HVMan == 1) {
        state.PlotHVMin = s.ManHVMin;
        state.PlotHVMax = s.ManHVMax;
    }
    if (s.AvgMan == 1) {
        state.PlotAvgMin = s.ManAvgMin;
        state.PlotAvgMax = s.ManAvgMax;
    }

    // Mapping: the ends of each range land on the first and last pixel.
    state.XScale = (width - 1) / (state.PlotLogFreqMax - state.PlotLogFreqMin);
    state.XOffset = state.PlotLogFreqMin * state.XScale;
    state.HVYScale = -(height - 1) / (state.PlotHVMax - state.PlotHVMin);
    state.HVYOffset = state.PlotHVMin * state.HVYScale - height + 1;
    state.AvgYScale = -(height - 1) / (state.PlotAvgMax - state.PlotAvgMin);
    state.AvgYOffset = state.PlotAvgMin * state.AvgYScale - height + 1;
    state.PlotEmpty = false;
    return Outcome::Ready;
}

// Inverts the X mapping and undoes the logarithm, so pixel 0 reads back the lowest plotted
// frequency.
double frequencyAt(const HvPlotState &state, double pixelX) {
    return std::pow(10.0, (pixelX + state.XOffset) / state.XScale);
}

double hvAt(const HvPlotState &state, double pixelY) {
    return (pixelY + state.HVYOffset) / state.HVYScale;
}

double avgAt(const HvPlotState &state, double pixelY) {
    return (pixelY + state.AvgYOffset) / state.AvgYScale;
}

} // namespace HvPlotScale
