// A windows file (".hvw") loaded into the H/V window, empty or holding a
// window (the question about differing parameters is answered Yes), and what
// the window does next: the averages and the plot, f0 checked, and every
// window recomputed as after a change of a processing parameter.

#include "FuzzHarness.h"
#include "HvFiles.h"
#include "HvWindowSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("windows.hvw"));
    for (bool holdingAWindow : {false, true}) {
        HvAnalysis a = hvfuzz::opened(holdingAWindow);
        const HvFiles::WindowsLoad load = HvFiles::ReadHVWindowsFile(a, path);
        hvfuzz::redraw(a, false);
        if (load.ok) {
            a.RefreshWindows();
            hvfuzz::redraw(a, false);
        }
    }
    return 0;
}
