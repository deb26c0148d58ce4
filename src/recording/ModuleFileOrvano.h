#pragma once
// Automatic names of the recording files, the write of a new recording that
// tells the user which path failed, the message of a recording that could not
// be read, and the channel of a recording with the largest amplitude.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class ClassFileOrvano;

namespace ModuleFileOrvano {

// Writes the recording whole under fullName (Nome, crea, Scrivi). A failure
// that the error handler has not shown already gets the message that names the
// path (the folder, or the read-only file); an old file of that name stays as
// it was. A recording of more traces than one file can describe is named
// instead (checkFitsOneRecording). True when written.
bool writeRecording(ClassFileOrvano &recording, const QString &fullName, int language);
// The message of a failed crea or write of the recording, unless the error
// handler has shown it already.
void showWriteFailure(const ClassFileOrvano &recording, int language);

// A recording made of many traces (gathers, stacks, downhole results, processed
// and stacked sections) is checked before it is written: its channel count must
// fit the header's count, and its header the file's first 50000 bytes. A count
// alone is judged before anything is built for it.
bool channelCountFits(qint64 channels);
bool fitsOneRecording(const ClassFileOrvano &recording);
// Why such a recording is not written, in the user's language: "too many
// traces for one recording file ...".
QString tooManyTracesReason(int language);
// One box naming the recordings that were not written for that reason.
void showTooManyTraces(const QStringList &names, int language,
                       const QString &title = QStringLiteral("Orvano"));
// fitsOneRecording, else the box naming the recording (its Nome, or `name`
// when given) and false.
bool checkFitsOneRecording(const ClassFileOrvano &recording, int language, const QString &name = QString());
// The message of a recording whose header or samples could not be read
// (LeggiHeader, readWholeSamples), naming its path: why the file cannot be read,
// and for a file whose header reads but whose samples end before the count it
// states, that it is cut short.
void showReadFailure(const ClassFileOrvano &recording, int language);
// A recording that cannot be shown: "Error in Waveform Display" / "Errore
// nell'apertura del file", titled "Orvano" (the viewer, the reflection survey,
// the downhole wizard's channel selection).
void messaggioFiledanneggiato(int language);
// The same box with the file it is about on a line of its own.
void messaggioFiledanneggiato(int language, const QString &fileName);

// "YYYY-MM-DD_HH-MM-SS_<sps 00000>_<length in 1/100 s 00000>_<channels 000>_<tag>.orv"
// in the folder. With askUser True and the setting "File name required" on, the
// save dialog is offered preset to that path; the result is then the name the
// user confirmed, or the empty text when the user cancelled.
QString getFileNameToSave(int16_t channels, const QString &tag, int32_t sps, double length,
                          const QString &folder, bool askUser, int16_t language, const QDateTime &dateTime);

// The likeliest horizontal channel of a shear shot: among channels 2..n, the
// one with the largest amplitude band (its band rounded half to even becomes
// the bar the next one must pass); 0 when there is none. Channel 1, the
// vertical, is never chosen.
int getChannelWithGreaterAmplitude(const ClassFileOrvano &recording);

} // namespace ModuleFileOrvano
