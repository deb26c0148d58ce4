// The program's side of the outside check of the velocity spectrum. The folder
// given as its argument holds "setup.txt" (sampling rate, samples, channels on
// the first line, the receivers' distances from the shot on the second) and
// "gather.bin" (the samples, channel after channel, 32-bit little-endian), and
// "Velocity spectra.ini" with the settings. The tool makes the gather, opens
// the analysis model on it with that folder as program folder, shows the
// velocity tab of a spectrum view, and writes what the view kept to
// "spectrum.bin": the velocity and time counts (32-bit), the velocities and
// times, the cells velocity after velocity (doubles), then the highest and
// lowest values.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "DialogService.h"
#include "ReflectionAnalysisModel.h"
#include "VelocitySpectrumViewModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

class NoBoxes : public Dialogs::DialogService {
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

template <class T> void put(QFile &f, T v) {
    f.write(reinterpret_cast<const char *>(&v), sizeof v);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    qputenv("ORVANO_HOME", folder.toLocal8Bit());
    QCoreApplication app(argc, argv);
    NoBoxes dialogs;
    Dialogs::setService(&dialogs);

    QFile setup(folder + QStringLiteral("/setup.txt"));
    if (!setup.open(QIODevice::ReadOnly))
        return 3;
    QTextStream in(&setup);
    int sps = 0, samples = 0, channels = 0;
    in >> sps >> samples >> channels;
    std::vector<double> offsets(static_cast<size_t>(channels));
    for (double &x : offsets)
        in >> x;
    QFile data(folder + QStringLiteral("/gather.bin"));
    if (!data.open(QIODevice::ReadOnly))
        return 3;
    const QByteArray bytes = data.readAll();
    if (bytes.size() != static_cast<qsizetype>(sizeof(int32_t)) * samples * channels)
        return 4;
    const auto *values = reinterpret_cast<const int32_t *>(bytes.constData());

    ClassFileOrvano gather;
    gather.setTypeAsCmpStacking();
    gather.setData(QStringLiteral("01/02/2024"));
    gather.setOra(QStringLiteral("10:00:00"));
    gather.setSps(sps);
    gather.setShotX(QStringLiteral("0"));
    gather.setShotY(QStringLiteral("0"));
    gather.setShotZ(QStringLiteral("0"));
    gather.initialize(static_cast<int16_t>(channels), samples);
    for (int16_t c = 1; c <= channels; ++c) {
        gather.setAbilitato(c, true);
        gather.setCoordinataX(c, QString::number(offsets[static_cast<size_t>(c - 1)], 'g', 17));
        gather.setCoordinataY(c, QStringLiteral("0"));
        gather.setCoordinataZ(c, QStringLiteral("0"));
        std::vector<int32_t> trace(values + static_cast<size_t>(c - 1) * samples,
                                   values + static_cast<size_t>(c) * samples);
        gather.setChannelSamples(c, trace);
    }
    gather.setNome(folder + QStringLiteral("/gather.orv"));
    gather.calcola_riferimenti();
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    view.initArrays(channels);
    ReflectionAnalysisModel model(gather, view, 0);
    VelocitySpectrumViewModel spectrumView(model);
    if (!spectrumView.tabChanged(VelocitySpectrumViewModel::kSpectrumTab) || spectrumView.computations() != 1)
        return 5;

    const auto &s = spectrumView.velocitySpectrum();
    QFile out(folder + QStringLiteral("/spectrum.bin"));
    if (!out.open(QIODevice::WriteOnly))
        return 6;
    put<int32_t>(out, static_cast<int32_t>(s.velocities().size()));
    put<int32_t>(out, static_cast<int32_t>(s.times().size()));
    for (int32_t v : s.velocities())
        put(out, v);
    for (int32_t t : s.times())
        put(out, t);
    for (size_t v = 0; v < s.velocities().size(); ++v)
        for (size_t t = 0; t < s.times().size(); ++t)
            put(out, s.cell(v, t));
    put(out, spectrumView.highestEnergy());
    put(out, spectrumView.lowestEnergy());
    out.close();
    Dialogs::setService(nullptr);
    return dialogs.failures == 0 ? 0 : 1;
}
