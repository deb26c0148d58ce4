/*
 * Drives the recording step of the downhole wizard over a survey held by reference. The
 * constructor sorts the list and works out the shots still missing. recordNext takes the first
 * missing shot, recordManual records any depth and type, and removeRecording deletes one entry.
 * Acquisition, display, stacking and the duplicate question arrive as optional Services callbacks.
 * Every attempt that reaches a shot, and every removal, ends in afterAttempt, which saves the
 * survey file, recomputes the missing shots and sorts the list, in that order.
 */
#include "DownholeShotStep.h"

#include "ClassConfiguration.h"
#include "DialogService.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QDir>

namespace {
const QString kObject = QStringLiteral("Form - FrmDownholeWizardShot");
}

DownholeShotStep::DownholeShotStep(DownholeSurvey &survey, int language, Services services)
    : m_survey(survey), m_language(language), m_services(std::move(services)) {
    ModuleDownhole::sortListFiles(m_survey.listFiles);
    m_missing = ModuleDownhole::getMissingShots(m_survey.maximumDepth, m_survey.step, m_survey.orderDownTop,
                                                m_survey.listFiles);
}

bool DownholeShotStep::isNextHighlighted() const {
    // Next is highlighted only when moving on is allowed and the channels are not all selected
    // yet.
    return canGoNext() && !ModuleDownhole::areSelectedTheChannels(m_survey.listFiles);
}

QString DownholeShotStep::shotMessage(const ClassFileDownhole &entry) const {
    return ModuleStrings::getString3("Depth", "Profondità", m_language) + QStringLiteral(": ") +
           Vb::str(entry.depth) + QStringLiteral("\r\n") +
           ModuleStrings::getString3("Type", "Tipo", m_language) + QStringLiteral(": ") +
           ModuleDownhole::shotTypeText(entry.shotType, m_language);
}

// Every configured channel gets the shot's Z before acquisition, even when the acquisition then
// fails; a depth of 12.5 is converted from -12.5. Without an acquire callback nothing is recorded
// and the result is false.
bool DownholeShotStep::shot(ClassFileDownhole &entry) {
    ModuleError::Trace trace(kObject, QStringLiteral("shot"));
    Dialogs::msgBox(shotMessage(entry), Dialogs::vbOKOnly | Dialogs::vbInformation,
                    ModuleStrings::getString3("Downhole: Shot", "Downhole: Acquisizioni", m_language));
    ClassConfiguration &configuration = *m_survey.configuration;
    // The sensor hangs at the shot's depth; Z is taken as negative downwards.
    const QString z = Vb::cstr(-entry.depth);
    for (int i = 1; i <= configuration.getNumberOfChannels(); ++i)
        configuration.getChannel(i)->setCoordinateZ(z);
    const QString recorded =
        m_services.acquire ? m_services.acquire(configuration, m_survey.workFolder, m_language) : QString();
    if (recorded.isEmpty())
        return false;
    entry.fileName = ModuleOrva::EstraiNomefile(recorded);
    if (m_services.showRecording)
        m_services.showRecording(recorded, m_survey.workFolder, m_language);
    return true;
}

bool DownholeShotStep::recordNext() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdShot_Click"));
    // With nothing missing, it returns at once without saving.
    if (m_missing.empty())
        return false;
    // The same shared entry is appended on success, so the list and m_missing hold one object
    // until afterAttempt recomputes the missing shots. afterAttempt also runs after a failed shot.
    const DownholeEntry next = m_missing.front();
    const bool recorded = shot(*next);
    if (recorded)
        m_survey.listFiles.push_back(next);
    afterAttempt();
    return recorded;
}

std::vector<double> DownholeShotStep::manualDepths() const {
    return ModuleDownhole::depthSequence(m_survey.maximumDepth, m_survey.step, false);
}

