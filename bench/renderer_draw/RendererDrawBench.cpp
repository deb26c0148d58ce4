// One redraw of a 48-channel x 30000-sample recording on a 1920 x 1080 picture
// by the seismogram renderer (clear, dotted grid, traces: one polyline of one
// point per sample and channel), plain and with the positive fill comb, and in
// the same run the same vertex lists drawn with a bare QPainter::drawPolyline
// (one-pixel cosmetic pen) on a cleared QImage of the same size. Both layouts
// are measured, each case as its best redraw after a first one to warm up;
// the ratio is that of the renderer's times added up to the polyline's. The
// pictures of each case must hold the same ink, give or take a pixel where the
// two round a point differently, beyond the renderer's dotted grid
// (BenchImages, kInkApart); otherwise no ratio.

#include "BenchImages.h"
#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "OffscreenBench.h"
#include "PictureBox.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kChannels = 48;
constexpr int kSamples = 30000;
// The renderer's dotted grid, which the polylines leave out, and the rounding of
// the points keep 1 to 2 % of the ink a pixel apart; a channel left out adds 2 %.
constexpr double kInkApart = 0.03;

std::map<std::string, BenchRatio::Best> g_best;
std::map<std::string, QImage> g_pictures; // each case's last drawing

ClassFileOrvano &recording() {
    static ClassFileOrvano *r = [] {
        auto *rec = new ClassFileOrvano;
        rec->setSps(4000);
        rec->setTypeAsAcquisition();
        rec->initialize(kChannels, kSamples);
        std::mt19937 rng(7);
        std::normal_distribution<double> noise(0.0, 300.0);
        for (int c = 1; c <= kChannels; ++c) {
            auto s = rec->channelSamples(static_cast<int16_t>(c));
            const double period = 60.0 + 3.0 * c;
            const int arrival = 2000 + 150 * c;
            for (int i = 0; i < kSamples; ++i) {
                const double decay = i < arrival ? 0.05 : std::exp(-(i - arrival) / 6000.0);
                s[static_cast<size_t>(i)] = static_cast<int32_t>(
                    std::lround(20000.0 * decay * std::sin(2 * M_PI * i / period) + noise(rng)));
            }
        }
        rec->calcola_riferimenti();
        return rec;
    }();
    return *r;
}

// The vertices the renderer draws for every channel (whole recording, level 0).
std::vector<std::vector<QPoint>> vertexLists(bool onX, int fill) {
    const ClassFileOrvano &rec = recording();
    std::vector<std::vector<QPoint>> lists;
    const double axis = onX ? kHeight : kWidth;
    const double bw = (onX ? kWidth : kHeight) / static_cast<double>(kChannels);
    for (int c = 1; c <= kChannels; ++c) {
        const double mean = rec.ValoreMedio(static_cast<int16_t>(c));
        const double range = rec.Banda(static_cast<int16_t>(c));
        const double o = (c - 1) * bw;
        const int zero = static_cast<int>(std::nearbyint(onX ? o + bw / 2 : kHeight - (o + bw / 2)));
        const auto s = rec.channelSamples(static_cast<int16_t>(c));
        std::vector<QPoint> pts;
        pts.reserve(fill ? 3 * kSamples : kSamples);
        for (int j = 0; j < kSamples; ++j) {
            const double dev = s[static_cast<size_t>(j)] - mean;
            const double v = (dev + range / 2) * bw / range;
            const int t = static_cast<int>(std::nearbyint(axis * j / (kSamples - 1)));
            const int a = static_cast<int>(std::nearbyint(onX ? o + v : kHeight - (o + v)));
            const QPoint p = onX ? QPoint(a, t) : QPoint(t, a);
            if (!fill) {
                pts.push_back(p);
                continue;
            }
            const bool stroke = fill == 1 ? dev > 0 : dev < 0;
            pts.push_back(p);
            pts.push_back(stroke ? (onX ? QPoint(zero, t) : QPoint(t, zero)) : p);
            pts.push_back(p);
        }
        lists.push_back(std::move(pts));
    }
    return lists;
}

std::string caseName(bool onX, int fill) {
    return std::string(onX ? "channels on X" : "channels on Y") + (fill ? ", fill" : ", no fill");
}

void BM_Renderer(benchmark::State &state) {
    const bool onX = state.range(0) != 0;
    const int fill = static_cast<int>(state.range(1));
    PictureBox picture;
    picture.setScaleMode(PictureBox::vbPixels);
    picture.setPixelSize(kWidth, kHeight);
    ClassGraficaOrvano renderer;
    renderer.setWaveformBackColor(Qt::white);
    renderer.setPictureFormaDOnda(&picture);
    renderer.setFileOrvano(&recording());
    renderer.setCanaliSuAsseX(onX);
    renderer.setBlackArea(fill);
    renderer.setCanaliVisualizzati(kChannels);
    const std::string name = "renderer " + caseName(onX, fill);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer.disegna();
        benchmark::DoNotOptimize(picture.image().constBits());
        const auto t1 = std::chrono::steady_clock::now();
        g_best[name].add(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    g_pictures[name] = picture.image().copy();
}

void BM_BarePolyline(benchmark::State &state) {
    const bool onX = state.range(0) != 0;
    const int fill = static_cast<int>(state.range(1));
    const auto lists = vertexLists(onX, fill);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const std::string name = "polyline " + caseName(onX, fill);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        for (const auto &pts : lists)
            p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        const auto t1 = std::chrono::steady_clock::now();
        g_best[name].add(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    g_pictures[name] = image.copy();
}

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    recording();
    for (int onX : {1, 0})
        for (int fill : {0, 1}) {
            benchmark::RegisterBenchmark(("renderer/" + caseName(onX, fill)).c_str(), BM_Renderer)
                ->Args({onX, fill})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
            benchmark::RegisterBenchmark(("polyline/" + caseName(onX, fill)).c_str(), BM_BarePolyline)
                ->Args({onX, fill})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        }
    OffscreenBench::runRegistered(argc, argv);
    double ours = 0, peer = 0;
    for (int onX : {1, 0})
        for (int fill : {0, 1}) {
            BenchRatio::agree(("pictures, " + caseName(onX, fill) + " (share of ink a pixel apart)").c_str(),
                              BenchImages::inkApart(g_pictures["renderer " + caseName(onX, fill)],
                                                    g_pictures["polyline " + caseName(onX, fill)]),
                              kInkApart);
            const double r = g_best["renderer " + caseName(onX, fill)].value();
            const double p = g_best["polyline " + caseName(onX, fill)].value();
            std::printf("%s: renderer %.2f ms, polyline %.2f ms\n", caseName(onX, fill).c_str(), r, p);
            ours += r;
            peer += p;
        }
    BenchRatio::print(BenchRatio::of(ours, peer), 4);
    return 0;
}
