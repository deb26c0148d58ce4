// An H/V average (".hv") loaded as the reference curve of the H/V window, and
// what the window does with it: the averages recounted, the plot drawn with the
// reference shown over the window's own curves, f0 checked.

#include "FuzzHarness.h"
#include "HvFiles.h"
#include "HvWindowSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("reference.hv"));
    // Without a collected window the plot stays empty; with one it shows the reference.
    for (bool holdingAWindow : {false, true}) {
        HvAnalysis a = hvfuzz::opened(holdingAWindow);
        if (HvFiles::ReadHVFile(a, path))
            a.setReferenceLoaded(true);
        hvfuzz::redraw(a, true);
    }
    return 0;
}
