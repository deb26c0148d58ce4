#pragma once
// The ranges and the pixel mapping of the H/V plot: the frequency axis on a
// logarithmic scale, the value axis of the H/V curves and that of the spectra
// (dB), automatic or manual. The drawing and the cursor read-out both use what
// the last redraw left here.

#include "HvAnalysis.h"

struct HvPlotState {
    double PlotLogFreqMin = 0.0, PlotLogFreqMax = 0.0;
    double PlotHVMin = 0.0, PlotHVMax = 0.0;
    double PlotAvgMin = 0.0, PlotAvgMax = 0.0;
    double XScale = 0.0, XOffset = 0.0;
    double HVYScale = 0.0, HVYOffset = 0.0;
    double AvgYScale = 0.0, AvgYOffset = 0.0;
    // The last redraw found every curve kind switched off.
    bool PlotEmpty = false;
};

namespace HvPlotScale {

enum class Outcome {
    NothingSelected, // the picture stays empty and the state as it was
    AllHidden,       // the picture stays empty and PlotEmpty is set
    Ready,           // ranges and mapping computed
};

// Works out the ranges and the mapping for a picture of width x height pixels.
// showReference is the state of the "Show loaded HV" check box.
Outcome compute(HvPlotState &state, const HvAnalysis &analysis, bool showReference, int width, int height);

// The value under a pixel, in the mapping of the last redraw.
double frequencyAt(const HvPlotState &state, double pixelX);
double hvAt(const HvPlotState &state, double pixelY);
double avgAt(const HvPlotState &state, double pixelY);

} // namespace HvPlotScale
