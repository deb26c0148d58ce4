// A full redraw of a seismogram panel's picture: 48 channels of 30000 samples,
// per-channel ranges, positive variable-area fill and the grid, on a 1920 x 1080
// picture (drawWaveform2). In the same run plain QPainter draws the same picture
// from ready-made lists: each channel's polyline, its filled lobes as polygons
// closed on the zero line, and the dotted grid. The last line prints the time of
// the panel's redraw divided by that of QPainter.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ModuleGraphic2.h"
#include "OffscreenBench.h"
#include "PictureBox.h"
#include "VbColor.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kChannels = 48;
constexpr int32_t kSamples = 30000;
constexpr int32_t kRate = 10000;

// A shot record: low noise, then from a first arrival that moves out with the
// channel, two decaying wavelets of 30 to 80 Hz.
std::unique_ptr<ClassFileOrvano> makeShot() {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setSps(kRate);
    r->initialize(kChannels, kSamples);
    std::mt19937 rng(2024);
    std::normal_distribution<double> noise(0.0, 40.0);
    for (int16_t c = 1; c <= kChannels; ++c) {
        r->setAbilitato(c, true);
        auto s = r->channelSamples(c);
        const double arrival = 0.04 + 0.012 * c;
        const double f1 = 30.0 + c % 7 * 5.0, f2 = 55.0 + c % 5 * 5.0;
        double smooth = 0;
        for (int32_t j = 0; j < kSamples; ++j) {
            const double t = static_cast<double>(j) / kRate;
            smooth = 0.9 * smooth + 0.1 * noise(rng);
            double v = smooth;
            if (t >= arrival) {
                const double a = t - arrival;
                v += 20000.0 * std::exp(-a * 2.5) * std::sin(2 * M_PI * f1 * a) +
                     6000.0 * std::exp(-a * 1.5) * std::sin(2 * M_PI * f2 * a + 1.0);
            }
            s[static_cast<size_t>(j)] = static_cast<int32_t>(std::lround(v));
        }
    }
    r->calcola_riferimenti();
    return r;
}

struct Scene {
    std::unique_ptr<ClassFileOrvano> recording = makeShot();
    ClassOrvanoGraphic view;
    // What plain QPainter draws: the same polylines, lobes and grid.
    std::vector<QPolygon> traces;
    std::vector<QPolygon> lobes;
    std::vector<QLineF> grid;

    Scene() {
        view.initArrays(kChannels);
        view.initializeGlobalParameters(true, true, true, false, 1);
        ModuleGraphic2::setRange(recording.get(), &view);
        std::vector<double> xs, ys;
        for (int c = 1; c <= kChannels; ++c) {
            int32_t m = 0;
            view.drawChannel3(c, kChannels, kSamples, recording->channelSamples(static_cast<int16_t>(c)),
                              recording->ValoreMedio(static_cast<int16_t>(c)), kWidth, kHeight, xs, ys, m);
            QPolygon trace(m);
            for (int i = 0; i < m; ++i)
                trace[i] = QPoint(static_cast<int>(std::nearbyint(xs[static_cast<size_t>(i)])),
                                  static_cast<int>(std::nearbyint(ys[static_cast<size_t>(i)])));
            traces.push_back(trace);
            double zeroX = 0, zeroY = 0;
            view.getPointFromChannelAndSample(c, 0, kChannels, kSamples, kWidth, kHeight, zeroX, zeroY);
            const int zx = static_cast<int>(std::nearbyint(zeroX));
            // Each run of points right of the zero line, closed on it.
            for (int i = 0; i < m;) {
                if (xs[static_cast<size_t>(i)] <= zeroX) {
                    ++i;
                    continue;
                }
                QPolygon lobe;
                lobe << QPoint(zx, trace[i].y());
                while (i < m && xs[static_cast<size_t>(i)] > zeroX)
                    lobe << trace[i++];
                lobe << QPoint(zx, lobe.last().y());
                lobes.push_back(lobe);
            }
        }
        std::vector<double> x1, y1, x2, y2;
        const int g = view.drawGrid(kChannels, kSamples, kWidth, kHeight, x1, y1, x2, y2, false);
        for (size_t i = 0; i < static_cast<size_t>(g); ++i)
            grid.emplace_back(x1[i], y1[i], x2[i], y2[i]);
    }
};

Scene &scene() {
    static Scene s;
    return s;
}

double g_panelMs = 0, g_peerMs = 0;
int64_t g_panelFrames = 0, g_peerFrames = 0;

void BM_PanelRedraw(benchmark::State &state) {
    Scene &s = scene();
    PictureBox picture;
    picture.setPixelSize(kWidth, kHeight);
    picture.setScaleMode(PictureBox::vbPixels);
    picture.setBackColor(Qt::white);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ModuleGraphic2::drawWaveform2(s.recording.get(), &s.view, &picture);
        benchmark::DoNotOptimize(picture.image().constBits());
        g_panelMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_panelFrames;
    }
    state.SetItemsProcessed(state.iterations() * kChannels * kSamples);
}
BENCHMARK(BM_PanelRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainQPainter(benchmark::State &state) {
    Scene &s = scene();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const QColor border = VbColor::qbColor(1);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image.fill(Qt::white);
        QPainter p(&image);
        for (const QPolygon &trace : s.traces) {
            p.setPen(border);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(trace);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const QPolygon &lobe : s.lobes)
            p.drawPolygon(lobe);
        p.setPen(QPen(border, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        for (const QLineF &l : s.grid)
            p.drawLine(l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        g_peerMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++g_peerFrames;
    }
    state.SetItemsProcessed(state.iterations() * kChannels * kSamples);
}
BENCHMARK(BM_PlainQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    OffscreenBench::runRegistered(argc, argv);
    const double panel = g_panelFrames ? g_panelMs / static_cast<double>(g_panelFrames) : 0.0;
    const double peer = g_peerFrames ? g_peerMs / static_cast<double>(g_peerFrames) : 0.0;
    std::printf("lobes: %zu\n", scene().lobes.size());
    std::printf("panel ms per redraw: %.3f\n", panel);
    std::printf("QPainter ms per redraw: %.3f\n", peer);
    BenchRatio::print(BenchRatio::of(panel, peer), 4);
    return 0;
}
