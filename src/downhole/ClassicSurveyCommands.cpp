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
#include <QHash>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace ClassicSurveyCommands {

namespace {

const QString kObject = QStringLiteral("Form - FormDownhole");

// Runs a command's body and then writes the survey's changes, whether the body
// ended or threw: what was done before an error stays. The error that ended the
// body is the one reported, even when the survey cannot be written either.
template <class Body> auto withChangesWritten(ClassicSurvey::Changes &changes, Body &&body) {
    decltype(body()) result{};
    try {
        result = body();
    } catch (...) {
        try {
            changes.write();
        } catch (...) {
        }
        throw;
    }
    changes.write();
    return result;
}

// The moments whose sum names one summing has found taken, for each kind of sum
// (channels, rate, length: the name's other parts): from where a search began
// to the moment it took. Sums are never removed meanwhile, so a later search
// that begins within that span goes on after it, where each search from its own
// moment would step again over every sum made since: many sums are made within
// one second.
using TakenMoments = QHash<QString, std::pair<QDateTime, QDateTime>>;

// The automatic name of a sum, never that of a file already there: sums made
// within one second would otherwise take one name and replace one another.
QString freeSumName(const QString &first, const QString &folder, int language, TakenMoments &taken) {
    ClassFileOrvano r;
    r.setNome(first);
    if (first.isEmpty() || !r.LeggiHeader())
        return QString(); // the stacking says why
    const double length = r.sps() != 0 ? static_cast<double>(r.NumeroCampioni()) / r.sps() : 0.0;
    const QString kind =
        QStringLiteral("%1 %2 %3").arg(r.numerocanali()).arg(r.sps()).arg(length, 0, 'g', 17);
    const QDateTime now = Clock::now();
    QDateTime from = now, moment = now;
    const auto span = taken.constFind(kind);
    if (span != taken.constEnd() && span->first <= now && now <= span->second) {
        from = span->first;
        moment = span->second.addSecs(1);
    }
    for (;; moment = moment.addSecs(1)) {
        const QString name =
            ModuleFileOrvano::getFileNameToSave(r.numerocanali(), QStringLiteral("StckSm"), r.sps(), length,
                                                folder, false, static_cast<int16_t>(language), moment);
        if (!QFileInfo::exists(name)) {
            taken.insert(kind, {from, moment});
            return name;
        }
    }
}

// The recording of the survey's first record, which every recording of the
// survey must match as areCompatibleToDownholeSettings tells, read once where
// that reads the survey and the recording again at every call. While the survey
// has no record every recording matches, and the survey is looked at again at
// the next recording (one may have been added since).
class FirstRecording {
public:
    explicit FirstRecording(const QString &surveyFile) : m_surveyFile(surveyFile) {}

    // The survey had a record at the last recording held against it.
    bool found() const { return m_first.has_value(); }

