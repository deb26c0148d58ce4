// Redrawing the velocity tab of the reflection processing window: the spectrum
// of a 96-channel, 2 s gather (1000 samples per second) for 100 to 5000 m/s in
// steps of 5 m/s every millisecond, computed once, then drawn again as a
// resize, zoom or colour-scale click does (map 1600 x 1000 pixels with its grid,
// the velocity and time labels and the colour strip). In the same run the same
// cells are filled into a bare QImage of that size from a precomputed palette,
// each cell's pixel rectangle known beforehand. Also timed: one move of the
// pointer over the map, which moves the 96 cursor marks of the moveout curve
// on the section. The last line prints the tab's redraw time divided by the
// bare fill's.

#include "AnalysisOverlays.h"
#include "BenchRatio.h"
#include "OffscreenBench.h"
#include "PictureBox.h"
#include "ReflectionAnalysisModel.h"
#include "SpectrumGather.h"
#include "VelocitySpectrumPlot.h"
#include "VelocitySpectrumViewModel.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds one shared spectrum view on first use and then times three Google Benchmark cases against
// it: the tab's own redraw, a hand-written fill of the same cells into a QImage, and one pointer
// move over the map. Each case adds its own elapsed milliseconds and iteration count to file-level
// totals, timing only the work inside its loop. main runs the registered benchmarks offscreen,
// turns the totals into per-iteration means and prints the redraw time over the bare fill time.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kChannels = 96;
constexpr int32_t kSamples = 2000;
constexpr int kLowest = 100, kHighest = 5000, kStep = 5;

// Each box measures in pixels, keeps its drawing (auto-redraw) and starts white at w x h.
std::unique_ptr<PictureBox> picture(int w, int h) {
    auto p = std::make_unique<PictureBox>();
    p->setScaleMode(PictureBox::vbPixels);
    p->setAutoRedraw(true);
    p->setBackColor(Qt::white);
    p->setPixelSize(w, h);
    return p;
}

// The constructor builds the analysis model over the gather, creates the five boxes and attaches
// them to the view model in the order map, velocity labels, time labels, colour strip, section. It
// then switches to the spectrum tab, which computes the spectrum; that one computation is timed
// and printed here, outside every benchmark loop.
struct Setup : SpectrumGather {
    std::unique_ptr<ReflectionAnalysisModel> model;
    std::unique_ptr<PictureBox> map, velocityLabels, timeLabels, scale, section;
    AnalysisOverlays overlays;
    std::unique_ptr<VelocitySpectrumViewModel> spectrum;

    Setup()
        : SpectrumGather(
              {kChannels, kSamples, 37, {{0.3, 1600.0}, {0.8, 2200.0}, {1.4, 3100.0}}, ".001", "5"}) {
        view.initArrays(kChannels);
        model = std::make_unique<ReflectionAnalysisModel>(gather, view, 0);
        map = picture(kWidth, kHeight);
        velocityLabels = picture(kWidth, 19);
        timeLabels = picture(58, kHeight);
        scale = picture(kWidth, 19);
        section = picture(1200, kHeight);
        spectrum = std::make_unique<VelocitySpectrumViewModel>(*model);
        spectrum->attach({map.get(), velocityLabels.get(), timeLabels.get(), scale.get(), section.get()},
                         overlays);
        const auto t0 = std::chrono::steady_clock::now();
        spectrum->tabChanged(VelocitySpectrumViewModel::kSpectrumTab);
        std::printf("spectrum computed once in %.0f ms (%zu velocities x %zu times)\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                    spectrum->velocitySpectrum().velocities().size(),
                    spectrum->velocitySpectrum().times().size());
    }
};

// A function-local static, built by whichever benchmark runs first and reused by the rest, so no
// case pays for building the gather or computing the spectrum.
Setup &setup() {
    static Setup s;
    return s;
}

// These totals add up over every call Google Benchmark makes to a case, so main's means cover all
// iterations run, not only the final repetition.
double g_oursMs = 0, g_peerMs = 0, g_moveMs = 0;
int64_t g_ours = 0, g_peer = 0, g_moves = 0;

