/*
 * Runs the downhole wizard's step machine and decides where a survey read from its file resumes.
 * downholeOpen reads the survey, startStepOf picks the first step, and downholeWizard calls the
 * entries of the shared downholeWizardSteps() table with the same survey object until nextStep
 * gives kStepEnd. Every step therefore sees the changes the earlier ones took back into the
 * survey. The results step opens no window here: showResults checks the two result names and hands
 * the recordings that exist to the table's showResults entry.
 */
#include "DownholeWizard.h"

#include "DialogService.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

// A function-local static, built on its first call: the windows library or a test fills this one
// table before any wizard runs, and every later call sees what they set.
DownholeWizardSteps &downholeWizardSteps() {
    static DownholeWizardSteps steps;
    return steps;
}

namespace ModuleDownhole {

namespace {

const QString kObject = QStringLiteral("Module - ModuleDownhole");
const QString kTitle = QStringLiteral("Downhole");

} // namespace

// Worked cases: step 4 with -1 gives 3, the shot step; step 6 with 1 gives 7, above kStepResults,
// so the wizard ends; step 0 with -1 gives -1, below kStepConfiguration, and ends as well.
int16_t nextStep(int16_t step, int16_t escValue) {
    if (escValue == 0)
        return kStepEnd;
    const int next = step + escValue;
    return next > kStepResults || next < kStepConfiguration ? int16_t(kStepEnd) : int16_t(next);
}

void downholeWizard(int16_t startStep, int language, DownholeSurvey &survey,
                    const DownholeViewSettings &view) {
    ModuleError::Trace trace(kObject, QStringLiteral("downholeWizard"));
    const DownholeWizardSteps &steps = downholeWizardSteps();
    int16_t step = startStep;
    while (step != kStepEnd) {
        int16_t answer = 0;
        // A step whose table entry is empty answers 0, so the wizard ends at that step instead of
        // looping on it.
        switch (step) {
        case kStepConfiguration:
            answer = steps.configuration ? steps.configuration(survey, language) : 0;
            break;
        case kStepFile:
            answer = steps.file ? steps.file(survey, language) : 0;
            break;
        case kStepParameters:
            answer = steps.parameters ? steps.parameters(survey, language) : 0;
            break;
        case kStepShot:
            answer = steps.shot ? steps.shot(survey, language) : 0;
            break;
        case kStepSelection:
            answer = steps.selection ? steps.selection(survey, language, view) : 0;
            break;
        case kStepProcessing:
            answer = steps.processing ? steps.processing(survey, language) : 0;
            break;
        // The results step always answers 0, so after the results the wizard ends.
        case kStepResults:
            showResults(survey, language);
            answer = 0;
            break;
        default:
            answer = 0;
            break;
        }
        step = nextStep(step, answer);
    }
}

void showMessageUnreadLines(const DownholeSurvey &survey, int language) {
    QStringList where;
    for (const UnreadSurveyLines &unread : survey.unreadLines) {
        // The recordings the lines name; else the values they hold (an entry cut
        // short before its name: its depth and shot type), else their first
        // line; these cut short, as a damaged line can be as long as the file.
        QStringList names, values;
        for (const QString &line : unread.lines) {
            // eq > 0 leaves out lines that start with "=", and "Version" lines are skipped because
            // they say nothing about which shot the entry was.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // "File name=" is 10 characters long, so mid(10) is the recording's name.
            if (line.startsWith(QLatin1String("File name=")))
                names << line.mid(10);
            else if (eq > 0 && QStringView(line).left(eq) != u"Version")
                values << line;
        }
        // value(0) gives empty text for a block without lines instead of reading past the list's
        // end.
        const QString other = values.isEmpty() ? unread.lines.value(0) : values.join(QStringLiteral(", "));
        // A recording name wins over values; a values text of 60 characters shows its first 40
        // followed by "...".
        const QString shown = !names.isEmpty()    ? names.join(QStringLiteral(", "))
                              : other.size() > 40 ? other.left(40) + QStringLiteral("...")
                                                  : other;
        where
            << ModuleStrings::getString3("line %1: %2", "riga %1: %2", language).arg(unread.line).arg(shown);
    }
    Dialogs::msgBox(
        ModuleStrings::getString3(
            "The survey file %1 holds recording entries that cannot be read:\r\n%2\r\n"
            "They stay in the file as they are; until they are mended, their shots count as "
            "not recorded.",
            "Il file dell'indagine %1 contiene voci di registrazione che non possono essere "
            "lette:\r\n%2\r\nRestano nel file come sono; finché non vengono corrette, le loro "
            "acquisizioni contano come non fatte.",
            language)
            .arg(QDir::toNativeSeparators(survey.fullFileName()), where.join(QStringLiteral("\r\n"))),
        Dialogs::vbExclamation, kTitle);
}

int16_t startStepOf(const DownholeSurvey &survey, SurveyLoad load, const QString &problem, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("startStepOf"));
    // A file that is no wizard survey ends the wizard before any other message is shown.
    if (load == SurveyLoad::NotWizard) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The file %1 is not a survey of the downhole wizard.",
                            "Il file %1 non è un'indagine della procedura guidata downhole.", language)
                            .arg(QDir::toNativeSeparators(survey.fullFileName())),
                        Dialogs::vbCritical, kTitle);
        return kStepEnd;
    }
    // The unread entries are named before the damage message, and whichever step follows.
    if (!survey.unreadLines.empty())
        showMessageUnreadLines(survey, language);
    // A damaged survey goes to the parameters step before the depth check, since a damaged depth
    // or step was left at its fallback 0 and would only fail that check too.
    if (load == SurveyLoad::Damaged) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The survey file %1 is damaged: the value %2 is out of range.\r\n"
                            "Check the survey's parameters.",
                            "Il file dell'indagine %1 è danneggiato: il valore %2 è fuori dai limiti.\r\n"
                            "Controlla i parametri dell'indagine.",
                            language)
                            .arg(QDir::toNativeSeparators(survey.fullFileName()), problem),
                        Dialogs::vbCritical, kTitle);
        return kStepParameters;
    }
    // For example a step of 0, or a maximum depth of kMaximumDepths steps or more, cannot be
    // listed.
    if (!isDepthSequenceValid(survey.maximumDepth, survey.step)) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The depths of this survey cannot be listed: the step must be above 0 and the "
                            "maximum depth at most %1 steps.\r\nCheck the survey's parameters.",
                            "Le profondità di questa indagine non si possono elencare: il passo deve essere "
                            "maggiore di 0 e la profondità massima al più %1 passi.\r\n"
                            "Controlla i parametri dell'indagine.",
                            language)
                            .arg(kMaximumDepths - 1),
                        Dialogs::vbExclamation, kTitle);
        return kStepParameters;
    }
    // Missing shots win over everything after: a survey whose processing was done still resumes at
    // the shot step while any shot is missing.
    if (!getMissingShots(survey.maximumDepth, survey.step, survey.orderDownTop, survey.listFiles).empty())
        return kStepShot;
    if (!areSelectedTheChannels(survey.listFiles))
        return kStepSelection;
    if (!survey.elaborationDone)
        return kStepProcessing;
    // Only a survey with every shot recorded, every channel selected and processing done reaches
    // this question; No leads back to processing.
    const int answer = Dialogs::msgBox(
        ModuleStrings::getString3(
            "The elaboration is done.\r\nYou can show the result waveforms or re-elaborate the "
            "recordings.\r\n"
            "Do you want show the result waveforms?",
            "L'elaborazione è stata eseguita.\r\nPuoi vedere le forme d'onda risultanti o ripetere "
            "l'elaborazione.\r\nVuoi vedere le forme d'onda risultanti?",
            language),
        Dialogs::vbYesNo | Dialogs::vbQuestion, kTitle);
    return answer == Dialogs::vbYes ? kStepResults : kStepProcessing;
}

