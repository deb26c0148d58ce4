#pragma once
// The document of one reflection survey and its ".ref" file: the shot
// recordings that make up the survey (in the order they were added), the CMP
// gathers built from them, the recordings to stack, the name of the survey's
// result and whether the document differs from its file.
//
// The file stores every recording by its name relative to the folder of the
// ".ref" file; reading joins the stored names with that folder. Files of
// version 1 (or without a version) hold full paths, of which only the last part
// counts.
//
// Lists are addressed from 1; an index outside a list reads empty and changes
// nothing.

#include <QString>
#include <QStringList>
#include <cstdint>

class classReflection {
public:
    classReflection() = default;

    bool changed() const { return m_changed; }
    QString name() const { return m_name; }
    // Does not mark the document changed.
    void setName(const QString &fullFileName) { m_name = fullFileName; }
    // The folder of the survey file, ending with its separator ("" without a name).
    QString folder() const;

    int getFileNumber() const { return static_cast<int>(m_filesUsed.size()); }
    int getFileNumberOfGatheringCmp() const { return static_cast<int>(m_gatheringCmpFiles.size()); }
    int getFileNumberToStacking() const { return static_cast<int>(m_stackingFiles.size()); }
    QString getFile(int index) const { return at(m_filesUsed, index); }
    QString getFileNameOfGatheringCmp(int index) const { return at(m_gatheringCmpFiles, index); }
    QString getFileNameToStacking(int index) const { return at(m_stackingFiles, index); }
    const QStringList &filesUsed() const { return m_filesUsed; }
    const QStringList &gatheringCmpFiles() const { return m_gatheringCmpFiles; }
    const QStringList &stackingFiles() const { return m_stackingFiles; }

    // Replaces the gathers (marks the document changed) and makes the list to
    // stack a copy of them.
    void initCollectionOfGatheringCmp(const QStringList &names);
    void removeFile(int index);
    void addFileToUse(const QString &fileName);
    void addFileNameOfGatheringCmp(const QString &fileName);
    void changeFileNameToStacking(const QString &newFileName, int index);
    QString resultFile() const { return m_resultFile; }
    // Marks the document changed only when byElaboration.
    void setResultFile(const QString &fileName, bool byElaboration);

    // Reads a survey file into this (new) document. Returns the access code of
    // the file (0 read; 1 path not found, 2 bad name, 3 file not found, -1 any
    // other error, a version that is no 16-bit number among them); on a code
    // other than 0 the document stays as it was. Stored names that would lead
    // out of the survey folder (a ".." part, or an absolute path in version 2)
    // are not taken; refusedNames() lists them.
    int16_t initWithFile(const QString &fileName);
    QStringList refusedNames() const { return m_refused; }
    // One warning box naming the refused entries; nothing when there are none.
    static void showMessageRefusedNames(const QStringList &names, int language);

    // Writes the survey file whole through a temporary file. 0 done: the file
    // becomes the document's name and the document is unchanged. Otherwise the
    // access code of the failure, and name and changed flag stay as they were.
    int16_t save(const QString &fileName);
    // The text save writes (names relative to the folder of `name`).
    QString toText() const;

private:
    static QString at(const QStringList &list, int index);
    QString textFor(const QString &surveyFolder) const;
    // The name as the file stores it: relative to the survey folder when the
    // recording lies in it (or below it), else its last part.
    QString storedName(const QString &fullFileName, const QString &surveyFolder) const;

    bool m_changed = false;
    QString m_name;
    QString m_resultFile;
    QStringList m_filesUsed;
    QStringList m_gatheringCmpFiles;
    QStringList m_stackingFiles;
    QStringList m_refused;
};
