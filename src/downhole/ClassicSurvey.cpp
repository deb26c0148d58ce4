#include "ClassicSurvey.h"

#include "ClassFile.h"
#include "ClassString.h"
#include "ModuleError.h"
#include "ModuleMyXML.h"
#include "ModuleOrvaUtilities.h"
#include "TextFile.h"
#include "Vb.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace ClassicSurvey {

namespace {

const QString kObject = QStringLiteral("Module - ClassicSurvey");
const QString kCrLf = QStringLiteral("\r\n");

void run(const QString &path, int operation, const QString &keyLines, QString &values,
         std::vector<QStringList> &table) {
    ModuleMyXML::MyXML(path, operation, keyLines, values, table);
}

} // namespace

std::vector<ShotRecord> readRecords(const QString &surveyFile) {
    std::vector<ShotRecord> out;
    if (!QFileInfo(surveyFile).isFile())
        return out;
    QString names = QStringLiteral("Profondita\r\nBattuta\r\nFile\r\nAbilitato\r\nCanale\r\nCartella");
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::ReadTable, QString(), names, table);
    out.reserve(table.size());
    for (const QStringList &row : table)
        out.push_back({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4), row.value(5)});
    return out;
}

void appendRecord(const QString &surveyFile, const QStringList &lines) {
    QString values = lines.join(kCrLf);
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::AppendRecord, QString(), values, table);
}

QStringList addedRecordLines(const QString &fileName) {
    return {QStringLiteral("Profondita=") + kUnknownDepth, QStringLiteral("Battuta=") + kUnknownShot,
            QStringLiteral("File=") + fileName, QStringLiteral("Abilitato=Si"), QStringLiteral("Canale=0")};
}

QStringList shotRecordLines(const QString &depthText, const QString &shot, const QString &fileName) {
    return {QStringLiteral("Profondita=") + depthText, QStringLiteral("Battuta=") + shot,
            QStringLiteral("File=") + fileName, QStringLiteral("Abilitato=Si"), QStringLiteral("Canale=0")};
}

QStringList summedRecordLines(const QString &shot, const QString &depthText, const QString &fileName) {
    return {QStringLiteral("Battuta=") + shot, QStringLiteral("Profondita=") + depthText,
            QStringLiteral("File=") + fileName, QStringLiteral("Abilitato=Si"), QStringLiteral("Canale=0")};
}

void removeRecord(const QString &surveyFile, const QString &keyLine) {
    QString values;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::RemoveRecord, keyLine, values, table);
}

QString recordText(const QString &surveyFile, const QString &keyLine) {
    if (!QFileInfo(surveyFile).isFile())
        return QString();
    QString values;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::ReadRecord, keyLine, values, table);
    return values;
}

void setField(const QString &surveyFile, const QString &keyLine, const QString &name, const QString &value) {
    QString values = value;
    std::vector<QStringList> table;
    run(surveyFile, ModuleMyXML::SetField, keyLine + kCrLf + name, values, table);
}

void disableAll(const QString &surveyFile, const QString &keyLine) {
    ModuleError::Trace trace(kObject, QStringLiteral("disableAll"));
    // The record file selects only the first record that holds a line; every
    // record naming the recording must stop counting, so walk the file here.
    QString text;
    if (!TextFile::readText(surveyFile, text))
        throw ModuleError::RuntimeError(53, QStringLiteral("File not found"));
    QStringList lines = text.split(kCrLf);
    bool inside = false, holdsKey = false;
    qsizetype start = -1;
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == QLatin1String("[INIZIO]")) {
            inside = true;
            holdsKey = false;
            start = i;
        } else if (inside && lines[i] == QLatin1String("[FINE]")) {
            inside = false;
            if (holdsKey)
                for (qsizetype j = start + 1; j < i; ++j)
                    if (lines[j].startsWith(QLatin1String("Abilitato=")) &&
                        lines[j] != QLatin1String("Abilitato=No")) {
                        lines[j] = QStringLiteral("Abilitato=No");
                        changed = true;
                    }
        } else if (inside && lines[i] == keyLine) {
            holdsKey = true;
        }
    }
    if (changed && !TextFile::writeText(surveyFile, lines.join(kCrLf)))
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: %1").arg(surveyFile));
}

QString surveyFolder(const QString &surveyFile) {
    return QFileInfo(surveyFile).absolutePath();
}

bool isPlainFileName(const QString &fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
           !fileName.contains(QLatin1Char(':'));
}

QString recordingPath(const QString &surveyFile, const QString &fileName) {
    if (!isPlainFileName(fileName))
        return QString();
    return ClassFile().getFullFileName(surveyFolder(surveyFile), fileName);
}

QString listHeader(int language) {
    return language == 1 ? QStringLiteral("Abilitato - Battuta  -  Prof -                    File")
                         : QStringLiteral(" Enabled  -   Shot   - Depth -                    File");
}

QString listItem(const ShotRecord &record, int language) {
    const bool italian = language == 1;
    QString enabled;
    if (record.enabled == QLatin1String("Si"))
        enabled = italian ? QStringLiteral("    Si   ") : QStringLiteral("   Yes   ");
    else if (record.enabled == QLatin1String("No"))
        enabled = QStringLiteral("    No   ");
    else
        enabled = QString(9, QLatin1Char(' '));
    QString shot = record.shot;
    if (shot == QLatin1String("P"))
        shot = QStringLiteral("    P   ");
    else if (shot == QLatin1String("S"))
        shot = italian ? QStringLiteral("Sinistra") : QStringLiteral("  Left  ");
    else if (shot == QLatin1String("D"))
        shot = italian ? QStringLiteral(" Destra ") : QStringLiteral("  Right ");
    const QString depth = record.depth == kUnknownDepth
                              ? QStringLiteral(" ????")
                              : ClassString().getFormatInUsa(Vb::val(record.depth), QStringLiteral(" 00.0"));
    // A name of fewer than four characters has no extension to leave out.
    const QString name = record.file.size() < 4 ? record.file : record.file.left(record.file.size() - 4);
    const QString sep = QStringLiteral(" - ");
    return enabled + sep + shot + sep + depth + sep + name;
}

QString depthText(int tenths) {
    return ClassString().getFormatInUsa(tenths / 10.0, QStringLiteral("00.0"));
}

void sortItems(std::vector<ProcessingItem> &items) {
    auto key = [](const ProcessingItem &i) { return std::llround(Vb::val(i.depthText) * 10.0); };
    std::stable_sort(items.begin(), items.end(), [&key](const ProcessingItem &a, const ProcessingItem &b) {
        const auto ka = key(a), kb = key(b);
        if (ka != kb)
            return ka < kb;
        if (a.channel != b.channel)
            return a.channel < b.channel;
        return a.fileName < b.fileName;
    });
}

} // namespace ClassicSurvey