void downholeOpen(const QString &surveyFile, int language, bool channelsOnXAxis, bool rangeByChannel,
                  bool cutMode, int16_t blackArea) {
    ModuleError::Trace trace(kObject, QStringLiteral("downholeOpen"));
    // The survey lives only for this run of the wizard; the steps that change it save the file
    // themselves.
    DownholeSurvey survey;
    QString problem;
    const SurveyLoad load = loadDownholeList(surveyFile, survey, &problem);
    const int16_t start = startStepOf(survey, load, problem, language);
    if (start == kStepEnd)
        return;
    // The bool channelsOnXAxis becomes the 1 or 0 that the view settings hold as int16_t.
    const DownholeViewSettings view{static_cast<int16_t>(channelsOnXAxis ? 1 : 0), rangeByChannel, cutMode,
                                    blackArea};
    downholeWizard(start, language, survey, view);
}

bool isResultFileName(const QString &name) {
    // Both separators are refused on every platform, so a name typed with a backslash is refused
    // as well as one with a slash.
    return TextFile::isSafeFileName(name) && !QFileInfo(name).isAbsolute() &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void showMessageResultNameRequired(int language) {
    Dialogs::msgBox(ModuleStrings::getString3("Write the name of the result file, without a folder.",
                                              "Scrivi il nome del file risultato, senza cartella.", language),
                    Dialogs::vbExclamation, kTitle);
}

void showResults(const DownholeSurvey &survey, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("showResults"));
    // Both names must pass before anything is opened: one unusable name opens neither result.
    if (!isResultFileName(survey.fileNameV) || !isResultFileName(survey.fileNameH)) {
        showMessageResultNameRequired(language);
        return;
    }
    QStringList present;
    QStringList missing;
    // The vertical name comes first, so present keeps the vertical result ahead of the horizontal
    // one, as showResults expects.
    for (const QString &name : {survey.fileNameV, survey.fileNameH}) {
        const QString path = survey.workFolder + name;
        (QFileInfo(path).isFile() ? present : missing) << path;
    }
    // The missing recordings are named first; the present ones are still opened afterwards, and
    // with none present nothing is opened.
    if (!missing.isEmpty())
        Dialogs::msgBox(
            ModuleStrings::getString3("The result recording is not found:",
                                      "La registrazione risultante non è stata trovata:", language) +
                QStringLiteral("\r\n") + QDir::toNativeSeparators(missing.join(QStringLiteral("\r\n"))),
            Dialogs::vbExclamation, kTitle);
    if (!present.isEmpty() && downholeWizardSteps().showResults)
        downholeWizardSteps().showResults(present, survey.workFolder, language);
}

} // namespace ModuleDownhole
