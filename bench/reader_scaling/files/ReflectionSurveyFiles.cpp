// Reflection survey files of N shots, written by the survey's own writer: the
// shot recordings in the survey's folder, a CMP gather for every tenth of
// them, the gathers to stack and the result.

#include "ReaderFiles.h"
#include "TextFile.h"
#include "classReflection.h"

#include <QDir>

namespace {

ReaderScaling::File make(int shots) {
    const QDir folder(ReaderScaling::madeFolder());
    classReflection survey;
    survey.setName(folder.filePath(QStringLiteral("survey.ref")));
    QString last;
    for (int k = 1; k <= shots; ++k) {
        last = QStringLiteral("shot_%1.orv").arg(k, 5, 10, QLatin1Char('0'));
        survey.addFileToUse(folder.filePath(last));
    }
    QStringList gathers;
    for (int k = 1; k <= std::max(1, shots / 10); ++k)
        gathers << folder.filePath(QStringLiteral("CMPStacking_%1.500.orv").arg(k, 3, 10, QLatin1Char('0')));
    survey.initCollectionOfGatheringCmp(gathers);
    survey.setResultFile(folder.filePath(QStringLiteral("R_CMPSt 20240201.orv")), true);
    return {TextFile::encode(survey.toText()),
            {{QStringLiteral("shots"), ReaderScaling::number(shots)}, {QStringLiteral("last shot"), last}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"reflection_survey", "shots", 500, make, {100000, 300000}};
    return r;
}
