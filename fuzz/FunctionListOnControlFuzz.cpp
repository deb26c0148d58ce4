// A functions list (".PLOVfun") opened in the processing window built on
// seismogram panels. The list is read and replayed by the model the window
// shares with the other form (fuzz target function_list_reflection drives that
// alone, fast); here the window's "Open" runs it, and the panels then draw
// what the list left: the processed and stacked sections, the mute points, the
// NMO picks with their hyperbolas and the velocity spectrum, the history grid.
// One window, shown over a small gather, serves every input, as it serves a
// user opening list after list (showing it takes most of an input's time):
// "New" empties it and a step is applied before each list.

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

namespace {

struct Window {
    std::unique_ptr<ClassFileOrvano> gather =
        fuzzsections::make({}, QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("gather.orv")));
    ClassOrvanoGraphic view;
    FormGraphicDoubleOrvano2 form;

    Window() {
        view.initializeGlobalParameters(true, true, true, false, 0);
        form.initialize(gather.get(), &view, 1, nullptr);
        form.show();
        QApplication::processEvents();
    }
    void trigger(const char *name) {
        form.findChild<QAction *>(QLatin1String(name))->trigger();
        QApplication::processEvents();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Kept for the life of the process, as the harness keeps the application.
    static Window *const window = new Window;
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("list.PLOVfun"));
    window->trigger("mnuNewFunctionsList");
    // A list that cannot run must leave this step where it was.
    window->form.model()->applyIagc(100);
    QApplication::processEvents();
    fuzzsupport::answerNextFile(path);
    window->trigger("mnuOpenFunctionsList");
    const ReflectionAnalysisModel &model = *window->form.model();
    fuzzsupport::observe("picks", static_cast<double>(model.nmoCollection().size()));
    if (!model.nmoCollection().empty())
        fuzzsupport::observe("last pick", model.nmoCollection().back().toString());
    return 0;
}
