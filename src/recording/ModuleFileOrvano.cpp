/*
 * Names, writes and reports recording files. getFileNameToSave builds the automatic name and may
 * offer the save dialog. writeRecording first runs checkFitsOneRecording, then sets the name and
 * calls crea and Scrivi, passing failures to showWriteFailure. The read-failure and damaged-file
 * boxes and the search for the channel with the largest band complete the set. Every user text is
 * chosen by getString3 for the caller's language and shown through Dialogs::msgBox or the
 * ModuleOrva messages.
 */
#include "ModuleFileOrvano.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "RecordingSettings.h"
#include "Vb.h"

#include <QFileInfo>
#include <limits>

namespace ModuleFileOrvano {

namespace {

// Same rule as the converter's join: a slash is added only when the folder ends in neither '/' nor
// '\'.
QString joinFolder(const QString &folder, const QString &name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString getFileNameToSave(int16_t channels, const QString &tag, int32_t sps, double length,
                          const QString &folder, bool askUser, int16_t language, const QDateTime &dateTime) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleFileOrvano"), QStringLiteral("getFileNameToSave"));
    QString result;
    t.step(0, [&] {
        // For 2018-03-07 10:22:33, sps 1000, length 0.5, 24 channels and tag "StckAv", this gives
        // "2018-03-07_10-22-33_01000_00050_024_StckAv.orv", since round(0.5 * 100) is 50.
        const QString name = dateTime.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QLatin1Char('_') +
                             Vb::format(sps, QStringLiteral("00000")) + QLatin1Char('_') +
                             Vb::format(Vb::round(length * 100), QStringLiteral("00000")) + QLatin1Char('_') +
                             Vb::format(channels, QStringLiteral("000")) + QLatin1Char('_') + tag +
                             QStringLiteral(".orv");
        result = joinFolder(folder, name);
        // The setting starts at 1 (RecordingSettings), so the dialog is offered unless it has been
        // switched off.
        if (askUser && RecordingSettings::fileNameRequired() != 0)
            result = ModuleFormSave::selectFileNameToSave(result, QStringLiteral("*.orv"),
                                                          QStringLiteral(".orv"), false, language, true);
    });
    return result;
}

bool writeRecording(ClassFileOrvano &recording, const QString &fullName, int language) {
    // The fit check comes before setNome and crea, so nothing is created for a recording whose
    // header cannot hold it.
    if (!checkFitsOneRecording(recording, language, fullName))
        return false;
    recording.setNome(fullName);
    if (recording.crea() && recording.Scrivi())
        return true;
    // Nome is now fullName, so the failure message names the path that was tried.
    showWriteFailure(recording, language);
    return false;
}

void showWriteFailure(const ClassFileOrvano &recording, int language) {
    // lastFailureShown keeps a failure that the recording has already reported from being shown
    // twice.
    if (!recording.lastFailureShown())
        ModuleOrva::showMessageErrorOfUnwritableFile(recording.Nome(), language);
}

bool channelCountFits(qint64 channels) {
    // The count must fit int16_t, 0..32767: 40000 or -1 gives false.
    return channels >= 0 && channels <= std::numeric_limits<int16_t>::max();
}

bool fitsOneRecording(const ClassFileOrvano &recording) {
    return recording.headerFits();
}

QString tooManyTracesReason(int language) {
    return ModuleStrings::getString3(
        QStringLiteral("too many traces for one recording file (its header has no room to describe them)"),
        QStringLiteral("troppe tracce per un solo file di registrazione (la sua intestazione non ha spazio "
                       "per descriverle)"),
        language);
}

void showTooManyTraces(const QStringList &names, int language, const QString &title) {
    if (names.isEmpty())
        return;
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("These recordings were not written, "),
                                  QStringLiteral("Queste registrazioni non sono state scritte, "), language) +
            tooManyTracesReason(language) + QStringLiteral(":\r\n") + names.join(QStringLiteral("\r\n")),
        Dialogs::vbOKOnly | Dialogs::vbExclamation, title);
}

bool checkFitsOneRecording(const ClassFileOrvano &recording, int language, const QString &name) {
    if (fitsOneRecording(recording))
        return true;
    // An empty name falls back to the recording's own Nome.
    showTooManyTraces({name.isEmpty() ? recording.Nome() : name}, language);
    return false;
}

void showReadFailure(const ClassFileOrvano &recording, int language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleFileOrvano"), QStringLiteral("showReadFailure"));
    const QString &path = recording.Nome();
    // A file gone since its header was read is simply missing, not cut short.
    const bool cutShort = recording.HeaderOk() && recording.numerocanali() > 0 && QFileInfo(path).isFile();
    ModuleOrva::showMessageErrorOfUnreadableFile(
        path, language,
        cutShort
            ? (language == 1 ? QStringLiteral(
                                   "Il file termina prima dell'ultimo campione dichiarato nell'intestazione.")
                             : QStringLiteral("The file ends before the last sample its header states."))
            : QString());
}

void messaggioFiledanneggiato(int language) {
    // An empty name adds no second line.
    messaggioFiledanneggiato(language, QString());
}

void messaggioFiledanneggiato(int language, const QString &fileName) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleFileOrvano"),
                             QStringLiteral("messaggioFiledanneggiato"));
    QString text = ModuleStrings::getString3(QStringLiteral("Error in Waveform Display"),
                                             QStringLiteral("Errore nell'apertura del file"), language);
    if (!fileName.isEmpty())
        text += QStringLiteral("\r\n") + fileName;
    Dialogs::msgBox(text, Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("Orvano"));
}

int getChannelWithGreaterAmplitude(const ClassFileOrvano &recording) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleFileOrvano"),
                             QStringLiteral("getChannelWithGreaterAmplitude"));
    int best = 0;
    // Bands of 32-bit samples reach 2^32: the best so far is kept wider, rounded
    // as before.
    double bestAmplitude = 0;
    // Starting at 2 keeps channel 1 out, and fewer than two channels return 0. The bar is the
    // rounded band: with bands 10.5 on channel 2 and 10.2 on channel 3, the bar becomes 10 and
    // channel 3 wins.
    for (int c = 2; c <= recording.numerocanali(); ++c) {
        const double band = recording.Banda(c);
        if (band > bestAmplitude) {
            best = c;
            bestAmplitude = Vb::round(band);
        }
    }
    return best;
}

} // namespace ModuleFileOrvano
