/*
 * createFiles turns the survey's shot recordings into result recordings. It refuses unusable
 * result names, reads the survey file again and copies its list and folder into the caller's
 * survey. It then builds each result and saves the survey with the outcome. For each shot type,
 * gather reads every recording's header, checks that all share one sampling rate, lists one trace
 * per recording and hands that list to DownholeResults::gatherTraces. asNewRecording then copies
 * what a result keeps, horizontal combines the written left and right results, and write checks
 * the size before creating each file. Every fault is appended as one line to outcome.faults, which
 * the final box shows.
 */
#include "DownholeProcessing.h"

#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "Combinations.h"
#include "DialogService.h"
#include "DownholeResults.h"
#include "DownholeWizard.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleStrings.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QDir>
#include <memory>
#include <optional>

namespace DownholeProcessing {

namespace {

// The object name that ModuleError::Trace records for each traced call in this file.
const QString kObject = QStringLiteral("Form - FrmDownholeWizardElaboration");
const QString kTitle = QStringLiteral("DownHole");

// Paths in messages use the platform's own separators.
QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// A result is a new recording: of its first source it keeps the date, the
// time, the sampling rate, the sample count and the shot position; every trace
// is enabled and keeps its source channel's gain and coordinates (the shot's
// depth); everything else (label, note, mode, descriptions, picks, polarity,
// offsets) is a new recording's.
std::unique_ptr<ClassFileOrvano> asNewRecording(const ClassFileOrvano &gathered) {
    auto made = std::make_unique<ClassFileOrvano>();
    ClassFileOrvano &r = *made;
    r.setData(gathered.Data());
    r.setOra(gathered.ora());
    r.setSps(gathered.sps());
    r.setShotX(gathered.shotX());
    r.setShotY(gathered.shotY());
    r.setShotZ(gathered.shotZ());
    // The source's channel and sample counts size the result before any channel setter runs.
    const int16_t channels = gathered.numerocanali();
    r.initialize(channels, gathered.NumeroCampioni());
    for (int c = 1; c <= channels; ++c) {
        r.setAbilitato(c, true);
        r.setGuadagno(c, gathered.Guadagno(c));
        r.setCoordinataX(c, gathered.CoordinataX(c));
        r.setCoordinataY(c, gathered.CoordinataY(c));
        r.setCoordinataZ(c, gathered.CoordinataZ(c));
        // The samples are copied channel by channel, each trace as it was gathered.
        r.setChannelSamples(c, gathered.channelSamples(c));
    }
    return made;
}

// One trace recording from the entries of one shot type; nullopt after a
// fault, which `faults` names.
std::unique_ptr<ClassFileOrvano> gather(const DownholeList &entries, bool vertical,
                                        const DownholeSurvey &survey, int language, QStringList &faults) {
    std::vector<ProcessingItem> items;
    // Set from the first recording; every later recording must equal it.
    std::optional<int32_t> sps;
    for (const DownholeEntry &e : entries) {
        const QString path = ModuleDownhole::recordingPath(survey, *e);
        ClassFileOrvano header;
        header.setNome(path);
        // The first entry with an empty path or an unreadable header abandons the whole result, so
        // the result gets one fault line, not one per entry.
        if (path.isEmpty() || !header.LeggiHeader()) {
            faults << ModuleStrings::getString3("%1: the recording cannot be read.",
                                                "%1: la registrazione non può essere letta.", language)
                          .arg(ModuleDownhole::recordingShown(survey, *e, language));
            return nullptr;
        }
        if (!sps)
            sps = header.sps();
        else if (header.sps() != *sps) {
            faults << ModuleStrings::getString3(
                          "%1: its sampling rate differs from the first recording's.",
                          "%1: la sua frequenza è diversa da quella della prima registrazione.", language)
                          .arg(shown(path));
            return nullptr;
        }
        // Items follow the order of the entries, which the caller sorts. The vertical result takes
        // channel 1; otherwise each entry's chosen horizontal channel is used.
        items.push_back({ModuleDownhole::depthText(e->depth), vertical ? 1 : e->horizontalChannel(), path});
    }
    ClassFileOrvano gathered;
    DownholeResults::GatherFault fault;
    // Each outcome of gatherTraces becomes one fault line, and `fault` names the file and channel
    // where gathering stopped.
    switch (DownholeResults::gatherTraces(items, gathered, fault)) {
    case DownholeResults::GatherOutcome::gathered:
        return asNewRecording(gathered);
    case DownholeResults::GatherOutcome::tooManyTraces:
        // items.size() is the number of recordings that would each have become one trace.
        faults << ModuleStrings::getString3("A result of %1 recordings is not built: %2.",
                                            "Un risultato di %1 registrazioni non viene creato: %2.",
                                            language)
                      .arg(items.size())
                      .arg(ModuleFileOrvano::tooManyTracesReason(language));
        return nullptr;
    case DownholeResults::GatherOutcome::nothingToGather:
        faults << ModuleStrings::getString3("No recording for this result.",
                                            "Nessuna registrazione per questo risultato.", language);
        return nullptr;
    case DownholeResults::GatherOutcome::channelMissing:
        faults << ModuleStrings::getString3("%1: the recording has no channel %2.",
                                            "%1: la registrazione non ha il canale %2.", language)
                      .arg(shown(fault.fileName))
                      .arg(fault.channel);
        return nullptr;
    case DownholeResults::GatherOutcome::unreadableSource:
        // This one outcome covers several causes: a source that cannot be opened or read, is
        // interleaved, is shorter than its header says, or has a different sample count. The
        // message after the switch therefore lists them all.
        break;
    }
    faults << ModuleStrings::getString3(
                  "%1: the recording cannot be read, is incomplete, is overlapped or its number of samples "
                  "differs "
                  "from the first recording's.",
                  "%1: la registrazione non può essere letta, è incompleta, è sovrapposta o il suo numero di "
                  "campioni è diverso da quello della prima registrazione.",
                  language)
                  .arg(shown(fault.fileName));
    return nullptr;
}

bool write(ClassFileOrvano &result, const QString &path, int language, QStringList &faults) {
    // The size is checked before the file is named or created, so a refused result leaves nothing
    // on disk.
    if (!ModuleFileOrvano::fitsOneRecording(result)) {
        faults << QStringLiteral("%1: %2.").arg(shown(path), ModuleFileOrvano::tooManyTracesReason(language));
        return false;
    }
    result.setNome(path);
    // Scrivi runs only when crea has succeeded.
    if (result.crea() && result.Scrivi())
        return true;
    faults << DownholeResults::faultCannotBeWritten(path, language);
    return false;
}

// Left minus right, or the two interleaved; nullopt when a difference leaves 32 bits.
std::unique_ptr<ClassFileOrvano> horizontal(const ClassFileOrvano &left, const ClassFileOrvano &right,
                                            bool invertAndSum) {
    auto made = std::make_unique<ClassFileOrvano>();
    ClassFileOrvano &h = *made;
    // The left file's header with the right file's date and time, as every
    // combination of two recordings has it; the pretrigger kept only when both
    // state the same value, no channel offset.
    h.setHeader(left.header());
    // Date and time are set after the header copy, so the right file's values replace the left's.
    h.setData(right.Data());
    h.setOra(right.ora());
    // The pretriggers are compared as numbers, not as texts; when they differ, the result states
    // no pretrigger.
    h.setPretrigger(Vb::val(left.pretrigger()) == Vb::val(right.pretrigger()) ? left.pretrigger()
                                                                              : QString());
    // The counts come from the left file; createFiles has already checked that the right file
    // matches them.
    const int16_t channels = left.numerocanali();
    const int32_t samples = left.NumeroCampioni();
    if (invertAndSum) {
        // In both branches the type is set before initialize.
        h.setTypeAsDownholeElaboration();
        h.initialize(channels, samples);
    } else {
        h.setTypeAsOverlapped();
        h.initialize(channels, samples);
    }
    h.inizializzaCampioni();
    for (int c = 1; c <= channels; ++c) {
        // Unlike asNewRecording, which enables every trace, this takes the enabled flags from the
        // left file.
        h.setAbilitato(c, left.abilitato(c));
        h.setGuadagno(c, left.Guadagno(c));
        h.setCoordinataX(c, left.CoordinataX(c));
        h.setCoordinataY(c, left.CoordinataY(c));
        h.setCoordinataZ(c, left.CoordinataZ(c));
        h.setOffset(c, QString());
        const auto a = left.channelSamples(c);
        const auto b = right.channelSamples(c);
        if (invertAndSum) {
            std::vector<int32_t> out(a.size());
            // If one channel's difference leaves 32 bits, the whole horizontal result is dropped.
            if (!ModuleElaborazioniFormeDOnda::subtractTraces(a, b, out))
                return nullptr;
            h.setChannelSamples(c, out);
        } else {
            // Each channel interleaves the left trace with the right one, left first.
            h.setChannelSamples(c, ModuleElaborazioniFormeDOnda::interleaveTraces(a, b, a.size()));
        }
    }
    return made;
}

bool sameName(const QString &a, const QString &b) {
    // Compared without case: on some file systems they are one file.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Outcome createFiles(DownholeSurvey &survey, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("createFiles"));
    Outcome outcome;
    // The outcome stays refused until every check below has passed, so each early return reports
    // that nothing was tried.
    outcome.refused = true;
    // Both names must be accepted result names before anything is read.
    if (!ModuleDownhole::isResultFileName(survey.fileNameV) ||
        !ModuleDownhole::isResultFileName(survey.fileNameH)) {
        ModuleDownhole::showMessageResultNameRequired(language);
        return outcome;
    }
    const QString names[] = {survey.fileNameV, survey.fileNameH, kLeftName, kRightName};
    // The pairs take i as 0 or 1: V with H, and each of V and H with the left and right names. The
    // two fixed names are never compared with each other. A vertical name of downholeleft.orv is
    // refused, since sameName ignores case.
    for (int i = 0; i < 2; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (sameName(names[i], names[j])) {
                Dialogs::msgBox(
                    ModuleStrings::getString3(
                        "The vertical and the horizontal results need two names of their own, other "
                        "than %1 and %2.",
                        "I risultati verticale e orizzontale richiedono due nomi propri, diversi da "
                        "%1 e %2.",
                        language)
                        .arg(kLeftName, kRightName),
                    Dialogs::vbExclamation, kTitle);
                return outcome;
            }
    // Read again: the processing writes into the survey as it is on disk.
    DownholeSurvey onDisk;
    QString problem;
    const QString surveyFile = survey.fullFileName();
    // NotWizard means the file is missing or is not a wizard survey; any other failure is shown as
    // damage, with `problem` as the detail.
    const SurveyLoad load = ModuleDownhole::loadDownholeList(surveyFile, onDisk, &problem);
    if (load != SurveyLoad::Ok) {
        Dialogs::msgBox(
            load == SurveyLoad::NotWizard
                ? ModuleStrings::getString3(
                      "The survey file %1 is not found or is not a survey of the downhole wizard: "
                      "nothing is processed.",
                      "Il file dell'indagine %1 non è stato trovato o non è un'indagine della "
                      "procedura guidata downhole: non viene elaborato nulla.",
                      language)
                      .arg(shown(surveyFile))
                : ModuleStrings::getString3(
                      "The survey file %1 is damaged (%2): nothing is processed.",
                      "Il file dell'indagine %1 è danneggiato (%2): non viene elaborato nulla.", language)
                      .arg(shown(surveyFile), problem),
            Dialogs::vbCritical, kTitle);
        return outcome;
    }
    // A negative maximum depth or an empty list leaves nothing to process.
    if (onDisk.maximumDepth < 0 || onDisk.listFiles.empty()) {
        Dialogs::msgBox(ModuleStrings::getString3("The survey has no recording to process.",
                                                  "L'indagine non ha registrazioni da elaborare.", language),
                        Dialogs::vbExclamation, kTitle);
        return outcome;
    }
    // From here on, faults no longer make the outcome refused.
    outcome.refused = false;
    // The caller's survey takes the list, folder and unread lines exactly as read from disk.
    survey.workFolder = onDisk.workFolder;
    survey.listFiles = onDisk.listFiles;
    survey.unreadLines = onDisk.unreadLines;
    // The folder is joined to each name with no separator added.
    const QString folder = survey.workFolder;
    {
        // The enclosing block ends the wait cursor before the outcome box below appears.
        WaitCursor busy;
        auto sorted = [&](int16_t type) {
            // Keeps only the entries of one shot type, then orders them with sortListFiles.
            DownholeList of = ModuleDownhole::getListByShotType(survey.listFiles, type);
            ModuleDownhole::sortListFiles(of);
            return of;
        };
        // ok collects every step's success. Writing `write(...) && ok` keeps the write running
        // even after an earlier failure.
        bool ok = true;
        if (auto v = gather(sorted(ClassFileDownhole::kShotP), true, survey, language, outcome.faults)) {
            v->setTypeAsDownholeP();
            ok = write(*v, folder + survey.fileNameV, language, outcome.faults) && ok;
        } else {
            ok = false;
        }
        // Left and right are both gathered before either is written, so the faults of both are
        // listed.
        std::unique_ptr<ClassFileOrvano> left =
            gather(sorted(ClassFileDownhole::kShotLeft), false, survey, language, outcome.faults);
        std::unique_ptr<ClassFileOrvano> right =
            gather(sorted(ClassFileDownhole::kShotRight), false, survey, language, outcome.faults);
        if (left) {
            left->setTypeAsDownholeElaboration();
            // A result that could not be written is dropped, so the horizontal result is built
            // only from files written in this run.
            if (!write(*left, folder + kLeftName, language, outcome.faults))
                left.reset();
        }
        if (right) {
            right->setTypeAsDownholeElaboration();
            if (!write(*right, folder + kRightName, language, outcome.faults))
                right.reset();
        }
        ok = ok && left && right;
        const QString hPath = folder + survey.fileNameH;
        if (!left || !right) {
            // One line names the horizontal file; the left or right fault already has its own
            // line.
            outcome.faults << DownholeResults::faultLeftOrRightHasAFault(hPath, language);
            ok = false;
        } else if (left->numerocanali() != right->numerocanali() ||
                   left->NumeroCampioni() != right->NumeroCampioni()) {
            outcome.faults
                << ModuleStrings::getString3(
                       "%1: not built, the left and right recordings differ in channels or samples.",
                       "%1: non creato, le registrazioni sinistra e destra hanno canali o campioni "
                       "diversi.",
                       language)
                       .arg(shown(hPath));
            ok = false;
        } else if (auto h = horizontal(*left, *right, survey.elaborationInvertAndSum)) {
            ok = write(*h, hPath, language, outcome.faults) && ok;
        } else {
            outcome.faults << DownholeResults::faultDifferenceBeyond32Bits(hPath, language);
            ok = false;
        }
        // Done only when the vertical, left, right and horizontal results were all written.
        outcome.done = ok;
    }
    survey.elaborationDone = outcome.done;
    // The outcome box comes before the save, and a failed save gets its own box.
    DownholeResults::showOutcome(outcome.done, outcome.faults, language);
    // Starts from the survey as read from disk, so only the processing choice, the done flag and
    // the two names come from the caller.
    DownholeSurvey saved = onDisk;
    saved.elaborationInvertAndSum = survey.elaborationInvertAndSum;
    saved.elaborationDone = survey.elaborationDone;
    saved.fileNameV = survey.fileNameV;
    saved.fileNameH = survey.fileNameH;
    QString why;
    // A failed save shows its reason but leaves the outcome unchanged.
    if (!ModuleDownhole::saveDownholeList(saved, surveyFile, &why))
        Dialogs::msgBox(ModuleStrings::getString3("The survey file cannot be written:",
                                                  "Il file dell'indagine non può essere scritto:", language) +
                            QStringLiteral("\r\n") + shown(why),
                        Dialogs::vbCritical, kTitle);
    return outcome;
}

} // namespace DownholeProcessing
