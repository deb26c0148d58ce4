// Writes what the outside check of the single-recording analysis needs into
// the folder given as its argument, after a filter and an IAGC step, three
// picks and the linear law applied through the analysis:
//   working.bin, positive.bin, negative.bin   32-bit little-endian samples,
//                                             channel after channel;
//   spectrum.bin                              per channel its point count, then
//                                             the amplitudes and the log10
//                                             frequencies (64-bit floats);
//   depth.bin                                 the depth trace handed to the
//                                             velocity-depth window (64-bit floats);
// and on standard output the shape and the layers the check rebuilds from.

#include "ZulFixture.h"

#include "DialogService.h"
#include "ModuleElaborazioniFormeDOnda.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

class FailOnMessage : public Dialogs::DialogService {
public:
    int message(const QString &text, int, const QString &) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++failures;
        return Dialogs::vbOK;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &d) override { return d; }
    QString openFile(const Dialogs::FileDialogRequest &) override { return QString(); }
    QStringList openFiles(const Dialogs::FileDialogRequest &) override { return {}; }
    QString saveFile(const Dialogs::FileDialogRequest &) override { return QString(); }
    QString folder(const Dialogs::FileDialogRequest &) override { return QString(); }
    int failures = 0;
};

bool writeSamples(const QString &path, const ClassFileOrvano &r) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (int c = 1; c <= r.numerocanali(); ++c) {
        const auto s = r.channelSamples(static_cast<int16_t>(c));
        f.write(reinterpret_cast<const char *>(s.data()), static_cast<qint64>(s.size() * sizeof(int32_t)));
    }
    return true;
}

void writeDoubles(QFile &f, const std::vector<double> &v) {
    f.write(reinterpret_cast<const char *>(v.data()), static_cast<qint64>(v.size() * sizeof(double)));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // 1500 samples: the spectrum pads them to 2048 points.
    const Shot s{.channels = 4, .samples = 1500, .sps = 1000};
    auto shot = makeShot(s, folder + QStringLiteral("/shot.orv"));
    FailOnMessage dialogs;
    Dialogs::setService(&dialogs);
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    view.initArrays(s.channels);
    ZulAnalysis analysis(*shot, view, 0);

    bool ok = analysis.applyFilters(true, true, true, 90, 4, 6, 2);
    ok = ok && analysis.applyIagc(120);
    for (double t : {0.08, 0.26, 0.9})
        ok = ok && analysis.addNewPick(t, QString(), true, analysis.recordingLength()) > 0;
    analysis.setVelocityLaw({2, QString(), QStringLiteral("900"), QStringLiteral("3100")});
    const auto handOver = analysis.prepareDepth();
    ok = ok && handOver.has_value();
    ok = ok && writeSamples(folder + QStringLiteral("/working.bin"), analysis.workingFile());
    ok = ok && writeSamples(folder + QStringLiteral("/positive.bin"), analysis.positiveFile());
    ok = ok && writeSamples(folder + QStringLiteral("/negative.bin"), analysis.negativeFile());

    QFile spectrum(folder + QStringLiteral("/spectrum.bin"));
    ok = ok && spectrum.open(QIODevice::WriteOnly);
    const auto charts = ModuleElaborazioniFormeDOnda::computeFFT(analysis.workingFile());
    for (int c = 1; ok && c <= s.channels; ++c) {
        const auto &chart = charts[static_cast<size_t>(c)];
        const int64_t n = static_cast<int64_t>(chart.x.size());
        spectrum.write(reinterpret_cast<const char *>(&n), sizeof n);
        writeDoubles(spectrum, chart.x);
        writeDoubles(spectrum, chart.y);
    }
    spectrum.close();
    if (ok) {
        QFile depth(folder + QStringLiteral("/depth.bin"));
        ok = depth.open(QIODevice::WriteOnly);
        writeDoubles(depth, handOver->graphicDepth);
    }

    std::printf("channels %d\nsamples %d\nsps %d\n", s.channels, s.samples, s.sps);
    std::printf("length %.17g\n", analysis.recordingLength());
    if (handOver)
        for (const ClassNormalMoveOut &layer : *handOver->nmos)
            std::printf("layer %.17g %.17g\n", layer.time0(), layer.velocity());
    Dialogs::setService(nullptr);
    return ok && dialogs.failures == 0 ? 0 : 1;
}
