#include "ClassicSurveyCommands.h"

#include "ClassFileOrvano.h"
#include "ClassString.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleOrvaStacking.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QFileInfo>
#include <cmath>

namespace ClassicSurveyCommands {

namespace {

const QString kObject = QStringLiteral("Form - FormDownhole");

// The automatic name of a sum, never that of a file already there: sums made
// within one second would otherwise take one name and replace one another.
QString freeSumName(const QString &first, const QString &folder, int language) {
    ClassFileOrvano r;
    r.setNome(first);
    if (first.isEmpty() || !r.LeggiHeader())
        return QString(); // the stacking says why
    const double length = r.sps() != 0 ? static_cast<double>(r.NumeroCampioni()) / r.sps() : 0.0;
    for (QDateTime moment = Clock::now();; moment = moment.addSecs(1)) {
        const QString name =
            ModuleFileOrvano::getFileNameToSave(r.numerocanali(), QStringLiteral("StckSm"), r.sps(), length,
                                                folder, false, static_cast<int16_t>(language), moment);
        if (!QFileInfo::exists(name))
            return name;
    }
}

} // namespace

int channelOf(const QString &value) {
    const double v = Vb::val(value);
    if (!(std::abs(v) < 1e6))
        return 0;
    return static_cast<int>(std::nearbyint(v));
}

bool Check(const QString &surveyFile, int language, QString &rememberedDepth) {
    ModuleError::Trace trace(kObject, QStringLiteral("Check"));
    if (!QFileInfo::exists(surveyFile))
        return false;
    const std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    // A survey file without records is a survey not begun.
    if (records.empty())
        return false;
    const QString notPossible = ModuleStrings::getString3(
        "DownHole processing not possible.", "L'elaborazione DownHole non è possibile", language);
    for (const ShotRecord &r : records)
        if (r.isEnabled() &&
            (r.depth == ClassicSurvey::kUnknownDepth || r.shot == ClassicSurvey::kUnknownShot)) {
            Dialogs::msgBox(ModuleStrings::getString3("Some files have indefinited parameter.",
                                                      "Alcuni eventi hanno i parametri indefiniti.",
                                                      language),
                            Dialogs::vbCritical, notPossible);
            return false;
        }
    for (const ShotRecord &r : records) {
        if (!r.isEnabled())
            continue;
        rememberedDepth = r.depth;
        const double depth = Vb::val(r.depth);
        bool p = false, d = false, s = false;
        for (const ShotRecord &o : records)
            if (o.isEnabled() && Vb::val(o.depth) == depth) {
                p = p || o.shot == QLatin1String("P");
                d = d || o.shot == QLatin1String("D");
                s = s || o.shot == QLatin1String("S");
            }
        QString missing;
        if (!p)
            missing = ModuleStrings::getString3("Shot P missing for depth ",
                                                "Battuta P mancante per la profondità ", language);
        else if (!d)
            missing = ModuleStrings::getString3("Shot S-RIGHT missing for depth ",
                                                "Battuta DESTRA mancante per la profondità ", language);
        else if (!s)
            missing = ModuleStrings::getString3("Shot S-LEFT missing for depth ",
                                                "Battuta SINISTRA mancante per la profondità ", language);
        if (!missing.isEmpty()) {
            Dialogs::msgBox(missing + r.depth.trimmed(), Dialogs::vbCritical,
                            ModuleStrings::getString3("Check DownHole", "Controllo DownHole", language));
            return false;
        }
    }
    bool unreadable = false, incompatible = false;
    for (const ShotRecord &r : records) {
        const QString path = ClassicSurvey::recordingPath(surveyFile, r.file);
        ClassFileOrvano recording;
        recording.setNome(path);
        if (path.isEmpty() || !recording.LeggiHeader()) {
            unreadable = true;
            continue;
        }
        if (!ModuleDownhole::areCompatibleToDownholeSettings(recording.sps(), recording.NumeroCampioni(),
                                                             recording.numerocanali(), surveyFile))
            incompatible = true;
    }
    if (unreadable) {
        Dialogs::msgBox(ModuleStrings::getString3("Error on reading of a or more file/s.",
                                                  "Errore di lettura in uno o più file.", language),
                        Dialogs::vbCritical, notPossible);
        return false;
    }
    if (incompatible) {
        ModuleDownhole::showMessageNoCompatibility(language);
        return false;
    }
    return true;
}

int addRecordings(const QString &surveyFile, const QStringList &paths, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("CommandAggiungi_Click"));
    int added = 0;
    const QString folder = ClassicSurvey::surveyFolder(surveyFile);
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        ClassFileOrvano recording;
        recording.setNome(path);
        if (!recording.LeggiHeader() ||
            !ModuleDownhole::areCompatibleToDownholeSettings(recording.sps(), recording.NumeroCampioni(),
                                                             recording.numerocanali(), surveyFile)) {
            ModuleDownhole::showMessageNoCompatibility(language);
            continue;
        }
        bool clash = false;
        const QString copied = ModuleOrva::copyFileWithoutReplacing(path, folder, clash);
        if (clash) {
            const QString name = ModuleOrva::EstraiNomefile(path);
            Dialogs::msgBox(
                language == 1
                    ? QStringLiteral("Il file %1 esiste già nella cartella %2 con un altro contenuto: "
                                     "non viene sostituito.")
                          .arg(name, folder)
                    : QStringLiteral("The file %1 already exists in the folder %2 with another "
                                     "content: it is not replaced.")
                          .arg(name, folder),
                Dialogs::vbCritical, ModuleStrings::getString3("Copy file", "Copia file", language));
            continue;
        }
        if (copied.isEmpty())
            continue;
        ClassicSurvey::appendRecord(surveyFile,
                                    ClassicSurvey::addedRecordLines(ModuleOrva::EstraiNomefile(copied)));
        ++added;
    }
    return added;
}

