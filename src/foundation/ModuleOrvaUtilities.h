#pragma once
// Small helpers of the application module that windows and modules all over the
// program call: file names and file operations, the messages of the access codes
// of ClassFile, and the saturation of a 32-bit value. (The PC sound is
// playPcSound of SoundPlayer.h.)

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace ModuleOrva {

// A new full name that no file has: the name without its extension (the folder
// kept), "[", the present date and time "YYYY-MM-DD_HH-MM-SS", "]" and ".orv".
// A name already taken waits for the next second.
QString creaNomeNuovoFileProgressivo(const QString &fileName);

// The text after the last folder separator; the whole text without one.
QString EstraiNomefile(const QString &fileName);

// Copies the file into the folder (replacing a file of the same name) and returns
// the copy's full name, or the empty text when the copy failed. A folder that is
// the source's own folder copies nothing and returns the source's name.
QString copyFile(const QString &sourceFullFileName, const QString &destinationFolder);

// copyFile that never replaces another file: when the folder already holds a
// file of the source's name whose content differs, nothing is copied and the
// result is empty with `clash` set; a file there with the same bytes counts as
// copied already (its name is returned). Otherwise as copyFile.
QString copyFileWithoutReplacing(const QString &sourceFullFileName, const QString &destinationFolder,
                                 bool &clash);

// True when both names lead to the same file or folder: their canonical paths
// are equal (letter case counts, except on Windows). A path that does not exist
// compares by its cleaned absolute path; an empty name matches nothing.
bool isSamePath(const QString &a, const QString &b);

// True when the file can be opened for reading.
bool doesExist(const QString &fullFileName);
// True when the path exists and is a folder.
bool doesExistFolder(const QString &path);

// The critical box of an access code of ClassFile::accesso: 1 path not found,
// 2 bad file name, 3 file not found, -1 other error; nothing for 0 or any other
// code.
void showMessageErrorOfClassFile(int16_t code, int language);

// The box of showMessageErrorOfClassFile for a file that could not be read, with
// the path on a line of its own: the access code of the file, or the general
// access error (-1) when the file opens but its content is not what was expected.
// A reason, when given, follows the path on a line of its own.
void showMessageErrorOfUnreadableFile(const QString &fileName, int language,
                                      const QString &reason = QString());

// The box of a settings file ("orvano.ini", "work.ini") that could not be
// written, each path on a line of its own; nothing for no path. The settings
// stay as they are in memory.
void showMessageErrorOfUnwritableSettings(const QStringList &paths, int language);

// The box of showMessageErrorOfClassFile for a file that could not be written,
// with the path on a line of its own: the path message naming the folder when
// the folder is missing or takes no files, the access message naming the file
// when it is read-only or the write failed otherwise.
void showMessageErrorOfUnwritableFile(const QString &fileName, int language);

// The file-management window: opened modally on the folder (with its Arrange menu
// when areEnabledElaborations), it puts the chosen recordings into nomefile,
// full names joined by CR LF in list order, or the empty text when nothing was
// chosen. The window lives in a library above this one; the program installs the
// opener at start (tests install their own). Without one nothing is chosen.
using FileManagementOpener =
    std::function<QString(bool areEnabledElaborations, const QString &folder, int language)>;
void installFileManagementOpener(FileManagementOpener opener);
void openFrmFileManagement(bool areEnabledElaborations, const QString &folder, QString &nomefile,
                           int language);

// A 32-bit value whose arithmetic overflowed: a positive one becomes the largest
// value, any other the smallest. Values of other types are left as they are.
void setValueWithinRange(int32_t &value);
template <typename T> void setValueWithinRange(T &) {}
// CLng for a value that stands for a sample: rounded half to even, but a value
// beyond the 32-bit range takes the nearest end of it (NaN gives 0).
int32_t clngWithinRange(double v);

} // namespace ModuleOrva
