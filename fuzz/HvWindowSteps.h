#pragma once
// What the H/V window does with whatever a load let through, for the two H/V
// file targets: it recounts the averages, works out the plot's scales and draws
// the plot, picks f0 in the middle of the plot and checks it, and may draw again
// with the ratio hidden (a reference curve alone then sets the ratio axis).
// A plot whose mapping is not finite stops the process: the drawing and the
// cursor read-out of such a plot show nothing sane. The picture is small: what
// the drawing meets does not depend on its size, and the fuzzer runs faster.

#include "HvAnalysis.h"
#include "HvPlot.h"
#include "HvPlotScale.h"
#include "ModuleHV.h"
#include "PictureBox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hvfuzz {

// What must hold after a load; a breach is a finding.
inline void require(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "==fuzz== %s\n", what);
        std::abort();
    }
}

// One window collected the usual way, on the default axis at 100 samples per second.
inline const SignalWindow &collectedWindow() {
    static const SignalWindow window = [] {
        HvAnalysis a;
        a.setSamplingRate(100);
        a.InitializeSettings(ModuleHV::defaultSettings());
        SignalWindow w;
        w.SamplesCount = 256;
        w.Sps = 100;
        w.StartTime = QStringLiteral("2024/03/15 14:32:10");
        uint32_t state = 12345;
        for (auto &component : w.Signal) {
            component.resize(256);
            for (double &v : component) {
                state = state * 1664525u + 1013904223u;
                v = static_cast<double>(static_cast<int32_t>(state >> 16) - 32768);
            }
        }
        a.AddSignalWindow(w);
        return a.Windows().front();
    }();
    return window;
}

// The analysis of a window just opened at 100 samples per second with the
// default settings, holding the collected window or none.
inline HvAnalysis opened(bool holdingAWindow) {
    HvAnalysis a;
    a.setSamplingRate(100);
    a.InitializeSettings(ModuleHV::defaultSettings());
    if (holdingAWindow)
        a.appendWindows({collectedWindow()});
    return a;
}

inline void draw(const HvAnalysis &a, bool showReference) {
    static PictureBox *picture = [] {
        auto *p = new PictureBox;
        p->setScaleMode(PictureBox::vbPixels);
        p->resize(200, 120);
        return p;
    }();
    HvPlotState state;
    if (HvPlotScale::compute(state, a, showReference, picture->pixelWidth(), picture->pixelHeight()) ==
        HvPlotScale::Outcome::Ready) {
        for (double v : {state.XScale, state.XOffset, state.HVYScale, state.HVYOffset, state.AvgYScale,
                         state.AvgYOffset})
            require(std::isfinite(v), "the H/V plot's mapping is not finite");
    }
    HvPlot plot;
    plot.PlotHVGraph(*picture, a, showReference);
}

inline void redraw(HvAnalysis &a, bool showReference, bool alsoRatioHidden) {
    a.RefreshHVAverages();
    draw(a, showReference);
    if (a.SelectedCount() > 0) {
        HvPlotState state;
        if (HvPlotScale::compute(state, a, showReference, 200, 120) == HvPlotScale::Outcome::Ready)
            a.choosePeak(HvPlotScale::frequencyAt(state, 100));
        a.CheckSESAMECriteria(a.PeakFrequency());
    }
    if (alsoRatioHidden) {
        HVSettings &s = a.Settings();
        s.ShowHV = 0;
        draw(a, showReference);
        s.ShowHV = 1;
    }
}

} // namespace hvfuzz