bool DownholeShotStep::recordManual(const QString &depthText, int16_t shotType) {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdStartManualShot_Click"));
    auto entry = std::make_shared<ClassFileDownhole>();
    entry->depth = Vb::val(depthText);
    entry->shotType = shotType;
    DownholeEntry previous;
    // When several records match, the last one becomes previous.
    for (const DownholeEntry &e : m_survey.listFiles)
        if (e->shotType == shotType && ModuleDownhole::isSameDepth(e->depth, entry->depth))
            previous = e;
    // Declining the question returns before any shot, and nothing is saved.
    if (previous &&
        Dialogs::msgBox(
            ModuleStrings::getString3(
                "A recording with these parameters already exists.\r\nDo you want continue?",
                "Una registrazione con questi parametri già esiste.\r\nVuoi continuare?", m_language),
            Dialogs::vbYesNo | Dialogs::vbQuestion,
            ModuleStrings::getString3("New recording", "Nuova registrazione", m_language)) != Dialogs::vbYes)
        return false;
    if (!shot(*entry)) {
        afterAttempt();
        return false;
    }
    bool changed = true;
    auto &list = m_survey.listFiles;
    if (!previous) {
        list.push_back(entry);
    } else {
        // Without an askDuplicate callback, the answer is NotAdd: the new shot is not listed and
        // false is returned, though the survey is still saved.
        const int answer = m_services.askDuplicate ? m_services.askDuplicate() : NotAdd;
        if (answer == Replace) {
            // The new entry is pushed first and previous is found afterwards, so the iterator
            // comes from the list as it stands after any reallocation.
            list.push_back(entry);
            list.erase(std::find(list.begin(), list.end(), previous));
        } else if (answer == KeepBoth) {
            // The two recording paths, joined by a line break, go to stack; the stacked name then
            // replaces previous's record in the list.
            const QString both = ModuleDownhole::recordingPath(m_survey, *previous) + QStringLiteral("\r\n") +
                                 ModuleDownhole::recordingPath(m_survey, *entry);
            const QString stacked =
                m_services.stack ? m_services.stack(both, m_survey.workFolder, m_language) : QString();
            // Recordings that cannot be stacked (already told): the list stays as it was.
            if (stacked.isEmpty()) {
                changed = false;
            } else {
                list.erase(std::find(list.begin(), list.end(), previous));
                entry->fileName = stacked;
                list.push_back(entry);
            }
        } else {
            changed = false;
        }
    }
    afterAttempt();
    return changed;
}

// The index is 0-based into listFiles, in that list's current sorted order.
bool DownholeShotStep::removeRecording(int index) {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuRemoveRecording_Click"));
    auto &list = m_survey.listFiles;
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    if (Dialogs::msgBox(ModuleStrings::getString3("Are you sure?", "Sei sicuro?", m_language),
                        Dialogs::vbYesNo | Dialogs::vbQuestion,
                        ModuleStrings::getString3("Remove recording from list",
                                                  "Elimina acquisizione dalla lista", m_language)) !=
        Dialogs::vbYes)
        return false;
    list.erase(list.begin() + index);
    afterAttempt();
    return true;
}

void DownholeShotStep::afterAttempt() {
    // The save writes the list before it is sorted, so a newly appended entry is stored at the
    // end.
    save();
    m_missing = ModuleDownhole::getMissingShots(m_survey.maximumDepth, m_survey.step, m_survey.orderDownTop,
                                                m_survey.listFiles);
    ModuleDownhole::sortListFiles(m_survey.listFiles);
}

bool DownholeShotStep::save() {
    QString why;
    // On failure m_saveError keeps the survey path and the message shows the reason from
    // saveDownholeList; a later successful save clears it.
    if (ModuleDownhole::saveDownholeList(m_survey, m_survey.fullFileName(), &why)) {
        m_saveError.clear();
        return true;
    }
    m_saveError = m_survey.fullFileName();
    Dialogs::msgBox(ModuleStrings::getString3("The survey file cannot be written:",
                                              "Il file dell'indagine non può essere scritto:", m_language) +
                        QStringLiteral("\r\n") + QDir::toNativeSeparators(why),
                    Dialogs::vbCritical,
                    ModuleStrings::getString3("Downhole: Shot", "Downhole: Acquisizioni", m_language));
    return false;
}
