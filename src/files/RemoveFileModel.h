#pragma once
// What the removed-file dialog does with the file of a recording taken off a
// list: nothing, deletion, or a move into the subfolder "Removed" of the file's
// own folder; and the code it hands back so that the caller can repeat the
// choice for the next file ("Apply to all").
//
// Codes: 0 ask (or nothing to repeat), 1 leave the file, 2 delete it, 3 move it.

#include <QString>
#include <cstdint>

class RemoveFileModel {
public:
    static inline const QString kRemovedFolder = QStringLiteral("Removed");

    void initialize(const QString &fileName, int16_t language, int16_t numberOfFiles,
                    int16_t functionToRepeat);

    QString fileName() const { return m_fileName; }
    int16_t language() const { return m_language; }
    // "Apply to all" is offered only for more than one file, and starts checked
    // when an action is repeated.
    bool offersApplyToAll() const { return m_numberOfFiles > 1; }
    bool applyToAllAtLoad() const { return m_functionToRepeat > 0; }
    // The action the dialog runs at once when it is shown (1, 2 or 3), else 0.
    int16_t actionToRepeat() const;

    // The three buttons: each does its part to the file (a failure is told in
    // the fault box) and returns its code.
    int16_t none();
    int16_t deleteFile();
    int16_t moveFile();

    // The code handed back after a button (or Escape, code 0) closed the dialog:
    // it stands only for more than one file with "Apply to all" checked.
    int16_t closingResult(int16_t code, bool applyToAllChecked) const;

    // The fault box of a file that could not be deleted or moved.
    static void showMessageFault(const QString &fileName, int16_t language);
    // The folder a file is moved into.
    static QString removedFolderOf(const QString &fileName);

private:
    QString m_fileName;
    int16_t m_language = 0;
    int16_t m_numberOfFiles = 0;
    int16_t m_functionToRepeat = 0;
};
