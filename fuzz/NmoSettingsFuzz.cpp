// The stored NMO picks of the reflection analysis ("NMOs.ini" in the program
// folder) through "Recall" over a pick already set (the question answered with
// its default: both kept), then at work: the NMO correction of the section, the
// depth step and the velocity-depth window's model on what it hands over, and
// "Store", which writes the picks back.

#include "DepthRoad.h"
#include "FuzzExpect.h"
#include "FuzzHarness.h"
#include "ModuleNormalMoveOut.h"
#include "ProgramFolderFile.h"
#include "ReflectionAnalysisModel.h"
#include "ReflectionGather.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    fuzzsupport::ReflectionGather gather(6, 300);
    const fuzzsupport::ProgramFolderFile file(data, size, ModuleNormalMoveOut::nmosFileName());
    ReflectionAnalysisModel model(gather.recording, gather.view, 0);
    model.addNewNmo(0.1, 1500);
    if (!model.recallNmos())
        return 0;
    fuzzsupport::observe("picks", static_cast<double>(model.nmoCollection().size()));
    if (!model.nmoCollection().empty())
        fuzzsupport::observe("last pick", model.nmoCollection().back().toString());
    if (const auto depths = model.prepareDepth({}))
        fuzzsupport::openDepthModel(DepthTwin::Plov, *depths, model.sharedNmos(),
                                    model.stackedFile().getTimeLen(), model.stackedFile(), gather.view,
                                    model.recordingFolder(), 0, 1);
    model.applyNmoCorrection();
    if (!model.storeNmos())
        return 0;
    // What "Store" wrote, "Recall" in the next window gives back whole, each
    // number to the fifteen digits the file holds.
    fuzzsupport::ReflectionGather again(6, 300);
    ReflectionAnalysisModel next(again.recording, again.view, 0);
    fuzzsupport::expect(next.recallNmos() && next.nmoCollection().size() == model.nmoCollection().size(),
                        "every stored pick is recalled");
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-14 * std::abs(a); };
    for (size_t i = 0; i < model.nmoCollection().size(); ++i) {
        const ClassNormalMoveOut &a = model.nmoCollection()[i], &b = next.nmoCollection()[i];
        fuzzsupport::expect(close(a.time0(), b.time0()) && close(a.velocity(), b.velocity()),
                            "a stored pick is recalled as it was");
    }
    return 0;
}
