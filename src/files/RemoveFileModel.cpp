/*
 * The three actions of the removed-file dialog on one file, and the codes it returns. initialize
 * must run first: it stores the file, language, file count and code to repeat. actionToRepeat,
 * offersApplyToAll and closingResult are derived from these. none, deleteFile and moveFile return
 * 1, 2 and 3 whatever happens, and any failure is only told through showMessageFault.
 */
#include "RemoveFileModel.h"

#include "ClassFile.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"

#include <QDir>
#include <QFile>

namespace {
const QString kObject = QStringLiteral("Form - FormRemoveFile");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

void RemoveFileModel::initialize(const QString &fileName, int16_t language, int16_t numberOfFiles,
                                 int16_t functionToRepeat) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_fileName = fileName;
    m_language = language;
    m_numberOfFiles = numberOfFiles;
    m_functionToRepeat = functionToRepeat;
}

int16_t RemoveFileModel::actionToRepeat() const {
    // Only 1 to 3 name an action. Any other stored value, such as 7 or -1, gives 0, so nothing
    // runs at once.
    return m_functionToRepeat >= 1 && m_functionToRepeat <= 3 ? m_functionToRepeat : 0;
}

int16_t RemoveFileModel::none() {
    return 1;
}

int16_t RemoveFileModel::deleteFile() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdDelete_Click"));
    // The code is 2 even when the removal failed; the user learns of the failure only from the
    // fault box.
    if (!QFile::remove(m_fileName))
        showMessageFault(m_fileName, m_language);
    return 2;
}

int16_t RemoveFileModel::moveFile() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdMove_Click"));
    const QString target = removedFolderOf(m_fileName);
    // A target folder that neither exists nor can be made raises run-time error 75, naming it,
    // within traced step 1.
    trace.step(1, [&] {
        if (!ModuleOrva::doesExistFolder(target) && !QDir().mkpath(target))
            throw ModuleError::RuntimeError(
                75, QStringLiteral("Path/File access error: %1").arg(QDir::toNativeSeparators(target)));
    });
    // The source goes only once its copy is complete.
    const bool copied =
        ModuleOrva::doesExistFolder(target) && !ModuleOrva::copyFile(m_fileName, target).isEmpty();
    // The folder is checked again because step 1 may end without it. The source is removed only
    // after copyFile returned a non-empty name. Any failure shows the fault box, and the code
    // stays 3.
    if (!copied || !QFile::remove(m_fileName))
        showMessageFault(m_fileName, m_language);
    return 3;
}

int16_t RemoveFileModel::closingResult(int16_t code, bool applyToAllChecked) const {
    // Example: 5 files with the box checked and code 2 gives 2. A single file, or an unchecked
    // box, gives 0, so the caller asks again.
    return m_numberOfFiles > 1 && applyToAllChecked ? code : 0;
}

QString RemoveFileModel::removedFolderOf(const QString &fileName) {
    ClassFile file;
    file.setNome(fileName);
    // Appends "Removed" directly to what extractFolder returns; no separator is added here.
    return file.extractFolder() + kRemovedFolder;
}

void RemoveFileModel::showMessageFault(const QString &fileName, int16_t language) {
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("Filename: "), QStringLiteral("Nome del file: "), language) +
            fileName + kCrLf + kCrLf +
            ModuleStrings::getString3(QStringLiteral("The operation failed"),
                                      QStringLiteral("Operazione non riuscita"), language) +
            kCrLf +
            ModuleStrings::getString3(QStringLiteral("You can delete or move the file manually."),
                                      QStringLiteral("Devi eliminare o muovere il file manualmente."),
                                      language),
        Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("File"));
}
