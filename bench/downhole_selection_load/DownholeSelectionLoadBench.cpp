// Writes the two S recordings of one depth (48 channels x 32000 samples each),
// then, after a first round of each side to warm up, best of five rounds each,
// the two sides in turn:
//  - ours: load the depth as the selection step does (read both recordings,
//    compute their bands and peaks, the automatic choice), set the shared
//    amplitude ranges and draw both over each other on a 1600 x 900 picture;
//  - peer: read both files raw (header skipped, samples as they lie) and draw
//    the same 96 traces with a bare QPainter on a 1600 x 900 image as a skilled
//    engineer would for traces far denser than the pixels: each a polyline
//    through its lowest and highest point on each pixel row.
// Prints both times and last the ratio ours / peer.

#include "BenchRatio.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "DownholeSelection.h"
#include "ModuleDownhole.h"
#include "ModuleGraphic2.h"
#include "OffscreenApplication.h"
#include "PictureBox.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr int16_t kChannels = 48;
constexpr int32_t kSamples = 32000;
constexpr int kWidth = 1600, kHeight = 900;
constexpr int kRounds = 5;
constexpr qint64 kHeader = 50000;

bool writeShot(const QString &path, int seed) {
    ClassFileOrvano rec;
    rec.setTypeAsAcquisition();
    rec.setData(QStringLiteral("14/12/2026"));
    rec.setOra(QStringLiteral("10:00:00"));
    rec.setSps(8000);
    rec.initialize(kChannels, kSamples);
    rec.inizializzaCampioni();
    for (int16_t c = 1; c <= kChannels; ++c) {
        rec.setAbilitato(c, true);
        auto s = rec.channelSamples(c);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<int32_t>(
                std::lround((200000.0 + 5000.0 * c * seed) * std::sin(0.002 * double(j) * (1 + c % 7)) *
                            std::exp(-double(j) / 20000.0)));
    }
    rec.setNome(path);
    return rec.crea() && rec.Scrivi();
}

double peerRound(const QString &left, const QString &right) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const double band = double(kWidth) / kChannels;
    std::vector<int32_t> samples(size_t(kChannels) * kSamples);
    std::vector<QPointF> points;
    points.reserve(2 * kHeight);
    double checksum = 0;
    for (const QString &name : {left, right}) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return std::numeric_limits<double>::quiet_NaN();
        f.seek(kHeader);
        const QByteArray raw = f.readAll();
        std::memcpy(samples.data(), raw.constData(), std::min<size_t>(raw.size(), samples.size() * 4));
        for (int c = 0; c < kChannels; ++c) {
            const int32_t *s = samples.data() + size_t(c) * kSamples;
            int32_t peak = 1;
            for (int j = 0; j < kSamples; ++j)
                peak = std::max(peak, std::abs(s[j]));
            const double centre = band * (c + 0.5);
            const double scale = band / 2 / peak;
            points.clear();
            int row = -1;
            int32_t low = 0, high = 0, first = 0;
            auto flush = [&] {
                if (row < 0)
                    return;
                // The row's first point first, so that the line joins the rows as the samples do.
                const int32_t second = first == high ? low : high;
                points.emplace_back(centre + scale * first, row);
                points.emplace_back(centre + scale * second, row);
            };
            for (int j = 0; j < kSamples; ++j) {
                const int y = int(int64_t(j) * (kHeight - 1) / (kSamples - 1));
                if (y != row) {
                    flush();
                    row = y;
                    low = high = first = s[j];
                } else {
                    low = std::min(low, s[j]);
                    high = std::max(high, s[j]);
                }
            }
            flush();
            painter.drawPolyline(points.data(), int(points.size()));
        }
        checksum += samples[5];
    }
    return checksum;
}

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    QTemporaryDir dir;
    DownholeSurvey survey;
    survey.configuration = std::make_shared<ClassConfiguration>();
    survey.workFolder = dir.path() + QLatin1Char('/');
    survey.fileName = QStringLiteral("bench.cdh");
    survey.maximumDepth = 0;
    survey.step = 1;
    for (int16_t type : {ClassFileDownhole::kShotLeft, ClassFileDownhole::kShotRight}) {
        const QString name = QStringLiteral("shot%1.orv").arg(type);
        if (!writeShot(survey.workFolder + name, type)) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        auto e = std::make_shared<ClassFileDownhole>();
        e->shotType = type;
        e->fileName = name;
        survey.listFiles.push_back(e);
    }
    using clock = std::chrono::steady_clock;
    PictureBox picture;
    picture.resize(kWidth, kHeight);
    picture.setScaleMode(3);
    picture.setAutoRedraw(true);
    ClassOrvanoGraphic graphic;
    graphic.initializeGlobalParameters(true, true, true, false, 0);
    auto ourRound = [&] {
        const auto start = clock::now();
        DownholeSelection selection(survey, 0);
        if (!selection.loadWaveforms(1))
            return std::numeric_limits<double>::quiet_NaN();
        graphic.initArrays(kChannels);
        ModuleGraphic2::setRange(selection.left(), &graphic, selection.right());
        ModuleGraphic2::drawWaveform2(selection.left(), &graphic, &picture);
        ModuleGraphic2::drawWaveform2(selection.right(), &graphic, &picture, {}, false);
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    auto peerTimed = [&] {
        const auto start = clock::now();
        if (std::isnan(peerRound(survey.workFolder + QStringLiteral("shot1.orv"),
                                 survey.workFolder + QStringLiteral("shot2.orv"))))
            return std::numeric_limits<double>::quiet_NaN();
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    double ours = std::numeric_limits<double>::infinity();
    double peer = std::numeric_limits<double>::infinity();
    for (int round = 0; round <= kRounds; ++round) {
        const double o = ourRound();
        if (std::isnan(o)) {
            std::fprintf(stderr, "loading failed\n");
            return 1;
        }
        const double p = peerTimed();
        if (std::isnan(p)) {
            std::fprintf(stderr, "peer read failed\n");
            return 1;
        }
        if (round > 0) { // round 0 warms both sides up
            ours = std::min(ours, o);
            peer = std::min(peer, p);
        }
    }
    std::printf("selection load: two S recordings of %d channels x %d samples, drawn at %dx%d\n", kChannels,
                kSamples, kWidth, kHeight);
    std::printf("ours: %.6f s\npeer: %.6f s\n", ours, peer);
    BenchRatio::print(BenchRatio::of(ours, peer));
    return 0;
}
