#pragma once
// Draws the H/V plot into its picture: the grid with its decade and value
// labels and the f0 marker under the curves (the mean spectra, a loaded
// reference, the H/V average and its deviation curves), on a logarithmic
// frequency axis. The ranges and the pixel mapping come from HvPlotScale and
// are kept for the cursor read-out and the choice of f0.

#include "HvPlotScale.h"

#include <QColor>
#include <cstdint>
#include <span>

class PictureBox;

class HvPlot {
public:
    // Clears the picture and draws everything from the analysis.
    void PlotHVGraph(PictureBox &picture, const HvAnalysis &analysis, bool showReference);
    const HvPlotState &state() const { return m_state; }

private:
    void PlotHVGrid(PictureBox &picture, const HvAnalysis &analysis);
    void PlotHVLine(PictureBox &picture, std::span<const double> x, std::span<const double> y, double yScale,
                    double yOffset, const QColor &color, int16_t style, int width = 1);

    HvPlotState m_state;
};
