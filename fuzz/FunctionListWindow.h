#pragma once
// A reflection processing window over a small gather, kept for the life of the
// process (as the harness keeps the application), that opens a functions list
// (".PLOVfun") after another as a user does: "New" empties it, a step is
// applied before each list (a list that cannot run must leave it where it
// was), then "Open" runs the list and the window draws what it left. What the
// list set is observed: the NMO picks, their count and the last.

#include "AnalysisSections.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FuzzHarness.h"
#include "ReflectionAnalysisModel.h"

#include <QAction>
#include <QApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <memory>

template <class Form> class FunctionListWindow {
public:
    // initialize(form, gather, view) shows the gather in the form as its caller does.
    template <class Initialize> explicit FunctionListWindow(Initialize initialize) {
        view.initializeGlobalParameters(true, true, true, false, 0);
        initialize(form, gather.get(), &view);
        form.show();
        QApplication::processEvents();
    }

    void open(const uint8_t *data, size_t size) {
        fuzzsupport::clearScratch();
        const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("list.PLOVfun"));
        trigger("mnuNewFunctionsList");
        form.model()->applyIagc(100);
        QApplication::processEvents();
        fuzzsupport::answerNextFile(path);
        trigger("mnuOpenFunctionsList");
        const ReflectionAnalysisModel &model = *form.model();
        fuzzsupport::observe("picks", static_cast<double>(model.nmoCollection().size()));
        if (!model.nmoCollection().empty())
            fuzzsupport::observe("last pick", model.nmoCollection().back().toString());
    }

private:
    void trigger(const char *name) {
        form.template findChild<QAction *>(QLatin1String(name))->trigger();
        QApplication::processEvents();
    }

    std::unique_ptr<ClassFileOrvano> gather =
        fuzzsections::make({}, QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("gather.orv")));
    ClassOrvanoGraphic view;
    Form form;
};
