// A functions list (".PLOVfun") as the reflection processing window opens it:
// "Open" of its "Functions list" menu on a small gather with a step already
// applied, every line judged and the usable ones run through their functions.
// Both forms of the window (pictures and seismogram panels) open lists through
// this one model. After the replay the user's next commands on what the list
// left: the stack, the depth conversion of the picks it set, undo and redo.

#include "AnalysisSections.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FuzzHarness.h"
#include "ReflectionAnalysisModel.h"

#include <QDir>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::unique_ptr<ClassFileOrvano> gather =
        fuzzsections::make({}, QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("gather.orv")));
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("list.PLOVfun"));
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    view.initArrays(gather->numerocanali());
    ReflectionAnalysisModel model(*gather, view, 1);
    // A list that cannot run must leave this step where it was.
    model.applyIagc(100);
    fuzzsupport::answerNextFile(path);
    if (!model.openFunctionsList())
        return 0;
    fuzzsupport::observe("picks", static_cast<double>(model.nmoCollection().size()));
    if (!model.nmoCollection().empty())
        fuzzsupport::observe("last pick", model.nmoCollection().back().toString());
    model.appliedFunctions();
    model.isChangedFunctionsListFile();
    model.computeStacking();
    if (!model.nmoCollection().empty())
        model.prepareDepth({});
    if (model.undo() >= 0)
        model.redo();
    return 0;
}
