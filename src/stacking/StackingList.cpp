/*
 * StackingList holds the recordings chosen for stacking (1-based positions), the mark of the one
 * shown, the last stacked result and whether that result is unsaved. addStackingFile admits a file
 * only through ModuleStacking::canBeStacked. stack builds the result from the entries with
 * ModuleStacking::Stacking. saveResultingFile writes that result under a free name and collects
 * the saved names. recordAndStack repeats an acquisition, listing each new recording until a call
 * does not succeed.
 */
#include "StackingList.h"

#include "ClassFileOrvano.h"
#include "Clock.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleOrvaUtilities.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kObject = QStringLiteral("Form - FrmStacking");

// The trace is returned by value, and each caller keeps it in a local for the whole method.
ModuleError::Trace trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

} // namespace

StackingList::StackingList() = default;
StackingList::~StackingList() = default;

void StackingList::clear() {
    // The list, the result and the two flags are reset. The collected saved-file names, the
    // language and the work folder are left as they are.
    m_entries.clear();
    m_processed.reset();
    m_isAverage = false;
    m_isProcessedChanged = false;
}

classFileToStacking *StackingList::entry(int position) const {
    // Positions run from 1 to count(); 0 or count()+1 gives null.
    if (position < 1 || position > count())
        return nullptr;
    return m_entries[static_cast<size_t>(position - 1)].get();
}

// Entries are matched by pointer identity, and 0 means the entry is not listed.
int StackingList::positionOf(const classFileToStacking *wanted) const {
    for (int i = 1; i <= count(); ++i)
        if (entry(i) == wanted)
            return i;
    return 0;
}

bool StackingList::addStackingFile(const QString &fileName) {
    auto t = trace("addStackingFile");
    // The stack's own test, so that every file listed as used is one the stacking
    // takes: a file cut short, or an overlapped one among ordinary ones, is
    // refused here rather than left out of every stacking later.
    ClassFileOrvano recording;
    recording.setNome(fileName);
    // The header is read here to learn the channel count of the new entry; canBeStacked reads the
    // file again on its own.
    const bool headerReads = recording.LeggiHeader();
    bool whole = false;
    if (headerReads && ModuleStacking::canBeStacked(fileName, m_entries, whole)) {
        addFileToStackingFilesList(fileName, recording.numerocanali());
        return true;
    }
    // The unreadable-file box appears only when this header read but canBeStacked found the file
    // unreadable or short. Every other refusal shows the incompatibility box.
    if (headerReads && !whole)
        ModuleOrva::showMessageErrorOfUnreadableFile(fileName, m_language);
    else
        ModuleStacking::showMessageNoCompatibility(m_language);
    return false;
}

classFileToStacking *StackingList::addFileToStackingFilesList(const QString &fileName,
                                                              int16_t channelsNumber) {
    auto t = trace("addFileToStackingFilesList");
    auto added = std::make_unique<classFileToStacking>();
    added->name = fileName;
    added->initUsedChannel(channelsNumber);
    m_entries.push_back(std::move(added));
    // The list owns the entry; the pointer returned stays valid until the entry is removed or the
    // list is cleared.
    return m_entries.back().get();
}

