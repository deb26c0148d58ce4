// The classic downhole survey file (".cdh") as its window opens it: told apart
// from a wizard survey, its recordings looked for in its folder (and the file
// rewritten when a record names another folder), its records listed in both
// languages, then what the record commands read from it: the survey check, one
// record's text for the editor, the processing items of each shot type, and the
// commands that change a record.

#include "ClassicSurvey.h"
#include "ClassicSurveyCommands.h"
#include "FuzzHarness.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("survey.cdh"));
    // A wizard survey never reaches the classic window.
    if (ModuleDownhole::checkVersionDownholeFile(path))
        return 0;
    // Every step as the window guards it: a failure shows the run-time error box,
    // which ends the run as a finding.
    ModuleError::Trace t(QStringLiteral("Fuzz - classic downhole survey"), QStringLiteral("open"));
    for (int language : {0, 1}) {
        t.step(1, [&] { ModuleDownhole::checkFiles(path, language); });
        t.step(2, [&] {
            std::vector<ShotRecord> records = ClassicSurvey::readRecords(path);
            fuzzsupport::observe("records", static_cast<double>(records.size()));
            if (!records.empty())
                fuzzsupport::observe("last record", ClassicSurvey::listItem(records.back(), 0));
            for (const ShotRecord &r : records) {
                ClassicSurvey::listItem(r, language);
                ClassicSurvey::recordText(path, r.keyLine());
            }
            for (const char *shot : {"P", "D", "S"}) {
                std::vector<ProcessingItem> items =
                    ClassicSurveyCommands::itemsOf(records, QString::fromLatin1(shot), path);
                ClassicSurvey::sortItems(items);
            }
        });
        t.step(3, [&] {
            QString remembered;
            ClassicSurveyCommands::Check(path, language, remembered);
        });
    }
    // The record commands on the first record, each reading the file again:
    // "Modify", the disabling of a summed recording's records, "Remove".
    t.step(4, [&] {
        const std::vector<ShotRecord> records = ClassicSurvey::readRecords(path);
        if (records.empty())
            return;
        const QString key = records.front().keyLine();
        ClassicSurvey::setField(path, key, QStringLiteral("Battuta"), QStringLiteral("D"));
        ClassicSurvey::disableAll(path, key);
        ClassicSurvey::removeRecord(path, key);
        ClassicSurvey::readRecords(path);
    });
    return 0;
}
