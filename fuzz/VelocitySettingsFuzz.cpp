// The velocity law of the single-recording velocity analysis ("ZULVelocity.ini"
// in the program folder) as the analysis reads it when it opens, then at work:
// the depth step on two picks with the law read, the velocity-depth window's
// model on what it hands over, and the closing, which writes the law back.

#include "DepthRoad.h"
#include "FuzzHarness.h"
#include "ProgramFolderFile.h"
#include "ZulAnalysis.h"
#include "ZulShot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    fuzzsupport::ZulShot &s = fuzzsupport::zulShot();
    const fuzzsupport::ProgramFolderFile file(data, size, ZulAnalysis::velocityFileName());
    ZulAnalysis zul(s.recording, s.view, 0);
    const ZulAnalysis::VelocityLaw &law = zul.velocityLaw();
    fuzzsupport::observe(
        "law", QStringLiteral("%1 %2 %3 %4").arg(law.type).arg(law.constant, law.minimum, law.maximum));
    zul.addNewPick(0.05, QStringLiteral("1500"), true, zul.recordingLength());
    zul.addNewPick(0.12, QStringLiteral("2100"), false, zul.recordingLength());
    if (const auto handOver = zul.prepareDepth())
        fuzzsupport::openDepthModel(DepthTwin::Zul, handOver->graphicDepth, handOver->nmos,
                                    handOver->samplingTimeLen, zul.positiveFile(), zul.view(),
                                    zul.recordingFolder(), 0, handOver->velocityType);
    zul.queryClose();
    ZulAnalysis::readVelocityParameters();
    return 0;
}
