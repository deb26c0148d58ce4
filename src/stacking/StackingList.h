#pragma once
// What the stacking window works on, without the window: the list of recordings
// to stack, the choice of sum or average, the stacked result and its saving, and
// the record-and-stack loop. The window draws what this holds and calls these
// operations from its buttons, grid and menus; tests drive them directly.
//
// Messages (a recording that does not fit, a file left out, a sum out of range,
// the save dialog) go through the dialog service in the list's language.

#include "ModuleStacking.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class ClassFileOrvano;

class StackingList {
public:
    StackingList();
    ~StackingList();

    // ---- Set-up -----------------------------------------------------------------
    int language() const { return m_language; }
    void setLanguage(int language) { m_language = language; }
    // Where results are saved and shots recorded.
    QString workFolder() const { return m_workFolder; }
    void setWorkFolder(const QString &folder) { m_workFolder = folder; }
    // An empty list, no result, sum, nothing changed. The saved names stay
    // (see newFile).
    void clear();

    // ---- The list ---------------------------------------------------------------
    const StackingFilesList &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    int count() const { return static_cast<int>(m_entries.size()); }
    // Entry at a position from 1; null outside the list.
    classFileToStacking *entry(int position) const;
    classFileToStacking *lastEntry() const { return m_entries.empty() ? nullptr : m_entries.back().get(); }
    // The position (from 1) of the entry, 0 when it is not in the list.
    int positionOf(const classFileToStacking *entry) const;

    // Appends the recording when the stacking would take it (the stack's own test:
    // its file holds every sample its header states, and it has the first one's
    // shape and kind). A file whose header reads but whose samples do not gets the
    // file-error message; one that cannot be read or does not fit "The settings
    // are not compatible."; either changes nothing.
    // The same file may join more than once. True when it was added.
    bool addStackingFile(const QString &fileName);
    // Appends an entry with every channel used; no test.
    classFileToStacking *addFileToStackingFilesList(const QString &fileName, int16_t channelsNumber);
    // Removes the first entry of that name (exact comparison). True when found.
    bool removeFileFromStackingFileList(const QString &fileName);
    // The first entry of that name, or null.
    classFileToStacking *fileNameToClassFileToStacking(const QString &fileName) const;
    // The entry marked as shown; with none marked, the entry of the grid row above
    // `row` (entry row - 1 for a row above 1, else entry 1); null for an empty list.
    classFileToStacking *getFileToStackingToShow(int row) const;
    // Marks the entry as shown and every other as not shown; null changes nothing.
    void setFileToStackingAsShown(classFileToStacking *entry);
    // Every channel of the entry when it uses none or some of them, none when it
    // uses all.
    static void toggleUsedChannels(classFileToStacking *entry);
    // Channels first .. last of the shown entry (or entry 1) used or not.
    void setChannelsUsedToStacking(int16_t firstChannel, int16_t lastChannel, bool use);

    // ---- The result -----------------------------------------------------------------
    bool isAverage() const { return m_isAverage; }
    void setAverage(bool average) { m_isAverage = average; }
    // Stacks the list anew (ModuleStacking::Stacking); the result is new, so it
    // counts as changed even when the list is empty and there is none.
    void stack();
    ClassFileOrvano *processed() const { return m_processed.get(); }
    // Drops the result (the window closed); the list stays.
    void releaseResult();
    bool isProcessedChanged() const { return m_isProcessedChanged; }
    void setProcessedChanged(bool changed) { m_isProcessedChanged = changed; }
    // Saves the result under its automatic name in the work folder (tag "StckAv"
    // or "StckSm"; the save dialog when "File name required" is on) and appends
    // the name to newFile. An automatic name that a file already has moves on to
    // the next free second, so that no save replaces another. True when saved,
    // and when there is nothing to save; false when the user cancelled the name
    // or the file could not be written (nothing changes then; the message names
    // the folder or the file that refused it).
    bool saveResultingFile();
    // Full names of the results saved, joined by CR LF, in the order saved.
    QString newFile() const { return m_newFile; }
    void clearNewFile() { m_newFile.clear(); }

    // ---- Record and stack -----------------------------------------------------------
    // One acquisition of the loop: records shot number `index` (1, 2, ...) and
    // hands the new recording back; returns the acquisition's result code.
    using AcquisitionCall =
        std::function<int32_t(int16_t index, std::unique_ptr<ClassFileOrvano> &newRecording)>;
    // Records and adds shots until an acquisition returns a code other than 0.
    // A configuration of sps samples per second, numberOfSamples samples and
    // numberOfChannels channels that does not fit the list is refused first
    // (nothing recorded). Each shot is added (or refused) as addStackingFile, and
    // afterShot runs after it, with the list's last entry. Returns the last code,
    // or -1 when the configuration was refused.
    int32_t recordAndStack(int32_t sps, int32_t numberOfSamples, int16_t numberOfChannels,
                           const AcquisitionCall &acquire,
                           const std::function<void(classFileToStacking *lastEntry)> &afterShot);

private:
    int m_language = 0;
    QString m_workFolder;
    StackingFilesList m_entries;
    bool m_isAverage = false;
    std::unique_ptr<ClassFileOrvano> m_processed;
    bool m_isProcessedChanged = false;
    QString m_newFile;
};