void BM_SpectrumTabRedraw(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.spectrum->redraw();
        benchmark::DoNotOptimize(s.map->image().constBits());
        g_oursMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_ours;
    }
}
BENCHMARK(BM_SpectrumTabRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareFill(benchmark::State &state) {
    Setup &s = setup();
    const auto &spectrum = s.spectrum->velocitySpectrum();
    const double lowest = s.spectrum->lowestEnergyShown(), highest = s.spectrum->highestEnergy();
    // Entries 0 to 1279 come from calcRGBColor, whose low byte is moved into the red position of
    // the ARGB word. Entry 1280 stays opaque black and receives energies above the top of the
    // scale.
    std::vector<uint32_t> palette(1281, 0xFF000000u);
    for (int i = 0; i < 1280; ++i) {
        const int32_t v = ModuleGraphic2::calcRGBColor(i);
        palette[static_cast<size_t>(i)] = 0xFF000000u | (static_cast<uint32_t>(v & 0xFF) << 16) |
                                          (static_cast<uint32_t>((v >> 8) & 0xFF) << 8) |
                                          static_cast<uint32_t>((v >> 16) & 0xFF);
    }
    // The cells' pixel rectangles: 981 velocity columns, 2000 one-millisecond rows.
    const auto &velocities = spectrum.velocities();
    const auto &times = spectrum.times();
    // wV = 1600 / 4900, about 0.3265 px per m/s, and hT = 1000 / 1999, about 0.50025 px per ms. At
    // 100 m/s a column runs from x 0 to round(0.3265 * 5) = 2, and the 0 ms row covers y 0 to 1,
    // so neighbouring cells can share an edge pixel.
    const double wV = static_cast<double>(kWidth) / (kHighest - kLowest);
    const double hT = static_cast<double>(kHeight) / (kSamples - 1);
    std::vector<int> x0(velocities.size()), x1(velocities.size()), y0(times.size()), y1(times.size());
    for (size_t k = 0; k < velocities.size(); ++k) {
        x0[k] = static_cast<int>(std::lround(wV * (velocities[k] - kLowest)));
        x1[k] = std::min(kWidth - 1, static_cast<int>(std::lround(wV * (velocities[k] - kLowest + kStep))));
    }
    for (size_t j = 0; j < times.size(); ++j) {
        y0[j] = static_cast<int>(std::lround(hT * times[j]));
        y1[j] = std::min(kHeight - 1, static_cast<int>(std::lround(hT * (times[j] + 1))));
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Maps energies from lowest to highest onto palette indices 0 to 1279; below lowest clamps to
    // 0 and above highest to 1280.
    const double scaleFactor = 1279 / (highest - lowest);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image.fill(Qt::white);
        for (size_t j = 0; j < times.size(); ++j) {
            // The last time row, 1999 ms, gives y0 = round(0.50025 * 1999) = 1000, which lies past
            // the image, so it is skipped rather than written. The 5000 m/s column gets x0 = 1600
            // while x1 is capped at 1599, so its fill range is empty.
            if (y0[j] >= kHeight)
                continue;
            for (size_t k = 0; k < velocities.size(); ++k) {
                const int index = std::clamp(
                    static_cast<int>(std::nearbyint((spectrum.cell(k, j) - lowest) * scaleFactor)), 0, 1280);
                const uint32_t colour = palette[static_cast<size_t>(index)];
                for (int y = y0[j]; y <= y1[j]; ++y) {
                    auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
                    std::fill(row + x0[k], row + x1[k] + 1, colour);
                }
            }
        }
        benchmark::DoNotOptimize(image.constBits());
        g_peerMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_peer;
    }
}
BENCHMARK(BM_BareFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CursorMove(benchmark::State &state) {
    Setup &s = setup();
    int step = 0;
    for (auto _ : state) {
        // Positions sweep x over 100..1499 in steps of 37 and y over 100..899 in steps of 53 (step
        // 0 gives 100,100 and step 1 gives 137,153), so consecutive moves land on different cells.
        const double x = 100 + (step * 37) % (kWidth - 200);
        const double y = 100 + (step * 53) % (kHeight - 200);
        ++step;
        const auto t0 = std::chrono::steady_clock::now();
        s.spectrum->mapMouseMove(x, y);
        g_moveMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_moves;
    }
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
    // Constructed before any benchmark runs, so the picture boxes in Setup are created while the
    // application exists.
    OffscreenApplication app(argc, argv);
    OffscreenBench::runRegistered(argc, argv);
    // A case that never ran leaves its count at zero, and its mean is then reported as 0 instead
    // of being divided by zero.
    const double ours = g_ours ? g_oursMs / static_cast<double>(g_ours) : 0.0;
    const double peer = g_peer ? g_peerMs / static_cast<double>(g_peer) : 0.0;
    const double move = g_moves ? g_moveMs / static_cast<double>(g_moves) : 0.0;
    std::printf("spectrum tab ms per redraw: %.3f\n", ours);
    std::printf("bare fill ms per redraw: %.3f\n", peer);
    std::printf("cursor move at %d channels, ms: %.4f (target under 5)\n", kChannels, move);
    BenchRatio::print(BenchRatio::of(ours, peer), 4);
    return 0;
}
