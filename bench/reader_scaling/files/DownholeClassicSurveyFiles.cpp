// Classic downhole surveys of N shot records, as the recording step appends
// them: a P, a D and an S shot at each depth, every tenth of a metre.

#include "ClassicSurvey.h"
#include "ReaderFiles.h"

namespace {

ReaderScaling::File make(int records) {
    static const char *const kShots[] = {"P", "D", "S"};
    QStringList lines;
    ShotRecord last;
    for (int k = 0; k < records; ++k) {
        last.depth = ClassicSurvey::depthText(k / 3);
        last.shot = QLatin1String(kShots[k % 3]);
        last.file = QStringLiteral("shot%1.orv").arg(k + 1, 5, 10, QLatin1Char('0'));
        last.enabled = QStringLiteral("Si");
        last.channel = QStringLiteral("0");
        lines << QStringLiteral("[INIZIO]")
              << ClassicSurvey::shotRecordLines(last.depth, last.shot, last.file) << QStringLiteral("[FINE]");
    }
    return {ReaderScaling::crLfLines(lines),
            {{QStringLiteral("records"), ReaderScaling::number(records)},
             {QStringLiteral("last record"), ClassicSurvey::listItem(last, 0)}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"downhole_classic_survey", "records", 500, make, {100000, 300000}};
    return r;
}