bool sumRepeatedShots(const QString &surveyFile, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("sumRepeatedShots"));
    std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    const QString folder = ClassicSurvey::surveyFolder(surveyFile);
    const ClassString usa;
    const auto depthKey = [&usa](const ShotRecord &r) {
        return usa.getFormatInUsa(Vb::val(r.depth), QStringLiteral("0.0"));
    };
    std::vector<bool> enabled;
    for (const ShotRecord &r : records)
        enabled.push_back(r.isEnabled());
    for (size_t i = 0; i < records.size(); ++i) {
        if (!enabled[i])
            continue;
        std::vector<size_t> group{i};
        for (size_t j = i + 1; j < records.size(); ++j)
            if (enabled[j] && records[j].shot == records[i].shot &&
                depthKey(records[j]) == depthKey(records[i]))
                group.push_back(j);
        if (group.size() < 2)
            continue;
        QStringList names;
        for (size_t k : group)
            names << ClassicSurvey::recordingPath(surveyFile, records[k].file);
        const QString sum = ModuleOrva::Stacking(names.join(QStringLiteral("\r\n")), folder, false,
                                                 freeSumName(names.front(), folder, language), language);
        if (sum.isEmpty())
            return false;
        for (size_t k : group) {
            enabled[k] = false;
            ClassicSurvey::disableAll(surveyFile, records[k].keyLine());
        }
        ClassicSurvey::appendRecord(surveyFile,
                                    ClassicSurvey::summedRecordLines(records[i].shot, records[i].depth,
                                                                     ModuleOrva::EstraiNomefile(sum)));
    }
    return true;
}

std::vector<ProcessingItem> itemsOf(const std::vector<ShotRecord> &records, const QString &shot,
                                    const QString &surveyFile) {
    std::vector<ProcessingItem> items;
    for (const ShotRecord &r : records)
        if (r.isEnabled() && r.shot == shot)
            items.push_back({r.depth, shot == QLatin1String("P") ? 1 : channelOf(r.channel),
                             ClassicSurvey::recordingPath(surveyFile, r.file)});
    return items;
}

} // namespace ClassicSurveyCommands
