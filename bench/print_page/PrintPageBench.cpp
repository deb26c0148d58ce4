// Prints the seismogram page of a recording of 255 channels x 50000 samples at
// 1000 samples per second to a PDF file, as the viewer's Print does (a print
// copy of the recording, its renderer, labels, header, the page placed on the
// printer). In the same run the peer draws the same traces as bare QPainter
// polylines on an image of the page's size and writes it with QPdfWriter.
// Both sides run once to warm up (caches, fonts, the PDF engine), then five
// times each in turn; each side's time is its best run. Prints both times and
// last the ratio ours / bare (target under 1.5).

#include "BenchRatio.h"
#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "FrmStampa.h"
#include "OffscreenApplication.h"
#include "PictureBox.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kChannels = 255;
constexpr int32_t kSamples = 50000, kRate = 1000;

std::unique_ptr<ClassFileOrvano> recording() {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setSps(kRate);
    r->setData(QStringLiteral("05/03/2014"));
    r->setOra(QStringLiteral("14:07:09"));
    r->initialize(kChannels, kSamples);
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0, 300);
    for (int c = 1; c <= kChannels; ++c) {
        const auto ch = static_cast<int16_t>(c);
        r->setAbilitato(ch, true);
        r->setCoordinataX(ch, QString::number(c * 2.0));
        auto s = r->channelSamples(ch);
        const int pick = 400 + 20 * c;
        for (int32_t j = 0; j < kSamples; ++j) {
            const double t = j - pick;
            s[static_cast<size_t>(j)] = static_cast<int32_t>(
                noise(gen) + (t < 0 ? 0 : 40000 * std::exp(-t / 2000) * std::sin(t * 0.05)));
        }
    }
    r->calcola_riferimenti();
    return r;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("ORVANO_HOME", home.path().toLocal8Bit());

    // The viewer's side: its recording bound to a renderer, all channels shown.
    auto source = recording();
    PictureBox viewerPicture;
    viewerPicture.resize(800, 600);
    ClassGraficaOrvano viewer;
    viewer.setPictureFormaDOnda(&viewerPicture);
    viewer.setFileOrvano(source.get());
    {
        const SampleTable samples = source->campioni();
        source->setHeader(source->header());
        source->inizializzaCampioni();
        source->setCampioni(samples);
        source->calcola_riferimenti();
    }
    viewer.setPrimoCanale(1);
    viewer.setCanaliVisualizzati(kChannels);

    auto ourRun = [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(home.filePath(QStringLiteral("ours.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        const auto start = std::chrono::steady_clock::now();
        {
            FrmStampa page;
            page.initialize(0);
            page.GraficaOrvano = &viewer;
            page.selectedPrinter = &printer;
            page.note = QStringLiteral("benchmark");
            page.printForm();
        }
        return seconds(start);
    };

    // The peer: the same traces as polylines on an image of the page's size.
    auto peerRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        const QSize size(790, 1119);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        const QRectF area(9, 245, 718, 781);
        const double band = area.width() / kChannels;
        std::vector<QPointF> points(static_cast<size_t>(kSamples));
        for (int c = 1; c <= kChannels; ++c) {
            const auto s = source->channelSamples(static_cast<int16_t>(c));
            double peak = 1;
            for (int32_t v : s)
                peak = std::max(peak, std::abs(static_cast<double>(v)));
            const double centre = area.left() + (c - 0.5) * band;
            for (int32_t j = 0; j < kSamples; ++j)
                points[static_cast<size_t>(j)] = QPointF(centre + s[static_cast<size_t>(j)] / peak * band / 2,
                                                         area.top() + area.height() * j / kSamples);
            p.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        p.end();
        QPdfWriter writer(home.filePath(QStringLiteral("bare.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        QPainter pdf(&writer);
        const QRect target = pdf.viewport();
        pdf.drawImage(QRect(target.topLeft(), size.scaled(target.size(), Qt::KeepAspectRatio)), image);
        pdf.end();
        return seconds(start);
    };

    ourRun();
    peerRun();
    double ours = 0, bare = 0;
    for (int run = 0; run < 5; ++run) {
        const double o = ourRun(), b = peerRun();
        ours = run == 0 ? o : std::min(ours, o);
        bare = run == 0 ? b : std::min(bare, b);
    }

    std::printf("print page, 255 x 50000 recording to PDF: %.3f s\n", ours);
    std::printf("bare polylines on a page image to QPdfWriter: %.3f s\n", bare);
    BenchRatio::print(BenchRatio::of(ours, bare));
    return 0;
}
