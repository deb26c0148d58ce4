// The NMO marks of the processing window on seismogram panels: a 96-channel,
// 1 s gather with 20 picks, that is 20 x (3 x 96 - 2) overlay objects on the
// processed panel besides its 96 cursor marks. Timed: one pick dragged to a
// new point of the spectrum (every pick's marks and segments moved, then the
// panel repainted) and one pointer move over the spectrum (the 96 cursor marks
// moved, then the panel repainted). The last line gives the slower of the two
// over one frame at 60 Hz (16.7 ms); under 1 keeps up with the pointer.

#include "BenchRatio.h"
#include "FormGraphicDoubleOrvano2.h"
#include "OffscreenBench.h"
#include "PictureBox.h"
#include "ReflectionAnalysisModel.h"
#include "SpectrumGather.h"
#include "UserSismogram.h"
#include "VelocitySpectrumViewModel.h"

#include <QTabWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kChannels = 96;
constexpr int32_t kSamples = 1000;
constexpr int kPicks = 20;
constexpr double kFrameMs = 1000.0 / 60.0;

struct Setup : SpectrumGather {
    std::unique_ptr<FormGraphicDoubleOrvano2> window;

    Setup()
        : SpectrumGather(
              {kChannels, kSamples, 41, {{0.2, 1600.0}, {0.5, 2200.0}, {0.8, 3100.0}}, ".004", "50"}) {
        window = std::make_unique<FormGraphicDoubleOrvano2>();
        window->initialize(&gather, &view, 0, nullptr);
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
        for (int i = 0; i < kPicks; ++i)
            window->model()->addNewNmo(0.04 * (i + 1), 1500 + 100 * i);
        // The cursor is drawn only while the spectrum's tab is shown.
        window->SSTabView->setCurrentIndex(VelocitySpectrumViewModel::kSpectrumTab);
        QApplication::processEvents();
        std::printf("overlay objects on the processed panel: %zu\n",
                    window->UserSismogramProcessed->lines()->size());
    }
    void repaint() {
        window->UserSismogramProcessed->repaint();
        QApplication::processEvents();
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

double g_dragMs = 0, g_moveMs = 0;
int64_t g_drags = 0, g_moves = 0;

void BM_PickDraggedOnTheSpectrum(benchmark::State &state) {
    Setup &s = setup();
    int k = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.window->model()->modifyNmo(10, 0.4 + 0.001 * (k % 7), 2300 + 10 * (k % 5));
        s.repaint();
        g_dragMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_drags;
        ++k;
    }
}
BENCHMARK(BM_PickDraggedOnTheSpectrum)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PointerMoveOverTheSpectrum(benchmark::State &state) {
    Setup &s = setup();
    PictureBox *map = s.window->pctVelocity;
    int k = 0;
    for (auto _ : state) {
        const double x = map->scaleWidth() * (0.2 + 0.05 * (k % 10));
        const double y = map->scaleHeight() * (0.2 + 0.05 * (k % 7));
        const auto t0 = std::chrono::steady_clock::now();
        s.window->spectrumView()->mapMouseMove(x, y);
        s.repaint();
        g_moveMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_moves;
        ++k;
    }
}
BENCHMARK(BM_PointerMoveOverTheSpectrum)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    OffscreenBench::runRegistered(argc, argv);
    const double drag = g_drags ? g_dragMs / static_cast<double>(g_drags) : 0.0;
    const double move = g_moves ? g_moveMs / static_cast<double>(g_moves) : 0.0;
    std::printf("pick dragged, ms: %.3f\n", drag);
    std::printf("pointer move, ms: %.3f\n", move);
    BenchRatio::print(std::max(drag, move) / kFrameMs, 4);
    setup().window.reset();
    return 0;
}
