// Writes the shot recordings of a small downhole survey into the folder given
// (three depths out of order, a P, an S-right and an S-left shot at each, the
// depth 05.0 shot three times of each kind, four channels of 64 pseudo-random
// samples, channel 4 switched off everywhere) and its survey file, sums the
// repeated shots as the survey's processing does, builds the P, S-right and
// S-left recordings and both combinations, and prints what numpy must find: a
// line per repeated group ("REPEAT", shot, depth, its sources), then one line
// per result, tab separated: kind, result file, then the items as built
// ("depth|channel|source").
#include "ClassFileOrvano.h"
#include "ClassicSurvey.h"
#include "ClassicSurveyCommands.h"
#include "DownholeResults.h"
#include "ModuleError.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <random>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int32_t> value(-1000000, 1000000);
    const QStringList depths{"10.0", "02.0", "05.0"};
    const QStringList shots{"P", "D", "S"};
    const int channelOf[] = {1, 3, 2};
    const QString survey = folder.filePath(QStringLiteral("survey.cdh"));
    for (const QString &depth : depths)
        for (int s = 0; s < 3; ++s) {
            const int repeats = depth == QLatin1String("05.0") ? 3 : 1;
            QStringList group;
            for (int k = 0; k < repeats; ++k) {
                ClassFileOrvano r;
                r.setTypeAsAcquisition();
                r.setData(QStringLiteral("01/02/2024"));
                r.setOra(QStringLiteral("10:00:00"));
                r.setSps(2000);
                r.initialize(4, 64);
                for (int16_t c = 1; c <= 4; ++c) {
                    r.setAbilitato(c, c != 4);
                    r.setCoordinataZ(c, QStringLiteral("-") + depth);
                    std::vector<int32_t> v(64);
                    for (int32_t &x : v)
                        x = value(random);
                    r.setChannelSamples(c, v);
                }
                const QString file = QStringLiteral("shot %1 %2 %3.orv").arg(depth, shots[s]).arg(k);
                const QString name = folder.filePath(file);
                r.setNome(name);
                if (!r.crea() || !r.Scrivi())
                    return 1;
                ClassicSurvey::appendRecord(survey, ClassicSurvey::shotRecordLines(depth, shots[s], file));
                if (s > 0)
                    ClassicSurvey::setField(survey, QStringLiteral("File=") + file, QStringLiteral("Canale"),
                                            QString::number(channelOf[s]));
                group << name;
            }
            if (repeats > 1)
                std::printf("REPEAT\t%s\t%s\t%s\n", qPrintable(shots[s]), qPrintable(depth),
                            qPrintable(group.join(QLatin1Char('\t'))));
        }
    if (!ClassicSurveyCommands::sumRepeatedShots(survey, 0))
        return 3;
    // A sum's record starts without a horizontal channel: chosen as for its shots.
    for (const ShotRecord &r : ClassicSurvey::readRecords(survey))
        if (r.isEnabled() && r.shot != QLatin1String("P") && r.channel == QLatin1String("0"))
            ClassicSurvey::setField(survey, r.keyLine(), QStringLiteral("Canale"),
                                    QString::number(channelOf[shots.indexOf(r.shot)]));
    const std::vector<ShotRecord> records = ClassicSurvey::readRecords(survey);
    std::vector<ProcessingItem> items[3];
    for (int s = 0; s < 3; ++s)
        items[s] = ClassicSurveyCommands::itemsOf(records, shots[s], survey);
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5));
    const QString base = folder.filePath(QStringLiteral("survey.orv"));
    const QString prefixes[] = {DownholeResults::kPrefixP, DownholeResults::kPrefixRight,
                                DownholeResults::kPrefixLeft};
    const int codes[] = {0, 1, -1};
    QString names[3];
    for (int s = 0; s < 3; ++s) {
        names[s] = DownholeResults::elaborazione_DownHole(items[s], when, prefixes[s], codes[s], base, 0);
        QString line = shots[s] + QLatin1Char('\t') + names[s];
        for (const ProcessingItem &i : items[s])
            line += QStringLiteral("\t%1|%2|%3").arg(i.depthText).arg(i.channel).arg(i.fileName);
        std::printf("%s\n", qPrintable(line));
    }
    const QString el = DownholeResults::ElaborazioneInverteSomma(names[1], names[2], base, when, 0);
    const QString ov = DownholeResults::ElaborazioneSovrappone(names[1], names[2], base, when, 0);
    std::printf("EL\t%s\t%s\t%s\n", qPrintable(el), qPrintable(names[1]), qPrintable(names[2]));
    std::printf("OV\t%s\t%s\t%s\n", qPrintable(ov), qPrintable(names[1]), qPrintable(names[2]));
    return 0;
}
