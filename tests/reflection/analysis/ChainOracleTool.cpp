// Writes what the outside check of the processing chain needs, into the folder
// given as its argument: the synthetic gather ("original.orv"), the samples
// after each step of a Filters, IAGC, Muting and StaticCorrection chain applied
// through the analysis model ("step1.bin" .. "step4.bin", 32-bit little-endian,
// channel after channel), the processed section saved by "Processed", "Save"
// ("processed.orv"), and on standard output one line per parameter the check
// rebuilds the steps from.

#include "AnalysisFixture.h"

#include "ClassHistoryOfFunctions.h"
#include "DialogService.h"
#include "ModuleGraphic2.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

class AnswerWith : public Dialogs::DialogService {
public:
    explicit AnswerWith(QString path) : m_path(std::move(path)) {}
    int message(const QString &text, int, const QString &) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++failures;
        return Dialogs::vbOK;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &d) override { return d; }
    QString openFile(const Dialogs::FileDialogRequest &) override { return QString(); }
    QStringList openFiles(const Dialogs::FileDialogRequest &) override { return {}; }
    QString saveFile(const Dialogs::FileDialogRequest &) override { return m_path; }
    QString folder(const Dialogs::FileDialogRequest &) override { return QString(); }
    int failures = 0;

private:
    QString m_path;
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

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const Gather g{.channels = 12, .samples = 600, .sps = 1000, .shotX = 55, .firstX = 10};
    auto gather = makeGather(g, folder + QStringLiteral("/original.orv"));
    // Receivers and shot at different elevations, so that every channel moves
    // by its own static shift.
    for (int16_t c = 1; c <= g.channels; ++c)
        gather->setCoordinataZ(c, QString::number(1.5 + 0.9 * c, 'g', 17));
    gather->setShotZ(QStringLiteral("4"));
    gather->calcola_riferimenti();
    if (!gather->crea() || !gather->Scrivi())
        return 3;

    AnswerWith dialogs(folder + QStringLiteral("/processed.orv"));
    Dialogs::setService(&dialogs);
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    view.initArrays(g.channels);
    ReflectionAnalysisModel model(*gather, view, 0);

    std::printf("channels %d\nsamples %d\nsps %d\n", g.channels, g.samples, g.sps);
    std::printf("filters 1 1 1 80 4 8 2\n");
    bool ok = model.applyFilters(true, true, true, 80, 4, 8, 2);
    ok = ok && writeSamples(folder + QStringLiteral("/step1.bin"), model.processedFile());
    ok = ok && model.applyIagc(100);
    std::printf("iagc 100\n");
    // The ranges the view gives the unprocessed gather: those the IAGC scales to.
    const std::vector<double> ranges = ModuleGraphic2::calcChannelsRange(gather.get(), &view);
    std::printf("ranges");
    for (int c = 1; c <= g.channels; ++c)
        std::printf(" %.17g", ranges[static_cast<size_t>(c)]);
    std::printf("\n");
    ok = ok && writeSamples(folder + QStringLiteral("/step2.bin"), model.processedFile());
    model.setMutingSample(2, 50);
    model.setMutingSample(10, 120);
    ok = ok && model.applyMuting();
    std::printf("muting");
    for (int c = 1; c <= g.channels; ++c)
        std::printf(" %d", model.mutingSamples()[static_cast<size_t>(c)]);
    std::printf("\n");
    ok = ok && writeSamples(folder + QStringLiteral("/step3.bin"), model.processedFile());
    // datum, right V1 V2 ti, shot depth, left V1 V2 ti
    std::printf("statics -2 350 1500 0.012 1 400 1800 0.01\n");
    ok = ok && model.applyStaticCorrection(-2, 350, 1500, 0.012, 1, 400, 1800, 0.01) == 0;
    ok = ok && writeSamples(folder + QStringLiteral("/step4.bin"), model.processedFile());
    ok = ok && model.saveProcessed();
    std::printf("lines %s\n",
                qPrintable(model.appliedFunctions().replace(QStringLiteral("\r\n"), QStringLiteral("|"))));
    Dialogs::setService(nullptr);
    return ok && dialogs.failures == 0 ? 0 : 1;
}
