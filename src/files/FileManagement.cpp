/*
 * Plain functions behind the file-management window, each working from a folder and its entry
 * names. controllaCartella settles the folder, recordingNames and hasLegacyRecordings list it, and
 * the preview gets texts either from a read recording or from unknownPreview. Selected rows become
 * full paths through fullName. deleteEntries returns the last row and the failed paths, which feed
 * rowAfterDelete and showDeleteFailures.
 */
#include "FileManagement.h"

#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace FileManagement {

namespace {

// Object name that goes with each procedure name given to ModuleError::Trace here.
const QString kObject = QStringLiteral("Form - FormFileManagement");
const QString kCrLf = QStringLiteral("\r\n");

QStringList namesMatching(const QString &folder, const QString &pattern) {
    // An empty folder returns nothing here, because QDir with empty text would list the current
    // directory. Hidden files are included, and names are sorted ignoring case.
    if (folder.isEmpty())
        return {};
    // Patterns match without regard to letter case, as on the systems the
    // recordings come from.
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString controllaCartella(const QString &folder) {
    ModuleError::Trace trace(kObject, QStringLiteral("controllaCartella"));
    const QFileInfo info(folder);
    // A directory counts only when it can be entered. For example, "rec/../data/" comes back as
    // the cleaned absolute path ending in "data". Empty text, a plain file or a closed directory
    // all fall back to the program folder.
    if (!folder.isEmpty() && info.isDir() && info.isExecutable())
        return QDir::cleanPath(info.absoluteFilePath());
    return programFolder();
}

QStringList recordingNames(const QString &folder) {
    return namesMatching(folder, kRecordingPattern);
}

bool hasLegacyRecordings(const QString &folder) {
    return !namesMatching(folder, kLegacyPattern).isEmpty();
}

QString fullName(const QString &folder, const QString &entry) {
    return ClassFile().getFullFileName(folder, entry);
}

PreviewFields unknownPreview() {
    const QString q = QStringLiteral("?");
    return {q, q, q, q, q, q, q};
}

QString lengthText(int32_t samples, int32_t sps) {
    // A zero rate would divide by zero. Otherwise 2048 samples at 1000 per second give 2.048
    // seconds.
    if (sps == 0)
        return QStringLiteral("?");
    return ModuleStrings::getStringOfTime(0, false, static_cast<double>(samples) / sps, 0);
}

PreviewFields previewFields(const ClassFileOrvano &r) {
    PreviewFields f;
    f.date = r.Data();
    f.time = r.ora();
    f.sps = QString::number(r.sps());
    f.length = lengthText(r.NumeroCampioni(), r.sps());
    f.channels = QString::number(r.numerocanali());
    f.type = r.tipo();
    f.label = r.Label();
    return f;
}

QString joinSelection(const QString &folder, const QStringList &entries,
                      const std::vector<int> &selectedRows) {
    std::vector<int> rows = selectedRows;
    // Sorting makes the order follow the list rather than the order of selection. Out-of-range
    // rows are dropped, and a row given twice is joined twice.
    std::sort(rows.begin(), rows.end());
    QStringList paths;
    for (int row : rows)
        if (row >= 0 && row < entries.size())
            paths << fullName(folder, entries[row]);
    return paths.join(kCrLf);
}

DeleteResult deleteEntries(const QString &folder, const QStringList &entries,
                           const std::vector<int> &selectedRows) {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdCancella_Click"));
    std::vector<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    DeleteResult result;
    for (int row : rows) {
        if (row < 0 || row >= entries.size())
            continue;
        const QString path = fullName(folder, entries[row]);
        // A failed removal is recorded and the loop goes on, while lastIndex still moves to that
        // row.
        if (!QFile::remove(path))
            result.failed << path;
        result.lastIndex = row;
    }
    return result;
}

int rowAfterDelete(int lastIndex, int deleted, int count) {
    if (count <= 0)
        return -1;
    // Example: rows 3 to 5 deleted, so lastIndex is 5 and deleted is 3; in a reloaded list of 7
    // this gives 5 + 1 - 3 = 3. If the result would fall past the end, it is clamped to the last
    // row, count - 1.
    return std::clamp(lastIndex + 1 - deleted, 0, count - 1);
}

void showDeleteFailures(const QStringList &failed, int16_t language) {
    if (failed.isEmpty())
        return;
    QStringList shown;
    for (const QString &f : failed)
        shown << QDir::toNativeSeparators(f);
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("These files could not be deleted:"),
                                  QStringLiteral("Questi file non possono essere eliminati:"), language) +
            kCrLf + shown.join(kCrLf),
        Dialogs::vbOKOnly | Dialogs::vbExclamation,
        ModuleStrings::getString3(QStringLiteral("Delete File/s"), QStringLiteral("Elimina File"), language));
}

} // namespace FileManagement
