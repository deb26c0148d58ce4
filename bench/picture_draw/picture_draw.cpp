// One seismogram frame on a full-HD picture: 96 traces of 65536 samples drawn
// as polylines, and the positive half-waves of every other trace filled as the
// program fills them: the variable-area fill of the chart toolkit, which seeds
// a border flood fill halfway between the zero line and every sample on the
// filled side. The limit is 30 ms per frame; the last line prints the time per
// frame divided by that limit.

#include "BenchRatio.h"
#include "ChartDrawing.h"
#include "OffscreenBench.h"
#include "PictureBox.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTraces = 96;
constexpr int kSamples = 65536;

struct Trace {
    std::vector<QPoint> points;
    std::vector<double> xs, ys; // the same points as the fill takes them
    int zeroY = 0;
    std::vector<QPoint> seeds; // one per positive half-wave, halfway to its peak
};

std::vector<Trace> makeTraces() {
    std::vector<Trace> traces(kTraces);
    std::mt19937 rng(12345);
    std::normal_distribution<double> noise(0.0, 0.15);
    const double band = static_cast<double>(kHeight) / kTraces;
    for (int t = 0; t < kTraces; ++t) {
        Trace &tr = traces[t];
        tr.zeroY = static_cast<int>(band * t + band / 2);
        tr.points.resize(kSamples);
        std::vector<double> v(kSamples);
        const double period = 900.0 + 37.0 * t;
        for (int i = 0; i < kSamples; ++i) {
            v[i] =
                std::sin(2 * M_PI * i / period) + 0.3 * std::sin(2 * M_PI * i / (period / 3.1)) + noise(rng);
            const int x = static_cast<int>(static_cast<int64_t>(i) * kWidth / kSamples);
            const int y = tr.zeroY - static_cast<int>(std::lround(v[i] * band * 0.4));
            tr.points[i] = QPoint(x, y);
        }
        for (const QPoint &p : tr.points) {
            tr.xs.push_back(p.x());
            tr.ys.push_back(p.y());
        }
        // Seeds: the peak of each run of samples above the zero line (up on the picture).
        int i = 0;
        while (i < kSamples) {
            if (tr.points[i].y() < tr.zeroY) {
                int best = i;
                while (i < kSamples && tr.points[i].y() < tr.zeroY) {
                    if (tr.points[i].y() < tr.points[best].y())
                        best = i;
                    ++i;
                }
                const QPoint peak = tr.points[best];
                if (tr.zeroY - peak.y() >= 2)
                    tr.seeds.emplace_back(peak.x(), tr.zeroY - (tr.zeroY - peak.y()) / 2);
            } else {
                ++i;
            }
        }
    }
    return traces;
}

double g_totalMs = 0;
int64_t g_frames = 0;

// The program's fill: above the zero line (larger values are higher up).
void drawFrame(PictureBox &pb, const std::vector<Trace> &traces) {
    const QColor border(0, 0, 128);
    pb.cls();
    for (int t = 0; t < kTraces; ++t) {
        const Trace &tr = traces[t];
        const bool filled = t % 2 == 0;
        if (filled) {
            pb.line(0, tr.zeroY, kWidth - 1, tr.zeroY, border);
            pb.setForeColor(border);
        } else {
            pb.setForeColor(Qt::black);
        }
        pb.polyline(tr.points);
        if (filled)
            ModuleGraphic2::wiggleAlongY(&pb, tr.xs, tr.ys, kSamples, tr.zeroY, Qt::black, border, 1);
    }
}

void BM_PictureFrame(benchmark::State &state) {
    static const std::vector<Trace> traces = makeTraces();
    PictureBox pb;
    pb.setPixelSize(kWidth, kHeight);
    pb.setBackColor(Qt::white);
    pb.setScaleMode(PictureBox::vbPixels);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        drawFrame(pb, traces);
        benchmark::DoNotOptimize(pb.image().constBits());
        const auto t1 = std::chrono::steady_clock::now();
        g_totalMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ++g_frames;
    }
    state.SetItemsProcessed(state.iterations() * kTraces * kSamples);
}
BENCHMARK(BM_PictureFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For reference (not in the ratio): one fill per positive half-wave, seeded
// halfway to its peak: the least any fill of these lobes can cost.
void BM_PictureFrameFillPerHalfWave(benchmark::State &state) {
    static const std::vector<Trace> traces = makeTraces();
    PictureBox pb;
    pb.setPixelSize(kWidth, kHeight);
    pb.setBackColor(Qt::white);
    pb.setScaleMode(PictureBox::vbPixels);
    const QColor border(0, 0, 128);
    for (auto _ : state) {
        pb.cls();
        for (int t = 0; t < kTraces; ++t) {
            const Trace &tr = traces[t];
            const bool filled = t % 2 == 0;
            pb.setForeColor(filled ? border : QColor(Qt::black));
            if (filled)
                pb.line(0, tr.zeroY, kWidth - 1, tr.zeroY, border);
            pb.polyline(tr.points);
            if (filled)
                for (const QPoint &s : tr.seeds)
                    pb.floodFill(s.x(), s.y(), Qt::black, border);
        }
        benchmark::DoNotOptimize(pb.image().constBits());
    }
}
BENCHMARK(BM_PictureFrameFillPerHalfWave)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    OffscreenBench::runRegistered(argc, argv);
    const double msPerFrame = g_frames ? g_totalMs / static_cast<double>(g_frames) : 0.0;
    std::printf("ms per frame: %.3f\n", msPerFrame);
    // The ratio is that of the frame filled as the program fills it.
    BenchRatio::print(msPerFrame / 30.0, 4);
    return 0;
}
