// The velocity-spectrum settings of the reflection analysis ("Velocity
// spectra.ini" in the program folder) as the processing window reads them when
// it opens, then at work: the spectrum tab computes and draws the spectrum of
// the section with them, the pointer crosses the map, and the set-up dialog's
// Apply with the settings unchanged adopts them and writes the file back.

#include "AnalysisOverlays.h"
#include "FuzzHarness.h"
#include "PictureBox.h"
#include "ProgramFolderFile.h"
#include "ReflectionAnalysisModel.h"
#include "ReflectionGather.h"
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
    fuzzsupport::ReflectionGather gather;
    const fuzzsupport::ProgramFolderFile file(data, size,
                                              ReflectionAnalysisModel::spectrumParametersFileName());
    ReflectionAnalysisModel model(gather.recording, gather.view, 1);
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
    if (model.adoptSpectrumParameters(model.spectrumParameters()))
        spectrum.updateVelocitySpectra(false);
    return 0;
}
