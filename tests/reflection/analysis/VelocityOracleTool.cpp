// Writes what the outside check of velocity analysis needs, into the folder
// given as its argument: a CMP gather of two reflections on known hyperbolas
// ("gather.orv"), the picks taken at the velocity spectrum's peaks near each
// reflection, the section the window's NMO correction made with them
// ("corrected.orv") and the stacked trace it then shows ("stacked.orv").
// Prints one "event t0 velocity" line per reflection, one "peak time velocity"
// line per pick and the spectrum's "step velocity time" line (m/s, ms).

#include "AnalysisFixture.h"

#include "DialogService.h"
#include "ModuleElaborazioniFormeDOnda.h"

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

struct Event {
    double t0, velocity;
};

double ricker(double t, double f) {
    const double a = M_PI * f * t;
    return (1 - 2 * a * a) * std::exp(-a * a);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    NoBoxes dialogs;
    Dialogs::setService(&dialogs);
    const Event events[] = {{0.15, 1600}, {0.4, 2400}};
    const Gather g{.channels = 24, .samples = 700, .sps = 1000, .shotX = 0, .firstX = 25};
    auto gather = makeGather(g, folder + QStringLiteral("/gather.orv"));
    for (int16_t c = 1; c <= g.channels; ++c) {
        // Receivers every 25 m: offsets up to 600 m part the velocities of the deep reflection.
        gather->setCoordinataX(c, QString::number(25.0 * c));
        const double x = gather->moveoutDistance(c);
        for (int32_t s = 0; s < g.samples; ++s) {
            const double t = s / static_cast<double>(g.sps);
            double v = 0;
            for (const Event &e : events)
                v += 30000.0 * ricker(t - std::hypot(e.t0, x / e.velocity), 30);
            gather->setCampione(c, s, static_cast<int32_t>(std::lround(v)));
        }
    }
    gather->calcola_riferimenti();
    bool ok = gather->crea() && gather->Scrivi();

    constexpr int32_t lowest = 1000, highest = 3000, step = 25;
    constexpr double timeStep = 0.002;
    double high = 0, low = 0;
    ModuleElaborazioniFormeDOnda::VelocitySpectrum spectrum;
    ok = ok && ModuleElaborazioniFormeDOnda::velocitySpectra2(*gather, 0, false, 0, lowest, highest, step,
                                                              timeStep, false, high, low, spectrum) == 0;
    std::printf("step %d %g\n", step, timeStep * 1000);

    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    view.initArrays(g.channels);
    ReflectionAnalysisModel model(*gather, view, 0);
    for (const Event &e : events) {
        std::printf("event %g %g\n", e.t0 * 1000, e.velocity);
        // The spectrum's highest cell within 30 ms of the reflection.
        size_t bestV = 0, bestT = 0;
        double best = -1e300;
        for (size_t i = 0; i < spectrum.velocities().size(); ++i)
            for (size_t j = 0; j < spectrum.times().size(); ++j)
                if (std::abs(spectrum.times()[j] - e.t0 * 1000) <= 30 && spectrum.cell(i, j) > best) {
                    best = spectrum.cell(i, j);
                    bestV = i;
                    bestT = j;
                }
        const double t = spectrum.times()[bestT], v = spectrum.velocities()[bestV];
        std::printf("peak %g %g\n", t, v);
        ok = ok && model.addNewNmo(t / 1000.0, v) > 0;
    }
    ok = ok && model.applyNmoCorrection();
    model.computeStacking();
    ClassFileOrvano &corrected = model.processedFile();
    corrected.setNome(folder + QStringLiteral("/corrected.orv"));
    ok = ok && corrected.crea() && corrected.Scrivi();
    ClassFileOrvano &stacked = model.stackedFile();
    stacked.setNome(folder + QStringLiteral("/stacked.orv"));
    ok = ok && stacked.crea() && stacked.Scrivi();
    Dialogs::setService(nullptr);
    return ok && dialogs.failures == 0 ? 0 : 1;
}
