// The stored picks of the single-recording velocity analysis ("ZULPicks.ini" in
// the program folder) through "Recall", then at work: the "Picks" step, the
// depth step with the velocity of each pick (the law "by pick"), the
// velocity-depth window's model on what it hands over, and "Store", which
// writes them back.

#include "DepthRoad.h"
#include "FuzzExpect.h"
#include "FuzzHarness.h"
#include "ProgramFolderFile.h"
#include "ZulAnalysis.h"
#include "ZulShot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    fuzzsupport::ZulShot &s = fuzzsupport::zulShot();
    const fuzzsupport::ProgramFolderFile file(data, size, ZulAnalysis::picksFileName());
    ZulAnalysis zul(s.recording, s.view, 1);
    if (!zul.recallPicks())
        return 0;
    fuzzsupport::observe("picks", static_cast<double>(zul.picks().size()));
    if (!zul.picks().empty())
        fuzzsupport::observe("last pick", zul.picks().back().toString());
    zul.applyPicks();
    zul.pickMarks(true);
    zul.setVelocityLaw({3, QString(), QString(), QString()});
    if (const auto handOver = zul.prepareDepth())
        fuzzsupport::openDepthModel(DepthTwin::Zul, handOver->graphicDepth, handOver->nmos,
                                    handOver->samplingTimeLen, zul.positiveFile(), zul.view(),
                                    zul.recordingFolder(), 1, handOver->velocityType);
    if (!zul.storePicks())
        return 0;
    // What "Store" wrote, "Recall" in the next analysis gives back whole.
    ZulAnalysis next(s.recording, s.view, 1);
    fuzzsupport::expect(next.recallPicks() && next.picks().size() == zul.picks().size(),
                        "every stored pick is recalled");
    for (size_t i = 0; i < zul.picks().size(); ++i) {
        const ClassZULPick &a = zul.picks()[i], &b = next.picks()[i];
        fuzzsupport::expect(a.valueOfTime() == b.valueOfTime() && a.velocity() == b.velocity() &&
                                a.isPickOnPositiveWaveform() == b.isPickOnPositiveWaveform(),
                            "a stored pick is recalled as it was");
    }
    return 0;
}
