// Writes what the outside check of the stacked trace needs, into the folder
// given as its argument: for each case a synthetic gather ("<case>.orv") and the
// stacked recording the analysis model made of it ("<case>_stacked.orv"), saved
// as ordinary recordings. Cases: a 12-channel gather, a loud 6-channel one whose
// sums pass 32 bits, a 2-channel one and an all-zero one.

#include "AnalysisFixture.h"

#include "DialogService.h"

#include <QCoreApplication>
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

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    NoBoxes dialogs;
    Dialogs::setService(&dialogs);
    struct Case {
        const char *name;
        Gather gather;
        double scale;
    };
    bool ok = true;
    for (const Case &c : {Case{"plain", Gather{.channels = 12, .samples = 700}, 1.0},
                          Case{"loud", Gather{.channels = 6, .samples = 400}, 40000.0},
                          Case{"narrow", Gather{.channels = 2, .samples = 300}, 1.0},
                          Case{"silent", Gather{.channels = 5, .samples = 200}, 0.0}}) {
        auto gather =
            makeGather(c.gather, folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".orv"));
        for (int16_t ch = 1; ch <= c.gather.channels; ++ch)
            for (int32_t s = 0; s < c.gather.samples; ++s) {
                const double v = gather->getChannelSamples(ch)[static_cast<size_t>(s)] * c.scale;
                gather->setCampione(ch, s, static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)));
            }
        gather->calcola_riferimenti();
        ok = ok && gather->crea() && gather->Scrivi();
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 0);
        view.initArrays(c.gather.channels);
        ReflectionAnalysisModel model(*gather, view, 0);
        ClassFileOrvano &stacked = model.stackedFile();
        stacked.setNome(folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral("_stacked.orv"));
        ok = ok && stacked.crea() && stacked.Scrivi();
        std::printf("case %s %d\n", c.name, c.gather.channels);
    }
    Dialogs::setService(nullptr);
    return ok && dialogs.failures == 0 ? 0 : 1;
}
