// Opening and redrawing a reflection velocity-depth window for a 6000 m model:
// 20 layers, a depth trace of 6001 metre bins (four columns of 60,000 points
// each, drawn with positive fill), a stacked trace of 3000 samples, at
// 1920 x 1080. Each redraw is a resize, which lays out the controls again and
// redraws every panel and scale. In the same run plain QPainter draws the same
// polylines and fills (the four depth columns with their lobes and their dotted
// depth lines every 10 m, the stacked trace, the layer bars and their depth
// lines) on a QImage of that size. The last line prints the
// window's time per redraw divided by QPainter's.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "FormDepth.h"
#include "OffscreenBench.h"
#include "PictureBox.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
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
constexpr int kMetres = 6000;
constexpr int kLayers = 20;
constexpr int32_t kSamples = 3000;

struct Model {
    ClassFileOrvano stacked;
    ClassOrvanoGraphic view;
    std::shared_ptr<std::vector<ClassNormalMoveOut>> nmos =
        std::make_shared<std::vector<ClassNormalMoveOut>>();
    std::vector<double> trace;

    Model() {
        stacked.setSps(1000);
        stacked.initialize(1, kSamples);
        std::mt19937 rng(35);
        std::normal_distribution<double> noise(0.0, 300.0);
        std::vector<int32_t> s(kSamples);
        for (int32_t j = 0; j < kSamples; ++j)
            s[static_cast<size_t>(j)] = static_cast<int32_t>(20000 * std::sin(j * 0.21) + noise(rng));
        stacked.setChannelSamples(1, s);
        stacked.calcola_riferimenti();
        view.initArrays(1);
        view.initializeGlobalParameters(true, true, true, false, 1);
        // Twenty layers over 2.9 s whose interval velocities grow from 1500 to
        // about 5500 m/s: about 6000 m to the last reflector.
        double v = 1500;
        for (int k = 1; k <= kLayers; ++k) {
            nmos->emplace_back();
            nmos->back().initialize(0.145 * k, v);
            v += 110;
        }
        for (int d = 0; d <= kMetres; ++d)
            trace.push_back(5000 * std::sin(d * 0.05) + noise(rng));
    }
};

Model &model() {
    static Model m;
    return m;
}

BenchRatio::Best g_windowMs, g_peerMs;

void BM_WindowOpenAndRedraw(benchmark::State &state) {
    Model &m = model();
    QTemporaryDir home;
    qputenv("ORVANO_HOME", home.path().toUtf8());
    FormPLOVDepth window;
    window.initialize(m.trace, m.nmos, 3.0, m.stacked, m.view, home.path(), 0);
    window.resize(kWidth, kHeight);
    window.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Alternate by one pixel so that every pass is a real resize.
        window.resize(kWidth - (++step % 2), kHeight);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.Picture2->image().constBits());
        g_windowMs.add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    window.hide();
}
BENCHMARK(BM_WindowOpenAndRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same drawing prepared as plain lists, mapped over the same panel sizes
// as the window's design gives them at this size.
struct Peer {
    std::vector<QPolygon> columns, lobes, bars;
    std::vector<QLineF> dotted; // the depth lines every 10 m in each column and in the layer panel
    QPolygon stackedTrace;
    Peer() {
        Model &m = model();
        ClassGraphic chart;
        DepthLayers::fillDepthChart(chart, m.trace);
        chart.setValueRangesToHighest2(true, false);
        // Picture2 of the window at this size: (1590 + 0.25 dW) x (3840 + dH) twips.
        const double panelW = 429, panelH = 848;
        for (int q = 0; q < 4; ++q) {
            chart.setGraphicRanges2(panelW / 4 * q, panelW / 4 * (q + 1), 0, panelH, true);
            std::vector<double> gx, gy;
            int n = 0;
            chart.draw(gx, gy, n);
            QPolygon column(n);
            for (int i = 0; i < n; ++i)
                column[i] = QPoint(static_cast<int>(gx[static_cast<size_t>(i)]),
                                   static_cast<int>(gy[static_cast<size_t>(i)]));
            columns.push_back(column);
            const int zero = static_cast<int>(chart.getGraphicX(0));
            for (int i = 0; i < n;) {
                if (column[i].x() <= zero) {
                    ++i;
                    continue;
                }
                QPolygon lobe;
                lobe << QPoint(zero, column[i].y());
                while (i < n && column[i].x() > zero)
                    lobe << column[i++];
                lobe << QPoint(zero, lobe.last().y());
                lobes.push_back(lobe);
            }
        }
        for (int q = 0; q <= 4; ++q)
            for (int d = 0; d <= kMetres; d += 10) {
                const double y = panelH * d / kMetres;
                dotted.emplace_back(panelW / 4 * q, y, panelW / 4 * (q + 1), y);
            }
        for (int32_t j = 0; j < kSamples; ++j)
            stackedTrace << QPoint(static_cast<int>(panelW / 2 + std::sin(j * 0.21) * panelW / 3),
                                   static_cast<int>(panelH * j / kSamples));
        for (int k = 0; k < 2 * kLayers; ++k)
            bars.push_back(QPolygon(QRect(0, k * 13, 100 + k * 3, 13)));
    }
};

void BM_PlainQPainter(benchmark::State &state) {
    static Peer peer;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        for (const QPolygon &c : peer.columns)
            p.drawPolyline(c);
        p.drawPolyline(peer.stackedTrace);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const QPolygon &l : peer.lobes)
            p.drawPolygon(l);
        p.setPen(Qt::black);
        p.setBrush(Qt::gray);
        for (const QPolygon &b : peer.bars)
            p.drawPolygon(b);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        for (const QLineF &l : peer.dotted)
            p.drawLine(l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        g_peerMs.add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_PlainQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    OffscreenBench::runRegistered(argc, argv);
    const double ours = g_windowMs.value();
    const double peer = g_peerMs.value();
    std::printf("window ms per redraw: %.3f\n", ours);
    std::printf("QPainter ms per redraw: %.3f\n", peer);
    BenchRatio::print(BenchRatio::of(ours, peer), 4);
    return 0;
}
