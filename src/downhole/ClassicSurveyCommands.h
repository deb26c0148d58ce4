#pragma once
// The record commands of the classic downhole survey that need no window: the
// survey check, taking recordings made earlier into the survey, summing the
// repeated shots before processing and the processing items of a shot type.
// Each reads what it needs from the survey file and writes its change at once.

#include "ClassicSurvey.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ClassicSurveyCommands {

// True when every enabled record has a known depth and shot, every enabled
// depth has its P, S-right and S-left shots, and every record's recording is
// readable and matches the survey's first one. Otherwise false after its
// message (none for a missing survey file). `rememberedDepth` gets the depth
// text of the last enabled record examined.
bool Check(const QString &surveyFile, int language, QString &rememberedDepth);

// "Add": each recording whose header can be read and that matches the survey
// is brought into the survey folder (a different file of that name there is
// never replaced: the user is told and the recording skipped) and appended
// with unknown depth and shot. Those that do not match get the
// incompatibility message. Returns how many were appended.
int addRecordings(const QString &surveyFile, const QStringList &paths, int language);

// Sums every group of enabled records of one shot type at one depth (depths
// equal to 0.1 m). Only a sum that was written disables the group's records
// (every record that names one of them) and appends the sum's record; the
// survey is written once, after the last group or where a stacking ends the
// summing. False when the stacking refused a group (it has said why): the
// processing ends.
bool sumRepeatedShots(const QString &surveyFile, int language);

// The processing items of the enabled records of one shot code: channel 1 for
// "P", the record's "Canale" otherwise.
std::vector<ProcessingItem> itemsOf(const std::vector<ShotRecord> &records, const QString &shot,
                                    const QString &surveyFile);

// A "Canale" value as a channel number: the nearest integer (halves to even), 0
// for a text that is no number or far beyond any channel.
int channelOf(const QString &text);

} // namespace ClassicSurveyCommands
