// A functions list (".PLOVfun") opened in the processing window built on
// seismogram panels. The list is read and replayed by the model the window
// shares with the other form (fuzz target function_list_reflection drives that
// alone, fast); here the window's "Open" runs it, and the panels then draw
// what the list left: the processed and stacked sections, the mute points, the
// NMO picks with their hyperbolas and the velocity spectrum, the history grid.
// Each input gets a window of its own, shown over a small gather with a step
// already applied.

#include "AnalysisSections.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FormGraphicDoubleOrvano2.h"
#include "FuzzHarness.h"
#include "ReflectionAnalysisModel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::unique_ptr<ClassFileOrvano> gather =
        fuzzsections::make({}, QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("gather.orv")));
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("list.PLOVfun"));
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    FormGraphicDoubleOrvano2 form;
    form.initialize(gather.get(), &view, 1, nullptr);
    form.show();
    QApplication::processEvents();
    // A list that cannot run must leave this step where it was.
    form.model()->applyIagc(100);
    QApplication::processEvents();
    fuzzsupport::answerNextFile(path);
    form.findChild<QAction *>(QStringLiteral("mnuOpenFunctionsList"))->trigger();
    QApplication::processEvents();
    // Closed without the question whether to save the list.
    form.model()->newFunctionsList();
    form.close();
    return 0;
}
