#pragma once
// What the file-management window does with its folder, apart from showing it:
// the folder check, the listed recordings, the older recordings that wait for
// conversion, the texts of the preview, the names handed to the caller on Open,
// and the deletion of the selected entries with the entry selected afterwards.
//
// Entries are file names without folder, in list order; rows count from 0.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class ClassFileOrvano;

namespace FileManagement {

// Pattern of the listed recordings and of the older ones.
inline const QString kRecordingPattern = QStringLiteral("*.orv");
inline const QString kLegacyPattern = QStringLiteral("*.stp");

// The folder when it exists and can be entered, else the program folder.
QString controllaCartella(const QString &folder);

// The recordings of the folder, by name as the list shows them.
QStringList recordingNames(const QString &folder);
// True when the folder holds recordings of the older format.
bool hasLegacyRecordings(const QString &folder);

// The full path of an entry of the list.
QString fullName(const QString &folder, const QString &entry);

// The seven texts of the preview.
struct PreviewFields {
    QString date, time, sps, length, channels, type, label;
    bool operator==(const PreviewFields &) const = default;
};
// "?" in every field: no file or a header that cannot be read.
PreviewFields unknownPreview();
PreviewFields previewFields(const ClassFileOrvano &recording);
// The length of samples at a sampling rate as the preview shows it ("?" at 0 per second).
QString lengthText(int32_t samples, int32_t sps);

// Open: the full paths of the selected rows, in list order, joined by CR LF.
QString joinSelection(const QString &folder, const QStringList &entries,
                      const std::vector<int> &selectedRows);

// Delete: the files of the selected rows are deleted in list order.
struct DeleteResult {
    int lastIndex = -1; // row of the last selected entry
    QStringList failed; // full paths of the files that could not be deleted
};
DeleteResult deleteEntries(const QString &folder, const QStringList &entries,
                           const std::vector<int> &selectedRows);
// The row to select in the reloaded list of `count` entries after `deleted`
// entries up to lastIndex went: where the block began, within the list; -1 for
// an empty list.
int rowAfterDelete(int lastIndex, int deleted, int count);
// The box that names the files that could not be deleted (nothing for none).
void showDeleteFailures(const QStringList &failed, int16_t language);

} // namespace FileManagement
