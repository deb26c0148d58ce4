// Writes a small wizard survey into the folder given (three depths shot
// bottom-up, so the list is out of depth order; P, left and right S at each,
// four channels of 64 pseudo-random samples, channel 3 switched off, every
// header value set and each shot's its own, a horizontal channel per S shot),
// runs the processing twice (invert and sum, then overlap) and prints what
// numpy must find, tab separated: "entry", depth, shot type, channel, source;
// then "result", kind, file.
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "DownholeProcessing.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <random>

namespace {

// Every box is answered OK; the tool prints what it saw.
class Silent : public Dialogs::DialogService {
public:
    int message(const QString &text, int, const QString &) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return Dialogs::vbOK;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const Dialogs::FileDialogRequest &) override { return {}; }
    QStringList openFiles(const Dialogs::FileDialogRequest &) override { return {}; }
    QString saveFile(const Dialogs::FileDialogRequest &) override { return {}; }
    QString folder(const Dialogs::FileDialogRequest &) override { return {}; }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Silent silent;
    Dialogs::setService(&silent);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    std::mt19937 random(20241214);
    std::uniform_int_distribution<int32_t> value(-1000000, 1000000);
    DownholeSurvey s;
    s.configuration = std::make_shared<ClassConfiguration>();
    s.workFolder = folder;
    s.fileName = QStringLiteral("survey.cdh");
    s.maximumDepth = 1;
    s.step = 0.5;
    s.orderDownTop = true;
    s.fileNameV = QStringLiteral("V.orv");
    s.fileNameH = QStringLiteral("H_sum.orv");
    s.elaborationInvertAndSum = true;
    const int16_t channelOf[3][3] = {{1, 2, 3}, {1, 4, 2}, {1, 3, 3}};
    int d = 0;
    for (const double depth : ModuleDownhole::depthSequence(s.maximumDepth, s.step, true)) {
        for (int16_t t = 0; t < 3; ++t) {
            const QString name = QStringLiteral("shot_%1_%2.orv").arg(d).arg(t);
            // Every header value a shot can hold, each shot's its own, so that
            // numpy sees which of them a result keeps; channel 3 is switched off.
            const QString tag = QStringLiteral("%1_%2").arg(d).arg(t);
            ClassFileOrvano r;
            r.setTypeAsAcquisition();
            r.setData(QStringLiteral("%1/12/2026").arg(10 + 3 * d + t));
            r.setOra(QStringLiteral("10:%1:%2").arg(10 + d).arg(20 + t));
            r.setSps(4000);
            r.setLabel(QStringLiteral("label ") + tag);
            r.setNote(QStringLiteral("note ") + tag + QStringLiteral("\r\nsecond line"));
            r.setMode24Bit(true);
            r.setPretrigger(QStringLiteral("0.0%1").arg(t + 1));
            r.setShotX(QStringLiteral("1.%1%2").arg(d).arg(t));
            r.setShotY(QStringLiteral("2.%1%2").arg(d).arg(t));
            r.setShotZ(QStringLiteral("-0.%1").arg(d));
            r.initialize(4, 64);
            r.inizializzaCampioni();
            for (int16_t c = 1; c <= 4; ++c) {
                r.setAbilitato(c, c != 3);
                r.setGuadagno(c, QString::number(12 * c + t));
                r.setDescrizione(c, QStringLiteral("geophone ") + tag);
                r.setPeak(c, QString::number(5 + c));
                r.setInvertito(c, QStringLiteral("Si"));
                r.setOffset(c, QStringLiteral("%1.5").arg(c));
                r.setRitardo(c, QStringLiteral("0.%1").arg(c));
                r.setIntervallo(c, QStringLiteral("%1").arg(c * 2));
                r.setCoordinataX(c, QStringLiteral("0.%1").arg(c));
                r.setCoordinataY(c, QStringLiteral("1.%1").arg(c));
                r.setCoordinataZ(c, ModuleDownhole::depthText(-depth));
                std::vector<int32_t> v(64);
                for (int32_t &x : v)
                    x = value(random);
                r.setChannelSamples(c, v);
            }
            r.setNome(folder + name);
            if (!r.crea() || !r.Scrivi())
                return 3;
            auto e = std::make_shared<ClassFileDownhole>();
            e->depth = depth;
            e->shotType = t;
            e->fileName = name;
            e->setHorizontalChannel(t == 0 ? -1 : channelOf[d][t]);
            s.listFiles.push_back(e);
            std::printf("entry\t%s\t%d\t%d\t%s\n", qPrintable(ModuleDownhole::depthText(depth)), t,
                        t == 0 ? 1 : channelOf[d][t], qPrintable(folder + name));
        }
        ++d;
    }
    if (!ModuleDownhole::saveDownholeList(s, s.fullFileName()))
        return 4;
    if (!DownholeProcessing::createFiles(s, 0).done)
        return 5;
    std::printf("result\tV\t%s\n", qPrintable(folder + s.fileNameV));
    std::printf("result\tL\t%s\n", qPrintable(folder + DownholeProcessing::kLeftName));
    std::printf("result\tR\t%s\n", qPrintable(folder + DownholeProcessing::kRightName));
    std::printf("result\tSUM\t%s\n", qPrintable(folder + s.fileNameH));
    s.elaborationInvertAndSum = false;
    s.fileNameH = QStringLiteral("H_overlap.orv");
    if (!DownholeProcessing::createFiles(s, 0).done)
        return 6;
    std::printf("result\tOV\t%s\n", qPrintable(folder + s.fileNameH));
    DownholeSurvey back;
    ModuleDownhole::loadDownholeList(s.fullFileName(), back);
    std::printf("done\t%d\n", back.elaborationDone ? 1 : 0);
    return 0;
}
