#pragma once
// The operations of the downhole module that the classic survey window uses:
// telling a wizard survey from a classic one, bringing a classic survey's
// recordings into its folder, and testing a recording against the survey.
// (The wizard's own survey file, step machine and processing build on these.)

#include <QString>
#include <cstdint>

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

} // namespace ModuleDownhole
