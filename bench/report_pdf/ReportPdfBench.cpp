// Builds the six-page PLOV report of a CMP gather of 48 traces x 4000 samples
// at 1000 samples per second, with a velocity spectrum of 490 velocities x 500
// times and 10 NMO picks, into a temporary folder. Prints the build time and
// the PDF's size (limit 5 MB), and last the ratio of the time to its limit of
// three seconds.

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "ClassReport.h"
#include "CurrentReport.h"
#include "LayerModel.h"
#include "ModuleGraphic2.h"
#include "ModulePdf.h"
#include "OffscreenApplication.h"
#include "PictureBox.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// 4000 samples at 1000 per second make each trace 4 s long, which the time axis of the layer plot
// below follows.
constexpr int kChannels = 48;
constexpr int32_t kSamples = 4000, kRate = 1000;

// Ten picks with first arguments 0.3 s to 3.0 s in steps of 0.3, and second arguments 1500 to 2850
// in steps of 150; the spectrum below reads them back through time0() and velocity().
NmoList picks() {
    NmoList p(10);
    for (int k = 0; k < 10; ++k)
        p[static_cast<size_t>(k)].initialize(0.3 * (k + 1), 1500 + 150 * k);
    return p;
}

// Both calls with the same channel count give the same samples, since the noise is always seeded
// with 3. For a CMP gather, channel c sits at offset 10·c, with receiver and shot placed
// symmetrically about 500.
std::shared_ptr<ClassFileOrvano> section(int channels, bool cmp, const NmoList &events) {
    auto r = std::make_shared<ClassFileOrvano>();
    if (cmp)
        r->setTypeAsCmpStacking();
    else
        r->setTypeAsAcquisition();
    r->setSps(kRate);
    r->initialize(static_cast<int16_t>(channels), kSamples);
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0, 2e4);
    for (int c = 1; c <= channels; ++c) {
        const auto ch = static_cast<int16_t>(c);
        const double offset = cmp ? 10.0 * c : 0.0;
        r->setAbilitato(ch, true);
        r->setCoordinataX(ch, QString::number(500 + offset / 2));
        r->setChannelShotX(ch, QString::number(500 - offset / 2));
        auto s = r->channelSamples(ch);
        for (int32_t j = 0; j < kSamples; ++j)
            s[static_cast<size_t>(j)] = static_cast<int32_t>(noise(gen));
        // Each pick adds a 17-sample wavelet of peak 1e6, far above the noise's 2e4 spread. It
        // sits at its moveout time: for the first pick at offset 0, round(0.3 × 1000) = sample
        // 300. Samples outside 0 .. kSamples-1 are skipped.
        for (const ClassNormalMoveOut &p : events) {
            const int32_t k =
                static_cast<int32_t>(std::lround((p.time0() + p.computeTimeCorrection(offset)) * kRate));
            for (int j = -8; j <= 8; ++j)
                if (k + j >= 0 && k + j < kSamples)
                    s[static_cast<size_t>(k + j)] +=
                        static_cast<int32_t>(1e6 * std::cos(j * 0.4) * std::exp(-j * j / 30.0));
        }
    }
    r->calcola_riferimenti();
    return r;
}

