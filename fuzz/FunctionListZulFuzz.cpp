// A functions list (".ZULfun") as the single-recording velocity analysis opens
// it: "Open" of its "Functions list" menu on a small shot with a step and a
// pick already set, every line judged and the usable ones run (filters, IAGC,
// picks, the velocity law). After the replay the user's next commands on what
// the list left: the pick marks, "Depth" of its picks under its law, undo and
// redo.

#include "AnalysisSections.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FuzzHarness.h"
#include "ZulAnalysis.h"

#include <QDir>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::unique_ptr<ClassFileOrvano> shot =
        fuzzsections::make({.channels = 3, .gather = false},
                           QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("shot.orv")));
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("list.ZULfun"));
    ClassOrvanoGraphic viewerView;
    viewerView.initializeGlobalParameters(true, true, true, false, 0);
    viewerView.initArrays(shot->numerocanali());
    ZulAnalysis zul(*shot, viewerView, 0);
    // The depth window would wait for the user: what it is handed is the point.
    zul.setDepthWindowOpener([](const ZulAnalysis::DepthHandOver &, ZulAnalysis &, QWidget *) {});
    // A list that cannot run must leave these where they were.
    zul.applyIagc(100);
    zul.addNewPick(0.1, QStringLiteral("1500"), true, zul.recordingLength());
    fuzzsupport::answerNextFile(path);
    if (!zul.openFunctionsList())
        return 0;
    fuzzsupport::observe("picks", static_cast<double>(zul.picks().size()));
    if (!zul.picks().empty())
        fuzzsupport::observe("last pick", zul.picks().back().toString());
    zul.appliedFunctions();
    zul.isChangedFunctionsListFile();
    zul.pickMarks(true);
    zul.pickMarks(false);
    zul.prepareDepth();
    if (zul.undo() >= 0)
        zul.redo();
    return 0;
}
