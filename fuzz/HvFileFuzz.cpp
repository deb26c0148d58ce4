// An H/V average (".hv") loaded as the reference curve of the H/V window, and
// what the window does with it: the averages recounted, the plot drawn with the
// reference shown over the window's own curves, f0 checked. A refused file
// leaves the reference loaded before in force.

#include "FuzzHarness.h"
#include "HvFiles.h"
#include "HvWindowSteps.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("reference.hv"));
    // The window holds a collected window, so that its plot shows the reference.
    HvAnalysis a = hvfuzz::opened(true);
    a.setReference({0.0}, {2.0});
    a.setReferenceLoaded(true);
    if (HvFiles::ReadHVFile(a, path)) {
        hvfuzz::require(!a.ReferenceHV().empty() &&
                            a.ReferenceHV().size() == a.ReferenceLogFrequencies().size(),
                        "an average file read as a reference curve of unequal or no lists");
        fuzzsupport::observe("rows", static_cast<double>(a.ReferenceHV().size()));
        fuzzsupport::observe("last row", QStringLiteral("%1 %2")
                                             .arg(a.ReferenceLogFrequencies().back(), 0, 'g', 17)
                                             .arg(a.ReferenceHV().back(), 0, 'g', 17));
    } else
        hvfuzz::require(a.ReferenceHV() == std::vector<double>{2.0} &&
                            a.ReferenceLogFrequencies() == std::vector<double>{0.0},
                        "a refused average file changed the reference curve");
    hvfuzz::redraw(a, true, true);
    return 0;
}
