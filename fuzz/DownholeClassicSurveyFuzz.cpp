// The classic downhole survey file (".cdh") as its window opens it: told apart
// from a wizard survey, its recordings looked for in its folder (and the file
// rewritten when a record names another folder), its records listed in both
// languages, then what the record commands read from it: the survey check, the
// records' texts for the editor, the processing items of each shot type, and the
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
            // Read once for the list and every record's text: the editor takes one
            // record's text at a time, each reading the file again.
            const ClassicSurvey::Reading reading(path);
            const std::vector<ShotRecord> &records = reading.records();
            fuzzsupport::observe("records", static_cast<double>(records.size()));
            if (!records.empty())
                fuzzsupport::observe("last record", ClassicSurvey::listItem(records.back(), 0));
            // A record without its "[FINE]" runs on into the records after it, so
            // such texts, one for each record, add up to far more than the file:
            // they are taken until they come to a few times its size, which every
            // record of a sound file stays within.
            const qsizetype textBudget = 4 * static_cast<qsizetype>(size) + 4096;
            qsizetype texts = 0;
            for (const ShotRecord &r : records) {
                ClassicSurvey::listItem(r, language);
                if (texts <= textBudget)
                    texts += reading.recordText(r.keyLine()).size();
            }
            if (!records.empty())
                ClassicSurvey::recordText(path, records.front().keyLine());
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
    // The record commands, each reading the file again: "Modify" and the
    // disabling of a summed recording's records on the first record, the summing
    // on the first and the last, "Remove" of the last and the first record (from
    // the bottom up, as the window removes).
    t.step(4, [&] {
        const std::vector<ShotRecord> records = ClassicSurvey::readRecords(path);
        if (records.empty())
            return;
        const QString key = records.front().keyLine();
        ClassicSurvey::setField(path, key, QStringLiteral("Battuta"), QStringLiteral("D"));
        ClassicSurvey::disableAll(path, key);
        // The summing of repeated shots: their records disabled and the sums
        // appended, the survey written once.
        ClassicSurvey::Changes changes(path);
        for (const ShotRecord *r : {&records.front(), &records.back()}) {
            changes.disableAll(r->keyLine());
            changes.appendRecord(
                ClassicSurvey::summedRecordLines(r->shot, r->depth, QStringLiteral("sum.orv")));
        }
        changes.write();
        ClassicSurvey::removeRecords(path, {records.back().keyLine(), key});
        ClassicSurvey::removeRecord(path, key);
        ClassicSurvey::readRecords(path);
    });
    return 0;
}
