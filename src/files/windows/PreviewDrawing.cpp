/*
 * Draws a recording's preview by handing a short-lived ClassGraficaOrvano the recording, the
 * picture and the program-wide display settings, then asking the recording to draw itself. A null
 * picture draws nothing.
 */
#include "PreviewDrawing.h"

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "FileManagementSettings.h"
#include "PictureBox.h"

namespace PreviewDrawing {

void drawPreview(ClassFileOrvano &recording, PictureBox *picture) {
    if (!picture)
        return;
    const FileManagementSettings::Values &settings = FileManagementSettings::values();
    // The renderer lives only while it draws; the picture keeps the drawing.
    ClassGraficaOrvano renderer;
    renderer.setFileOrvano(&recording);
    renderer.setVisualizzazioneGriglia(false);
    renderer.setBandaGlobale(settings.draw == 0);
    renderer.setCanaliSuAsseX(settings.channelsOnXAxis);
    renderer.setCanaliVisualizzati(recording.numerocanali());
    renderer.setPictureFormaDOnda(picture);
    // Shorter recordings keep the renderer's own range.
    if (recording.NumeroCampioni() > kLastPreviewSample) {
        renderer.setPointZoom1(0);
        renderer.setPointZoom2(kLastPreviewSample);
    }
    recording.disegna();
}

} // namespace PreviewDrawing
