#pragma once
// Small helpers of the application module that windows and modules all over the
// program call: file names and file operations, the messages of the access codes
// of ClassFile, and the saturation of a 32-bit value. (The PC sound is
// playPcSound of SoundPlayer.h.)

#include <QString>
#include <cstdint>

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

// True when the file can be opened for reading.
bool doesExist(const QString &fullFileName);
// True when the path exists and is a folder.
bool doesExistFolder(const QString &path);

// The critical box of an access code of ClassFile::accesso: 1 path not found,
// 2 bad file name, 3 file not found, -1 other error; nothing for 0 or any other
// code.
void showMessageErrorOfClassFile(int16_t code, int language);

// A 32-bit value whose arithmetic overflowed: a positive one becomes the largest
// value, any other the smallest. Values of other types are left as they are.
void setValueWithinRange(int32_t &value);
template <typename T> void setValueWithinRange(T &) {}

} // namespace ModuleOrva
