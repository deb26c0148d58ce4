// A full redraw of a seismogram panel's picture: 48 channels of 30000 samples,
// per-channel ranges, positive variable-area fill and the grid, on a 1920 x 1080
// picture (drawWaveform2). In the same run plain QPainter draws the same picture
// as a skilled engineer would for a trace far denser than the pixels: at each
// redraw, from the samples, each channel's lowest and highest point on each pixel
// row its time runs down, drawn as one polyline; its filled lobes as polygons
// closed on the zero line through those points; and the dotted grid. Only the
// mapping of a sample to the picture (two numbers a channel) is made beforehand.
// Each side is timed as the best of its redraws after a first one to warm up.
// The two pictures must hold the same ink, give or take a pixel where the two
// round a point differently (BenchImages); otherwise no ratio.
// The last line prints the time of the panel's redraw divided by that of QPainter.

#include "BenchImages.h"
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
#include <cstdlib>
#include <limits>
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

// Where a channel's samples go on the picture: sample j of value v at
// (xScale * v + xOffset, yScale * j + yOffset), as the panel maps them.
struct ChannelMapping {
    double xScale = 0, xOffset = 0, yScale = 0, yOffset = 0, zeroX = 0;
};

struct Scene {
    std::unique_ptr<ClassFileOrvano> recording = makeShot();
    ClassOrvanoGraphic view;
    std::vector<ChannelMapping> mappings;
    std::vector<QLineF> grid;

    Scene() {
        view.initArrays(kChannels);
        view.initializeGlobalParameters(true, true, true, false, 1);
        ModuleGraphic2::setRange(recording.get(), &view);
        std::vector<double> xs, ys;
        for (int c = 1; c <= kChannels; ++c) {
            int32_t m = 0;
            const auto samples = recording->channelSamples(static_cast<int16_t>(c));
            view.drawChannel3(c, kChannels, kSamples, samples,
                              recording->ValoreMedio(static_cast<int16_t>(c)), kWidth, kHeight, xs, ys, m);
            if (m != kSamples) {
                std::fprintf(stderr, "channel %d maps %d of its %d samples: the peer cannot follow\n", c, m,
                             kSamples);
                std::exit(1);
            }
            // The mapping is linear in the sample's value and its index: two points fix it.
            size_t lo = 0, hi = 0;
            for (size_t i = 0; i < static_cast<size_t>(m); ++i) {
                if (samples[i] < samples[lo])
                    lo = i;
                if (samples[i] > samples[hi])
                    hi = i;
            }
            ChannelMapping map;
            map.xScale = (xs[hi] - xs[lo]) / (static_cast<double>(samples[hi]) - samples[lo]);
            map.xOffset = xs[lo] - map.xScale * samples[lo];
            map.yScale = (ys[static_cast<size_t>(m - 1)] - ys[0]) / (m - 1);
            map.yOffset = ys[0];
            double zeroY = 0;
            view.getPointFromChannelAndSample(c, 0, kChannels, kSamples, kWidth, kHeight, map.zeroX, zeroY);
            for (size_t i = 0; i < static_cast<size_t>(m); i += 997) {
                if (std::abs(map.xScale * samples[i] + map.xOffset - xs[i]) > 1e-3 ||
                    std::abs(map.yScale * static_cast<double>(i) + map.yOffset - ys[i]) > 1e-3) {
                    std::fprintf(stderr, "channel %d does not map linearly: the peer cannot follow\n", c);
                    std::exit(1);
                }
            }
            mappings.push_back(map);
        }
        std::vector<double> x1, y1, x2, y2;
        const int g = view.drawGrid(kChannels, kSamples, kWidth, kHeight, x1, y1, x2, y2, false);
        for (size_t i = 0; i < static_cast<size_t>(g); ++i)
            grid.emplace_back(x1[i], y1[i], x2[i], y2[i]);
    }
};

// One channel as the peer draws it: the lowest and highest point of each pixel
// row, in the order the samples reach them, and the lobes right of the zero line.
void peerChannel(QPainter &p, const ChannelMapping &map, const int32_t *samples, QPolygon &trace,
                 std::vector<QPolygon> &lobes) {
    trace.clear();
    int row = std::numeric_limits<int>::min();
    int low = 0, high = 0, first = 0;
    auto flush = [&] {
        if (row == std::numeric_limits<int>::min())
            return;
        // The first point of the row first, so that the line joins the rows as the samples do.
        if (first == high) {
            trace << QPoint(high, row) << QPoint(low, row);
        } else {
            trace << QPoint(low, row) << QPoint(high, row);
        }
    };
    for (int32_t j = 0; j < kSamples; ++j) {
        const int x = static_cast<int>(std::nearbyint(map.xScale * samples[j] + map.xOffset));
        const int y = static_cast<int>(std::nearbyint(map.yScale * j + map.yOffset));
        if (y != row) {
            flush();
            row = y;
            low = high = first = x;
        } else {
            low = std::min(low, x);
            high = std::max(high, x);
        }
    }
    flush();
    p.drawPolyline(trace);
    const int zero = static_cast<int>(std::nearbyint(map.zeroX));
    lobes.clear();
    for (int i = 0; i < trace.size();) {
        if (trace[i].x() <= zero) {
            ++i;
            continue;
        }
        QPolygon lobe;
        lobe << QPoint(zero, trace[i].y());
        while (i < trace.size() && trace[i].x() > zero)
            lobe << trace[i++];
        lobe << QPoint(zero, lobe.last().y());
        lobes.push_back(std::move(lobe));
    }
}

Scene &scene() {
    static Scene s;
    return s;
}

BenchRatio::Best g_panelMs, g_peerMs;
QImage g_panelPicture, g_peerPicture; // the last redraw of each side
size_t g_lobes = 0;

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
        g_panelMs.add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    g_panelPicture = picture.image().copy();
    state.SetItemsProcessed(state.iterations() * kChannels * kSamples);
}
BENCHMARK(BM_PanelRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainQPainter(benchmark::State &state) {
    Scene &s = scene();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const QColor border = VbColor::qbColor(1);
    QPolygon trace;
    std::vector<QPolygon> lobes;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image.fill(Qt::white);
        QPainter p(&image);
        for (int c = 1; c <= kChannels; ++c) {
            p.setPen(border);
            p.setBrush(Qt::NoBrush);
            peerChannel(p, s.mappings[static_cast<size_t>(c - 1)],
                        s.recording->channelSamples(static_cast<int16_t>(c)).data(), trace, lobes);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const QPolygon &lobe : lobes)
                p.drawPolygon(lobe);
            g_lobes += lobes.size();
        }
        p.setPen(QPen(border, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        for (const QLineF &l : s.grid)
            p.drawLine(l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        g_peerMs.add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    g_peerPicture = image.copy();
    state.SetItemsProcessed(state.iterations() * kChannels * kSamples);
}
BENCHMARK(BM_PlainQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    OffscreenBench::runRegistered(argc, argv);
    const double panel = g_panelMs.value();
    const double peer = g_peerMs.value();
    // The two draw the very same ink today; a hundredth leaves room for a
    // point rounded the other way, not for a trace or a lobe left out.
    BenchRatio::agree("pictures (share of ink a pixel apart)",
                      BenchImages::inkApart(g_panelPicture, g_peerPicture), 0.01);
    std::printf("panel ms per redraw: %.3f\n", panel);
    std::printf("QPainter ms per redraw: %.3f\n", peer);
    BenchRatio::print(BenchRatio::of(panel, peer), 4);
    return 0;
}