std::shared_ptr<ClassOrvanoGraphic> view(const ClassFileOrvano &f) {
    auto v = std::make_shared<ClassOrvanoGraphic>();
    v->initArrays(f.numerocanali());
    v->initializeGlobalParameters(true, true, false, false, 1);
    v->initArrays(f.numerocanali());
    ModuleGraphic2::setRange(&f, v.get());
    return v;
}

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    QTemporaryDir home;
    // Points ORVANO_HOME at a temporary folder, which QTemporaryDir removes when home goes out of
    // scope.
    qputenv("ORVANO_HOME", home.path().toLocal8Bit());

    const NmoList events = picks();
    auto report = CurrentReport::renew();
    auto original = section(kChannels, true, events);
    auto processed = section(kChannels, true, events);
    report->initialize(original, processed, view(*original), {}, std::make_shared<NmoList>(events));
    ModuleElaborazioniFormeDOnda::VelocitySpectrum spectrum(4990, 4000, 100, 10, 8);
    for (size_t vi = 0; vi < spectrum.velocities().size(); ++vi)
        for (size_t ti = 0; ti < spectrum.times().size(); ++ti) {
            // Each cell sums one Gaussian per pick, 200 wide in velocity and 30 ms wide in time.
            // At the first pick's velocity and 300 ms, that pick alone adds exp(0) = 1.
            double e = 0;
            for (const ClassNormalMoveOut &p : events)
                e += std::exp(-std::pow((spectrum.velocities()[vi] - p.velocity()) / 200.0, 2) -
                              std::pow((spectrum.times()[ti] - p.time0() * 1000) / 30.0, 2));
            spectrum.setCell(vi, ti, e);
        }
    report->initializeVelocitySpectrum(spectrum, 0, 1.1, 0, 4000, 100, 4990, 10);
    auto stacked = section(1, false, events);
    auto layerByTime = std::make_shared<ClassGraphic>(), depth = std::make_shared<ClassGraphic>(),
         layer = std::make_shared<ClassGraphic>();
    TextTable table{{QStringLiteral("Layer"), QStringLiteral("Time (ms)"), QStringLiteral("Velocity (m/s)"),
                     QStringLiteral("Depth (m)")}};
    // top and topTime carry the previous layer's bottom depth and time, so each layer starts where
    // the last one ended.
    double top = 0, topTime = 0;
    for (int i = 1; i <= static_cast<int>(events.size()); ++i) {
        const double v = ModuleReflection::getIntervalVelocity(i, events);
        const double bottom = top + ModuleReflection::getLayerDepth(i, events, 4.0, true);
        const double t = events[static_cast<size_t>(i - 1)].time0();
        // Each layer becomes a rectangle in the time plot: zero to its interval velocity across,
        // from the previous pick's time down to its own.
        for (auto [x, y] : {std::pair{0.0, topTime}, {v, topTime}, {v, t}, {0.0, t}})
            layerByTime->addPoint(x, y);
        layer->addPoint(v, top);
        layer->addPoint(v, bottom);
        table.push_back({QString::number(i), QString::number(t * 1000), QString::number(std::lround(v)),
                         QString::number(bottom, 'f', 1)});
        top = bottom;
        topTime = t;
    }
    // 2001 points of a sine, spread from depth 0 to 1.1 × the deepest bottom. This fills the depth
    // plot over the same range as the layer plot.
    for (int k = 0; k <= 2000; ++k)
        depth->addPoint(std::sin(k * 0.3), top * 1.1 * k / 2000);
    // Times run 0 to 4 s here, matching the 4 s traces. The depth plots leave 10 % room below the
    // last layer.
    layerByTime->setValueRanges(0, 5000, 0, 4);
    layer->setValueRanges(0, 5000, 0, top * 1.1);
    depth->setValueRanges(-1.2, 1.2, 0, top * 1.1);
    report->initializeDepth(stacked, view(*stacked), layerByTime, depth, layer, table, QString());
    report->setEsecutore(QStringLiteral("Geo Survey Ltd"));
    report->setCustomer(QStringLiteral("Town council"));

    PictureBox canvas;
    QLabel holder;
    const QString path = home.filePath(QStringLiteral("bench.pdf"));
    // Only the report build is timed. Building the sections, spectrum and plots above is left out.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = ModulePdf::createPLOVReport(path, &canvas, &holder, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::printf("the report was not built\n");
        return 1;
    }
    // Sizes are in MiB: 1048576 bytes each.
    const double megabytes = QFileInfo(path).size() / 1048576.0;
    std::printf("PLOV report, 48 x 4000 section, 490 x 500 spectrum, 10 picks: %.3f s\n", seconds);
    std::printf("PDF size: %.2f MB (limit 5 MB)%s\n", megabytes, megabytes < 5 ? "" : " OVER THE LIMIT");
    // A result under 1 is within the three-second limit: 1.5 s prints 0.5.
    BenchRatio::print(seconds / 3.0);
    return 0;
}
