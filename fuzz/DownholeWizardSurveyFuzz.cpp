// The downhole wizard's survey file as the wizard opens it: read, the step it
// goes on from chosen (with the messages about unread or damaged entries), then
// written back whole as every step that changes the survey does, and read again.
// What is written back must not change on a second reading and writing: a value
// or an entry that moved between the two would be lost on the user's next step.

#include "DownholeWizard.h"
#include "FuzzHarness.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "TextFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray writtenBack(const DownholeSurvey &survey, const QString &path) {
    QString why;
    if (!ModuleDownhole::saveDownholeList(survey, path, &why)) {
        std::fprintf(stderr, "==fuzz== the survey could not be written back: %s\n", qPrintable(why));
        std::abort();
    }
    QByteArray bytes;
    TextFile::readBytes(path, bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("survey.cdh"));
    ModuleError::Trace t(QStringLiteral("Fuzz - downhole wizard survey"), QStringLiteral("open"));
    t.step(1, [&] {
        DownholeSurvey survey;
        QString problem;
        const SurveyLoad load = ModuleDownhole::loadDownholeList(path, survey, &problem);
        fuzzsupport::observe("entries", static_cast<double>(survey.listFiles.size()));
        if (!survey.listFiles.empty()) {
            const ClassFileDownhole &last = *survey.listFiles.back();
            fuzzsupport::observe("last entry", QStringLiteral("%1 %2 %3 %4")
                                                   .arg(last.depth, 0, 'g', 17)
                                                   .arg(last.shotType)
                                                   .arg(last.fileName)
                                                   .arg(last.horizontalChannel()));
        }
        for (int language : {0, 1})
            ModuleDownhole::startStepOf(survey, load, problem, language);
        if (load == SurveyLoad::NotWizard)
            return;
        const QString back = fuzzsupport::scratchFolder() + QStringLiteral("/back.cdh");
        const QByteArray first = writtenBack(survey, back);
        DownholeSurvey again;
        if (ModuleDownhole::loadDownholeList(back, again) == SurveyLoad::NotWizard) {
            std::fprintf(stderr, "==fuzz== the survey written back is no wizard survey\n");
            std::abort();
        }
        const QByteArray second = writtenBack(again, back);
        if (second != first) {
            std::fprintf(stderr,
                         "==fuzz== the survey changed when written back a second time:\n%s\n---\n%s\n",
                         first.constData(), second.constData());
            std::abort();
        }
    });
    return 0;
}