bool StackingList::removeFileFromStackingFileList(const QString &fileName) {
    auto t = trace("removeFileFromStackingFileList");
    // Names are not kept unique when added, so only the first entry with the name is removed.
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e->name == fileName; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

classFileToStacking *StackingList::fileNameToClassFileToStacking(const QString &fileName) const {
    auto t = trace("fileNameToClassFileToStacking");
    for (const auto &e : m_entries)
        if (e->name == fileName)
            return e.get();
    return nullptr;
}

classFileToStacking *StackingList::getFileToStackingToShow(int row) const {
    auto t = trace("getFileToStackingToShow");
    for (const auto &e : m_entries)
        if (e->shown)
            return e.get();
    if (m_entries.empty())
        return nullptr;
    // No entry marked: the shown one was removed. Take the one just above its
    // grid row, or the new first entry. A row beyond the list takes the last.
    return entry(std::clamp(row > 1 ? row - 1 : 1, 1, count()));
}

void StackingList::setFileToStackingAsShown(classFileToStacking *shownEntry) {
    auto t = trace("setFileToStackingAsShown");
    // A null pointer leaves the marks unchanged, while a pointer not in the list clears every
    // mark.
    if (!shownEntry)
        return;
    for (const auto &e : m_entries)
        e->shown = e.get() == shownEntry;
}

void StackingList::toggleUsedChannels(classFileToStacking *target) {
    if (!target)
        return;
    // State 1 switches every channel off; any other state switches them all on.
    if (target->stateOfUsedChannels() == 1)
        target->doNotUseAllChannels();
    else
        target->useAllChannels();
}

void StackingList::setChannelsUsedToStacking(int16_t firstChannel, int16_t lastChannel, bool use) {
    auto t = trace("setChannelsUsedToStacking");
    // The target is the marked entry, or the first entry when none is marked. The range is
    // inclusive, and nothing changes when firstChannel exceeds lastChannel.
    classFileToStacking *target = getFileToStackingToShow(1);
    if (!target)
        return;
    for (int c = firstChannel; c <= lastChannel; ++c) {
        if (use)
            target->useChannel(static_cast<int16_t>(c));
        else
            target->doNotUseChannel(static_cast<int16_t>(c));
    }
}

void StackingList::releaseResult() {
    m_processed.reset();
}

void StackingList::stack() {
    auto t = trace("elaborateAndShow");
    // The old result is released before the new one is built. The changed flag is set even when
    // stacking returns null.
    m_processed.reset();
    m_processed = ModuleStacking::Stacking(m_entries, m_isAverage, m_language);
    m_isProcessedChanged = true;
}

bool StackingList::saveResultingFile() {
    auto t = trace("saveResultingFile");
    // With nothing to save, the call counts as a success.
    if (m_entries.empty() || !m_processed)
        return true;
    ClassFileOrvano &result = *m_processed;
    // The tag in the name separates an averaged result from a summed one.
    const QString tag = m_isAverage ? QStringLiteral("StckAv") : QStringLiteral("StckSm");
    const auto language = static_cast<int16_t>(m_language);
    auto nameAt = [&](const QDateTime &moment, bool askUser) {
        return ModuleFileOrvano::getFileNameToSave(result.numerocanali(), tag, result.sps(),
                                                   result.getTimeLen(), m_workFolder, askUser, language,
                                                   moment);
    };
    // Names have a resolution of one second: a name already taken moves on to
    // the next second that is free, before the user sees it.
    QDateTime moment = Clock::now();
    // If the name for 10:00:05 exists, 10:00:06 is tried next, and so on until a name is free.
    while (QFileInfo::exists(nameAt(moment, false)))
        moment = moment.addSecs(1);
    const QString name = nameAt(moment, true);
    // An empty name from the save dialog, or a result that does not fit one recording, ends the
    // call without writing.
    if (name.isEmpty() || !ModuleFileOrvano::checkFitsOneRecording(result, m_language, name))
        return false;
    result.setNome(name);
    if (!result.crea() || !result.Scrivi()) {
        ModuleFileOrvano::showWriteFailure(result, language);
        return false;
    }
    // The saved names build up across saves, separated by CR LF.
    if (!m_newFile.isEmpty())
        m_newFile += QStringLiteral("\r\n");
    m_newFile += name;
    // The unsaved mark is cleared only after a successful write.
    m_isProcessedChanged = false;
    return true;
}

int32_t StackingList::recordAndStack(int32_t sps, int32_t numberOfSamples, int16_t numberOfChannels,
                                     const AcquisitionCall &acquire,
                                     const std::function<void(classFileToStacking *lastEntry)> &afterShot) {
    auto t = trace("cmdResumeStacking_Click");
    if (!ModuleStacking::areCompatibleToStackSettings(sps, numberOfSamples, numberOfChannels, m_entries)) {
        ModuleStacking::showMessageNoCompatibility(m_language);
        // Incompatible settings show a box and return -1 before any acquisition.
        return -1;
    }
    // The acquisition receives 1, 2, 3 and so on, one number per shot.
    int16_t index = 1;
    for (;;) {
        std::unique_ptr<ClassFileOrvano> recording;
        const int32_t code = acquire(index, recording);
        // Every code but success ends the loop: the acquisition has already said
        // why, and the checks that fail before the instrument is addressed (7, 9)
        // would only fail again.
        if (code != 0 || !recording)
            return code;
        // The add's result is not checked: a refused recording is announced by its box, and
        // acquisition goes on.
        addStackingFile(recording->Nome());
        if (afterShot)
            afterShot(lastEntry());
        ++index;
    }
}
