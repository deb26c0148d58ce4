// Wizard downhole surveys of N entries written by the wizard's own writer: a P
// and two S shots at each depth, every half metre, with the horizontal channel
// chosen for the S shots.

#include "ClassConfiguration.h"
#include "DownholeSurvey.h"
#include "ModuleDownhole.h"
#include "ReaderFiles.h"

#include <QDir>

namespace {

// Builds the file with the wizard's own writer, so the answer is taken from the survey's last
// entry before saving. An empty File makes the benchmark stop because no file could be written.
ReaderScaling::File make(int entries) {
    DownholeSurvey survey;
    survey.configuration = std::make_shared<ClassConfiguration>();
    survey.configuration->setSps(2000);
    survey.configuration->setSamplingLen(0.5);
    survey.workFolder = ReaderScaling::madeFolder() + QLatin1Char('/');
    survey.fileName = QStringLiteral("made.cdh");
    survey.step = 0.5;
    // Three entries share each depth, so the deepest is 0.5 m times the last entry's depth index.
    // For 500 entries that is 499 / 3 = 166, which gives 83 m.
    survey.maximumDepth = 0.5 * ((entries - 1) / 3);
    survey.orderDownTop = true;
    survey.fileNameV = QStringLiteral("V.orv");
    survey.fileNameH = QStringLiteral("H.orv");
    for (int k = 0; k < entries; ++k) {
        auto e = std::make_shared<ClassFileDownhole>();
        // Depths fall from the deepest to 0 as k grows, matching orderDownTop. Entry 499 lands at
        // 83 - 0.5 * 166 = 0.
        e->depth = survey.maximumDepth - 0.5 * (k / 3);
        e->shotType = static_cast<int16_t>(k % 3);
        e->fileName = QStringLiteral("shot%1.orv").arg(k + 1, 5, 10, QLatin1Char('0'));
        // The horizontal channel alternates between 2 and 3 with k, and is set only on entries
        // that isShear accepts.
        if (e->isShear())
            e->setHorizontalChannel(static_cast<int16_t>(2 + k % 2));
        survey.listFiles.push_back(e);
    }
    const ClassFileDownhole &last = *survey.listFiles.back();
    // The depth gets 17 significant digits, as number() writes the doubles the target observes.
    const QString answer = QStringLiteral("%1 %2 %3 %4")
                               .arg(last.depth, 0, 'g', 17)
                               .arg(last.shotType)
                               .arg(last.fileName)
                               .arg(last.horizontalChannel());
    if (!ModuleDownhole::saveDownholeList(survey, survey.fullFileName()))
        return {};
    return {ReaderScaling::takeMadeFile(survey.fullFileName()),
            {{QStringLiteral("entries"), ReaderScaling::number(entries)},
             {QStringLiteral("last entry"), answer}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"downhole_wizard_survey", "entries", 500, make, {100000, 300000}};
    return r;
}
