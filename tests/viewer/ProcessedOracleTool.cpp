// Writes a recording, shows it through the seismogram renderer on an offscreen
// picture (channels 2 to 4, samples 500 to 1499, channel 3 amplitude-zoomed in
// clip mode), saves the processed view beside it and prints what the renderer
// gave the save, one "key value..." line each, for check_processed_with_numpy.py.

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "PictureBox.h"
#include "ProcessedRecording.h"
#include "RecordingSettings.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Exits with 2 without an output folder; 3, 4 and 5 report a failed write, read-back and save.
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // 0 lets the save build its own name without a file dialog.
    RecordingSettings::setFileNameRequired(0);

    ClassFileOrvano source;
    source.setTypeAsAcquisition();
    source.setData(QStringLiteral("05/03/2014"));
    source.setOra(QStringLiteral("14:07:09"));
    source.setSps(1000);
    source.initialize(5, 2000);
    for (int16_t c = 1; c <= 5; ++c) {
        source.setAbilitato(c, true);
        source.setCoordinataX(c, QString::number(5 * c));
        auto s = source.channelSamples(c);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<int32_t>((static_cast<int64_t>(c) * 7919 + static_cast<int64_t>(j) * 104729) %
                                            200001 -
                                        100000 + 3000 * c);
    }
    source.setOffset(4, QStringLiteral("1500"));
    source.setNome(QDir(folder).filePath(QStringLiteral("source.orv")));
    if (!source.crea() || !source.Scrivi())
        return 3;

    ClassFileOrvano shown;
    PictureBox picture;
    picture.resize(400, 300);
    ClassGraficaOrvano renderer;
    renderer.initializeGlobalParameters({});
    renderer.setPictureFormaDOnda(&picture);
    renderer.setFileOrvano(&shown);
    shown.setNome(source.Nome());
    // The renderer draws what was read back from disk, not the recording held in memory.
    if (!shown.leggi())
        return 4;
    shown.calcola_riferimenti();
    // Channels 2 to 4 are shown, with channel 3 amplitude-zoomed in clip mode, between samples 500
    // and 1500.
    renderer.setPrimoCanale(2);
    renderer.setCanaliVisualizzati(3);
    renderer.setCutMode(true);
    renderer.setCutZoom(3, 1);
    renderer.setPointZoom1(500);
    renderer.setPointZoom2(1500);
    renderer.disegna();

    const int width = picture.width();
    // The view is read from the same renderer the save gets, so the printed values are those the
    // save used.
    const ModuleGrafica::ProcessedView view = ModuleGrafica::ProcessedView::fromRenderer(renderer);
    const QString name = ModuleGrafica::saveProcessedFile(&renderer, width, 0);
    if (name.isEmpty())
        return 5;
    std::printf("source %s\n", qPrintable(source.Nome()));
    std::printf("processed %s\n", qPrintable(name));
    std::printf("window %d %d %d %d %d\n", view.first, view.last, view.primoCanale, view.canaliVisualizzati,
                width);
    std::printf("cutmode %d\n", view.cutMode ? 1 : 0);
    // band and cutZoom are indexed by channel number, so the loop uses c directly.
    for (int c = view.primoCanale; c < view.primoCanale + view.canaliVisualizzati; ++c)
        std::printf("channel %d %.17g %d %.17g\n", c, view.band[static_cast<size_t>(c)],
                    view.cutZoom[static_cast<size_t>(c)], shown.ValoreMedio(static_cast<int16_t>(c)));
    return 0;
}
