// The NMO marks of the processing window on seismogram panels: a 96-channel,
// 1 s gather with 20 picks, that is 20 x (3 x 96 - 2) overlay objects on the
// processed panel besides its 96 cursor marks. Timed: one pick dragged to a
// new point of the spectrum (every pick's marks and segments moved, then the
// panel repainted) and one pointer move over the spectrum (the 96 cursor marks
// moved, then the panel repainted). The last line gives the slower of the two
// over one frame at 60 Hz (16.7 ms); under 1 keeps up with the pointer.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FormGraphicDoubleOrvano2.h"
#include "OffscreenBench.h"
#include "PictureBox.h"
#include "ReflectionAnalysisModel.h"
#include "UserSismogram.h"
#include "VelocitySpectrumViewModel.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kChannels = 96;
constexpr int32_t kSamples = 1000;
constexpr int kPicks = 20;
constexpr double kFrameMs = 1000.0 / 60.0;

struct Setup {
    QTemporaryDir home;
    ClassFileOrvano gather;
    ClassOrvanoGraphic view;
    std::unique_ptr<FormGraphicDoubleOrvano2> window;

    Setup() {
        qputenv("ORVANO_HOME", home.path().toUtf8());
        QFile settings(home.path() + QStringLiteral("/Velocity spectra.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write(
            "Version= 1\r\nAbs= 0\r\nHighest= 5000\r\nLowest= 100\r\nMode= 2\r\nTime step= .004\r\n"
            "Velocity step= 50\r\nWindow time= .01\r\n");
        settings.close();
        gather.setTypeAsCmpStacking();
        gather.setData(QStringLiteral("01/02/2024"));
        gather.setOra(QStringLiteral("10:00:00"));
        gather.setSps(1000);
        gather.setShotX(QStringLiteral("0"));
        gather.setShotY(QStringLiteral("0"));
        gather.setShotZ(QStringLiteral("0"));
        gather.initialize(kChannels, kSamples);
        std::mt19937 rng(41);
        std::normal_distribution<double> noise(0.0, 300.0);
        for (int16_t c = 1; c <= kChannels; ++c) {
            const double x = 10.0 * c;
            gather.setAbilitato(c, true);
            gather.setCoordinataX(c, QString::number(x));
            gather.setCoordinataY(c, QStringLiteral("0"));
            gather.setCoordinataZ(c, QStringLiteral("0"));
            std::vector<int32_t> trace(kSamples);
            for (int32_t s = 0; s < kSamples; ++s) {
                const double t = s / 1000.0;
                double v = noise(rng);
                for (auto [t0, vel] : {std::pair{0.2, 1600.0}, {0.5, 2200.0}, {0.8, 3100.0}}) {
                    const double a = M_PI * 30.0 * (t - std::sqrt(t0 * t0 + x * x / (vel * vel)));
                    v += 20000.0 * (1 - 2 * a * a) * std::exp(-a * a);
                }
                trace[static_cast<size_t>(s)] = static_cast<int32_t>(std::lround(v));
            }
            gather.setChannelSamples(c, trace);
        }
        gather.setNome(home.path() + QStringLiteral("/gather.orv"));
        gather.calcola_riferimenti();
        view.initializeGlobalParameters(true, true, true, false, 0);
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
