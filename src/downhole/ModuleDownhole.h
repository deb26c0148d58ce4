#pragma once
// The operations of the downhole module that the classic survey window uses:
// telling a wizard survey from a classic one, bringing a classic survey's
// recordings into its folder, and testing a recording against the survey.
// The wizard's survey file, its depth sequence and the tests on its recording
// list live here too; the step machine is DownholeWizard.

#include "DownholeSurvey.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace ModuleDownhole {

// True for a wizard survey: the first "Version" line after the line "File cdh"
// holds a number above 0. False for a missing file and for a classic survey.
bool checkVersionDownholeFile(const QString &fileName);

// Offers to copy a recording into the survey folder. True when it lies there
// already (same canonical folder) or was copied. A file of that name already in
// the folder with another content is never replaced: the user is told and the
// result is false. False also when the user declines or the copy fails.
bool copyFile(const QString &source, const QString &targetFolder, int language);

// Brings the recordings of a classic survey into its folder: for every record
// whose recording is missing there, offers to copy it from the record's
// "Cartella", or says that it cannot be found. When any record names a folder,
// the survey is rewritten with "Cartella" kept only for the records whose
// recording is still outside the survey folder (it is their only pointer).
// Nothing happens for a missing survey or one without records.
void checkFiles(const QString &surveyFile, int language);

// True when the survey has no file or no record yet, else when the header of
// its first record's recording can be read and has exactly this sampling rate,
// sample count and channel count.
bool areCompatibleToDownholeSettings(int32_t sps, int32_t numberOfSamples, int32_t numberOfChannels,
                                     const QString &surveyFile);

// "The settings are not compatible." in a critical box titled "DownHole".
void showMessageNoCompatibility(int language);

// ---- The wizard's survey file ----

// Writes the survey file whole (through a temporary file, so a failure leaves
// the old file as it was). False, with the reason naming the path in `error`,
// when it cannot be written. A line break inside a text value is written as a
// blank, so no value can start a line of its own. The survey's unread lines
// follow its entries.
bool saveDownholeList(const DownholeSurvey &survey, const QString &fullFileName, QString *error = nullptr);
// Reads a survey file into `out` (new configuration and entries; the folder and
// name of the file as workFolder and fileName). A key that is missing reads as
// empty text, 0 or false; the first occurrence of a key wins. NotWizard for a
// missing file or one without a wizard "File cdh" section (out is then empty);
// Damaged when a number does not fit its field ("Version", "Selected channel",
// "Shot type", "Gain", "Id", "Sps"): such a value reads as a new entry's or
// channel's, and `problem` names the key. Lines of recording entries that
// cannot be taken apart (a damaged "FileDownHoleClass" line ran them into
// another block), and the last entry when the file ends inside it before its
// "File name=" line, go to out.unreadLines, which a save writes back
// unchanged: they are no entries, so their shots count as not recorded, and a
// channel's section line among them starts no channel (read again, the file
// written back would otherwise hold that channel twice).
SurveyLoad loadDownholeList(const QString &fullFileName, DownholeSurvey &out, QString *problem = nullptr);

// The full name of an entry's recording in the survey's folder; empty text
// (a recording that is missing) for a name with a folder part or "..", which
// would lead outside the survey's folder.
QString recordingPath(const DownholeSurvey &survey, const ClassFileDownhole &entry);
// An entry's recording as messages name it: its full name, else the name the
// entry holds, else (an entry without a name) the survey file with the
// entry's depth and shot type.
QString recordingShown(const DownholeSurvey &survey, const ClassFileDownhole &entry, int language);

// Ascending by depth, then shot type, then file name (character codes).
void sortListFiles(DownholeList &list);
// The entries of one shot type, in list order; the entries are shared.
DownholeList getListByShotType(const DownholeList &list, int16_t shotType);
// " 00.0" with "." whatever the locale: " 05.0", " 12.3", " 100.0".
QString getDepthString(double depth);
// "P", "S-Left" / "S-Sinistra", "S-Right" / "S-Destra"; empty for other codes.
QString shotTypeText(int16_t shotType, int language);

// The survey file's form of a depth, maximum depth or step: the shortest digits
// that read back to the same double, "." always, no leading blank ("10", "2.5",
// "0.3").
QString depthText(double value);
// A text value of the survey file with CR and LF turned into blanks.
QString oneLine(const QString &value);

// ---- Depth sequence and shots to do ----

// Depths further apart than this are different depths; closer ones are the
// same depth (a depth read back from a file, or built by other additions).
inline constexpr double kDepthTolerance = 0.0005;
bool isSameDepth(double a, double b);
// The most depths a survey may have.
inline constexpr int kMaximumDepths = 100000;
// True when the sequence can be enumerated: a finite step above 0, a finite
// maximum depth, and at most kMaximumDepths depths.
bool isDepthSequenceValid(double maximumDepth, double step);
// The depths in shooting order, each the previous plus or minus the step (never
// a multiple): from 0 up to the maximum depth, or with orderDownTop from the
// maximum depth down to 0. Empty for a sequence that is not valid.
std::vector<double> depthSequence(double maximumDepth, double step, bool orderDownTop);
// The shots not yet recorded, new entries in shooting order (within a depth P,
// left S, right S). A shot counts as recorded when an entry of its type has the
// same depth (isSameDepth). Empty for a sequence that is not valid.
DownholeList getMissingShots(double maximumDepth, double step, bool orderDownTop, const DownholeList &list);
// True when every S entry has a horizontal channel above 1 (true for an empty
// list and one without S entries).
bool areSelectedTheChannels(const DownholeList &list);

} // namespace ModuleDownhole
