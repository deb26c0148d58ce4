// The velocity-spectrum settings of the reflection analysis ("Velocity
// spectra.ini" in the program folder) as the processing window reads them when
// it opens, then at work: the spectrum tab computes and draws the spectrum of
// the section with them, the pointer crosses the map, and the set-up dialog's
// Apply with the settings unchanged adopts them (after its trial) and writes
// the file back.

#include "AnalysisOverlays.h"
#include "ClassVelocitySpectraParameters.h"
#include "FuzzExpect.h"
#include "FuzzHarness.h"
#include "PictureBox.h"
#include "ProgramFolderFile.h"
#include "ReflectionAnalysisModel.h"
#include "ReflectionGather.h"
#include "TextFile.h"
#include "VelocitySpectrumViewModel.h"

#include <memory>

namespace {

std::unique_ptr<PictureBox> picture(int width, int height) {
    auto p = std::make_unique<PictureBox>();
    p->setScaleMode(PictureBox::vbPixels);
    p->setAutoRedraw(true);
    p->setBackColor(Qt::white);
    p->setPixelSize(width, height);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    // Sixty milliseconds: the file may ask for every velocity of 16 bits (33
    // times as many as the dialog offers), and the spectrum grows with the
    // section.
    fuzzsupport::ReflectionGather gather(3, 60);
    const fuzzsupport::ProgramFolderFile file(data, size,
                                              ReflectionAnalysisModel::spectrumParametersFileName());
    ReflectionAnalysisModel model(gather.recording, gather.view, 1);
    fuzzsupport::observe("settings", model.spectrumParameters().toString());
    const auto map = picture(160, 120), velocityLabels = picture(160, 19), timeLabels = picture(58, 120),
               scale = picture(100, 19), section = picture(120, 120);
    AnalysisOverlays overlays;
    VelocitySpectrumViewModel spectrum(model);
    spectrum.attach({map.get(), velocityLabels.get(), timeLabels.get(), scale.get(), section.get()},
                    overlays);
    if (spectrum.tabChanged(VelocitySpectrumViewModel::kSpectrumTab)) {
        spectrum.mapMouseMove(80, 60);
        spectrum.scaleMouseDown(1, 50, 10);
        spectrum.scaleToolTip(50, 10);
        model.getNmoVelocity(80, 160);
    }
    if (!model.adoptSpectrumParameters(model.spectrumParameters()))
        return 0;
    // The file written reads back as the settings in use, with nothing to repair.
    QString text;
    fuzzsupport::expect(TextFile::readText(file.path(), text), "the settings written can be read");
    ClassVelocitySpectraParameters again;
    fuzzsupport::expect(again.initializeWithString(text) && again == model.spectrumParameters(),
                        "the settings written read back as those in use");
    return 0;
}