    bool matches(const ClassFileOrvano &recording) {
        if (!m_first) {
            const std::vector<ShotRecord> records = ClassicSurvey::readRecords(m_surveyFile);
            if (records.empty())
                return true;
            m_first.emplace();
            const QString path = ClassicSurvey::recordingPath(m_surveyFile, records.front().file);
            m_first->setNome(path);
            m_readable = !path.isEmpty() && m_first->LeggiHeader();
        }
        return m_readable && m_first->sps() == recording.sps() &&
               m_first->NumeroCampioni() == recording.NumeroCampioni() &&
               m_first->numerocanali() == recording.numerocanali();
    }

private:
    QString m_surveyFile;
    std::optional<ClassFileOrvano> m_first;
    bool m_readable = false;
};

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
    // The shots of every enabled depth, gathered in one pass; depths compare as
    // numbers (no reading gives NaN, and 0 and -0 are one depth).
    struct Shots {
        bool p = false, d = false, s = false;
    };
    const auto depthOf = [](const ShotRecord &r) {
        const double depth = Vb::val(r.depth);
        return depth == 0.0 ? 0.0 : depth;
    };
    std::unordered_map<double, Shots> shots;
    for (const ShotRecord &o : records)
        if (o.isEnabled()) {
            Shots &at = shots[depthOf(o)];
            at.p = at.p || o.shot == QLatin1String("P");
            at.d = at.d || o.shot == QLatin1String("D");
            at.s = at.s || o.shot == QLatin1String("S");
        }
    for (const ShotRecord &r : records) {
        if (!r.isEnabled())
            continue;
        rememberedDepth = r.depth;
        const Shots &at = shots[depthOf(r)];
        QString missing;
        if (!at.p)
            missing = ModuleStrings::getString3("Shot P missing for depth ",
                                                "Battuta P mancante per la profondità ", language);
        else if (!at.d)
            missing = ModuleStrings::getString3("Shot S-RIGHT missing for depth ",
                                                "Battuta DESTRA mancante per la profondità ", language);
        else if (!at.s)
            missing = ModuleStrings::getString3("Shot S-LEFT missing for depth ",
                                                "Battuta SINISTRA mancante per la profondità ", language);
        if (!missing.isEmpty()) {
            Dialogs::msgBox(missing + r.depth.trimmed(), Dialogs::vbCritical,
                            ModuleStrings::getString3("Check DownHole", "Controllo DownHole", language));
            return false;
        }
    }
    FirstRecording first(surveyFile);
    bool unreadable = false, incompatible = false;
    for (const ShotRecord &r : records) {
        const QString path = ClassicSurvey::recordingPath(surveyFile, r.file);
        ClassFileOrvano recording;
        recording.setNome(path);
        if (path.isEmpty() || !recording.LeggiHeader()) {
            unreadable = true;
            continue;
        }
        if (!first.matches(recording))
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
    const QString folder = ClassicSurvey::surveyFolder(surveyFile);
    FirstRecording first(surveyFile);
    // The records go into the survey together, at the end; only while it has no
    // record yet is each written at once, for the next recording to be held
    // against the first.
    ClassicSurvey::Changes changes(surveyFile);
    return withChangesWritten(changes, [&] {
        int added = 0;
        for (const QString &path : paths) {
            if (path.isEmpty())
                continue;
            ClassFileOrvano recording;
            recording.setNome(path);
            if (!recording.LeggiHeader() || !first.matches(recording)) {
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
            changes.appendRecord(ClassicSurvey::addedRecordLines(ModuleOrva::EstraiNomefile(copied)));
            if (!first.found())
                changes.write();
            ++added;
        }
        return added;
    });
}

bool sumRepeatedShots(const QString &surveyFile, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("sumRepeatedShots"));
    std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    const QString folder = ClassicSurvey::surveyFolder(surveyFile);
    const ClassString usa;
    // The enabled records of each shot and depth (to 0.1 m), in file order,
    // gathered in one pass.
    std::vector<bool> enabled;
    QHash<std::pair<QString, QString>, std::vector<size_t>> sameShot;
    std::vector<std::pair<QString, QString>> keys(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        enabled.push_back(records[i].isEnabled());
        if (!enabled[i])
            continue;
        keys[i] = {records[i].shot, usa.getFormatInUsa(Vb::val(records[i].depth), QStringLiteral("0.0"))};
        sameShot[keys[i]].push_back(i);
    }
    // The survey is written once, after the last group, or when a stacking ends
    // the summing: the sums made by then stay in it.
    ClassicSurvey::Changes changes(surveyFile);
    TakenMoments taken;
    return withChangesWritten(changes, [&] {
        for (size_t i = 0; i < records.size(); ++i) {
            // A record still enabled here is the first of its group: a group of
            // two or more was disabled whole by its first record.
            if (!enabled[i])
                continue;
            const std::vector<size_t> &group = sameShot[keys[i]];
            if (group.size() < 2)
                continue;
            QStringList names;
            for (size_t k : group)
                names << ClassicSurvey::recordingPath(surveyFile, records[k].file);
            const QString sum =
                ModuleOrva::Stacking(names.join(QStringLiteral("\r\n")), folder, false,
                                     freeSumName(names.front(), folder, language, taken), language);
            if (sum.isEmpty())
                return false;
            for (size_t k : group) {
                enabled[k] = false;
                changes.disableAll(records[k].keyLine());
            }
            changes.appendRecord(ClassicSurvey::summedRecordLines(records[i].shot, records[i].depth,
                                                                  ModuleOrva::EstraiNomefile(sum)));
        }
        return true;
    });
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
