/*
 * Maps the seven SurveyData fields to fixed keys through one table, kLines, so parse and toText
 * walk the same keys in the same order. load and save add the file in the program folder, reading
 * and writing through TextFile.
 */
#include "SurveyDataFile.h"

#include "DialogService.h"
#include "ModuleStrings.h"
#include "ProgramFolder.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace SurveyDataFile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One key of the file and the SurveyData member its value fills.
struct Line {
    const char *key;
    QString SurveyData::*field;
};
// The order here is the order toText writes the lines in.
const Line kLines[] = {
    {"Company name", &SurveyData::company},
    {"Operator name", &SurveyData::operatorName},
    {"Customer name", &SurveyData::customer},
    {"Place of survey", &SurveyData::place},
    {"Coordinates of place", &SurveyData::coordinates},
    {"Instrument name-model", &SurveyData::instrument},
    {"Offset", &SurveyData::offset},
};

} // namespace

QString fileName() {
    return QStringLiteral("printerheader.ini");
}

QString filePath() {
    return QDir(programFolder()).filePath(fileName());
}

QString valueOf(const QString &fileText, const QString &key) {
    // Lines are split at CR LF only. Traced: "Offset=a=b" gives "a=b" for "Offset", and a line
    // keyed "Offset " with a trailing blank does not match.
    const QStringList lines = fileText.split(kCrLf);
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (QStringView(line).left(equals) == key)
            return line.mid(equals + 1);
    }
    return {};
}

SurveyData parse(const QString &fileText) {
    SurveyData data;
    for (const Line &l : kLines)
        data.*l.field = valueOf(fileText, QString::fromLatin1(l.key));
    return data;
}

QString toText(const SurveyData &data) {
    QString text;
    for (const Line &l : kLines)
        text += QString::fromLatin1(l.key) + QLatin1Char('=') + data.*l.field + kCrLf;
    return text;
}

bool load(SurveyData &data) {
    // Cleared first, so a failed load leaves every value empty.
    data = {};
    QString text;
    // A directory, or no file at that path, gives false without any read attempt.
    if (!QFileInfo(filePath()).isFile() || !TextFile::readText(filePath(), text))
        return false;
    data = parse(text);
    return true;
}

bool save(const SurveyData &data, int language) {
    const QString path = filePath();
    if (TextFile::writeText(path, toText(data)))
        return true;
    // The message names the file by its absolute path with native separators; no title is given.
    Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("The survey data could not be saved in"),
                                              QStringLiteral("Non è stato possibile salvare i dati "
                                                             "acquisizione in"),
                                              language) +
                        kCrLf + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                    Dialogs::vbExclamation);
    return false;
}

} // namespace SurveyDataFile
