#include "ModuleDownhole.h"

#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassicSurvey.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "TextFile.h"
#include "Vb.h"

#include <QFileInfo>

namespace ModuleDownhole {

namespace {

const QString kObject = QStringLiteral("Module - ModuleDownhole");

QString tr(const char *english, const char *italian, int language) {
    return ModuleStrings::getString3(QString::fromUtf8(english), QString::fromUtf8(italian), language);
}

QString copyTitle(int language) {
    return tr("Copy file", "Copia file", language);
}

} // namespace

bool checkVersionDownholeFile(const QString &fileName) {
    ModuleError::Trace trace(kObject, QStringLiteral("checkVersionDownholeFile"));
    QString text;
    if (!QFileInfo(fileName).isFile() || !TextFile::readText(fileName, text))
        return false;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype start = lines.indexOf(QStringLiteral("File cdh"));
    if (start < 0)
        return false;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq) == QLatin1String("Version")) {
            const double v = Vb::val(lines[i].mid(eq + 1));
            return v >= 0.5 && v < 32767.5 ? Vb::cint(v) > 0 : v > 0;
        }
    }
    return false;
}

bool copyFile(const QString &source, const QString &targetFolder, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("copyFile"));
    const QFileInfo info(source);
    const QString name = info.fileName();
    const QString sourceFolder = info.absolutePath();
    if (ModuleOrva::isSamePath(sourceFolder, targetFolder))
        return true;
    const QString question =
        language == 1
            ? QStringLiteral("E' necessario copiare il file %1 dalla cartella %2 nella cartella %3\r\n"
                             "Vuoi eseguire la copia?")
                  .arg(name, sourceFolder, targetFolder)
            : QStringLiteral("It's necessary to copy the file %1 from the folder %2 to the folder %3\r\n"
                             "Do you want copy the file?")
                  .arg(name, sourceFolder, targetFolder);
    if (Dialogs::msgBox(question, Dialogs::vbYesNo | Dialogs::vbQuestion, copyTitle(language)) !=
        Dialogs::vbYes)
        return false;
    bool clash = false;
    const QString copied = ModuleOrva::copyFileWithoutReplacing(source, targetFolder, clash);
    if (clash) {
        Dialogs::msgBox(
            language == 1
                ? QStringLiteral("Il file %1 esiste già nella cartella %2 con un altro contenuto: "
                                 "non viene sostituito.")
                      .arg(name, targetFolder)
                : QStringLiteral("The file %1 already exists in the folder %2 with another content: "
                                 "it is not replaced.")
                      .arg(name, targetFolder),
            Dialogs::vbCritical, copyTitle(language));
        return false;
    }
    return !copied.isEmpty();
}

void checkFiles(const QString &surveyFile, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("checkFiles"));
    std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    if (records.empty())
        return;
    const QString folder = ClassicSurvey::surveyFolder(surveyFile);
    bool anyFolder = false;
    std::vector<bool> outside(records.size(), false);
    for (size_t i = 0; i < records.size(); ++i) {
        const ShotRecord &r = records[i];
        anyFolder = anyFolder || !r.folder.isEmpty();
        const QString here = ClassicSurvey::recordingPath(surveyFile, r.file);
        if (!here.isEmpty() && ModuleOrva::doesExist(here))
            continue;
        outside[i] = true;
        const QString elsewhere = ClassicSurvey::isPlainFileName(r.file) && !r.folder.isEmpty()
                                      ? ClassFile().getFullFileName(r.folder, r.file)
                                      : QString();
        if (!elsewhere.isEmpty() && ModuleOrva::doesExist(elsewhere)) {
            if (copyFile(elsewhere, folder, language))
                outside[i] = false;
            else
                Dialogs::msgBox(
                    tr("The copy of the file is not done.", "La copia del file non è stata fatta", language),
                    Dialogs::vbCritical, copyTitle(language));
        } else {
            const QString shown = elsewhere.isEmpty() ? r.file : elsewhere;
            Dialogs::msgBox(language == 1 ? QStringLiteral("Il file %1 non è stato trovato.").arg(shown)
                                          : QStringLiteral("The file %1 not found.").arg(shown),
                            Dialogs::vbCritical, copyTitle(language));
        }
    }
    if (!anyFolder)
        return;
    QString text;
    for (size_t i = 0; i < records.size(); ++i) {
        const ShotRecord &r = records[i];
        text += QStringLiteral(
                    "[INIZIO]\r\nFile=%1\r\nBattuta=%2\r\nProfondita=%3\r\nAbilitato=%4\r\nCanale=%5\r\n")
                    .arg(r.file, r.shot, r.depth, r.enabled, r.channel);
        if (outside[i] && !r.folder.isEmpty())
            text += QStringLiteral("Cartella=") + r.folder + QStringLiteral("\r\n");
        text += QStringLiteral("[FINE]\r\n");
    }
    if (!TextFile::writeText(surveyFile, text))
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: %1").arg(surveyFile));
}

bool areCompatibleToDownholeSettings(int32_t sps, int32_t numberOfSamples, int32_t numberOfChannels,
                                     const QString &surveyFile) {
    ModuleError::Trace trace(kObject, QStringLiteral("areCompatibleToDownholeSettings"));
    const std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    if (records.empty())
        return true;
    const QString first = ClassicSurvey::recordingPath(surveyFile, records.front().file);
    if (first.isEmpty())
        return false;
    ClassFileOrvano r;
    r.setNome(first);
    if (!r.LeggiHeader())
        return false;
    return r.sps() == sps && r.NumeroCampioni() == numberOfSamples && r.numerocanali() == numberOfChannels;
}

void showMessageNoCompatibility(int language) {
    Dialogs::msgBox(language == 1 ? QStringLiteral("I parametri non sono compatibili.\r\n"
                                                   "Frequenza, durata o numero di canali sono differenti.")
                                  : QStringLiteral("The settings are not compatible.\r\n"
                                                   "SPS, time or number of channels of are different."),
                    Dialogs::vbCritical, QStringLiteral("DownHole"));
}

} // namespace ModuleDownhole
