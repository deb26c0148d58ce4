// The stored NMO picks of the reflection analysis ("NMOs.ini" in the program
// folder) through "Recall" over a pick already set (the question answered with
// its default: both kept), then at work: the NMO correction of the section, the
// depth step and the velocity-depth window's model on what it hands over, and
// "Store", which writes the picks back.

#include "DepthRoad.h"
#include "FuzzHarness.h"
#include "ModuleNormalMoveOut.h"
#include "ProgramFolderFile.h"
#include "ReflectionAnalysisModel.h"
#include "ReflectionGather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    fuzzsupport::ReflectionGather gather;
    const fuzzsupport::ProgramFolderFile file(data, size, ModuleNormalMoveOut::nmosFileName());
    ReflectionAnalysisModel model(gather.recording, gather.view, 0);
    model.addNewNmo(0.1, 1500);
    if (!model.recallNmos())
        return 0;
    if (const auto depths = model.prepareDepth({}))
        fuzzsupport::openDepthModel(DepthTwin::Plov, *depths, model.sharedNmos(),
                                    model.stackedFile().getTimeLen(), model.stackedFile(), gather.view,
                                    model.recordingFolder(), 0, 1);
    model.applyNmoCorrection();
    model.storeNmos();
    ModuleNormalMoveOut::loadNmos();
    return 0;
}
