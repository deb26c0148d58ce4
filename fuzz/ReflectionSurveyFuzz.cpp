// A reflection survey file (".ref") as "Open" of the main window's reflection
// menu reads it: the document read, the names it refused told, then the survey
// window's model opened on it with what the window shows first (the listed
// shots, the first gather, the file to stack) and a click on the first shot.
// The shots it names need not exist. Last, the text "Save" would write back.

#include "ClassConfiguration.h"
#include "FuzzHarness.h"
#include "ReflectionSurvey.h"
#include "classReflection.h"

#include <QFileInfo>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("survey.ref"));
    auto survey = std::make_unique<classReflection>();
    if (survey->initWithFile(path) != 0)
        return 0;
    classReflection::showMessageRefusedNames(survey->refusedNames(), 1);
    fuzzsupport::observe("shots", survey->getFileNumber());
    if (survey->getFileNumber() > 0)
        fuzzsupport::observe("last shot", QFileInfo(survey->getFile(survey->getFileNumber())).fileName());
    static const ClassConfiguration configuration;
    ReflectionSurvey model;
    model.initialize(fuzzsupport::scratchFolder(), configuration, 1, false, nullptr, nullptr,
                     std::move(survey));
    model.surveyFolder();
    model.listedFiles();
    model.firstGatherName();
    model.getFileNameOfCmpStacking();
    model.selectFile(0);
    model.survey().toText();
    return 0;
}
