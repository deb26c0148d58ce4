/*
 * Keeps the file lists of one reflection survey document and reads and writes its ".ref" text,
 * which has one key=value per line and CRLF line breaks. initWithFile checks access through
 * ClassFile, reads the version and joins each stored name with the survey folder, refusing names
 * that would leave it; members are set only once reading has succeeded. textFor always writes
 * version 2, turning each full name back into its stored form through storedName. save writes that
 * text and, on success, adopts the file name and clears the changed flag. The list mutators set
 * the changed flag; setName does not, and setResultFile does so only by elaboration.
 */
#include "classReflection.h"

#include "ClassFile.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const QString kObject = QStringLiteral("Class - classReflection");
const QString kCrLf = QStringLiteral("\r\n");

// Both separators count, so names written with either kind split the same way.
bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

QStringList partsOf(const QString &name) {
    // SkipEmptyParts drops doubled, leading and trailing separators: "\\a//b\\" gives a, b.
    return name.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
}

bool isAbsolute(const QString &name) {
    if (!name.isEmpty() && isSeparator(name.front()))
        return true;
    // A leading separator or a drive letter with a colon, such as "C:\\x" or "C:x", counts as
    // absolute.
    return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter();
}

// The values of every line with the key, in file order.
QStringList valuesOf(const QStringList &lines, const QString &key) {
    QStringList out;
    for (const QString &line : lines) {
        // The key is the text before the first '=' only, so a value may hold '=': "File used=a=b"
        // gives "a=b". Lines without '=' are skipped.
        const qsizetype p = line.indexOf(QLatin1Char('='));
        if (p >= 0 && line.left(p) == key)
            out << line.mid(p + 1);
    }
    return out;
}

} // namespace

QString classReflection::folder() const {
    return ClassFile().extractFolderFromFullFileName(m_name);
}

QString classReflection::at(const QStringList &list, int index) {
    // Positions count from 1; anything outside the list reads as an empty string.
    if (index < 1 || index > list.size())
        return QString();
    return list.at(index - 1);
}

void classReflection::initCollectionOfGatheringCmp(const QStringList &names) {
    m_gatheringCmpFiles = names;
    m_changed = true;
    // The copy is made after the assignment, so the list to stack matches the new gathers exactly;
    // earlier stacking renames are lost.
    m_stackingFiles = m_gatheringCmpFiles;
}

void classReflection::removeFile(int index) {
    if (index < 1 || index > m_filesUsed.size())
        return;
    m_filesUsed.removeAt(index - 1);
    m_changed = true;
}

void classReflection::addFileToUse(const QString &fileName) {
    m_filesUsed << fileName;
    m_changed = true;
}

void classReflection::addFileNameOfGatheringCmp(const QString &fileName) {
    m_gatheringCmpFiles << fileName;
    m_changed = true;
}

void classReflection::changeFileNameToStacking(const QString &newFileName, int index) {
    if (index < 1 || index > m_stackingFiles.size())
        return;
    m_stackingFiles[index - 1] = newFileName;
    m_changed = true;
}

void classReflection::setResultFile(const QString &fileName, bool byElaboration) {
    m_resultFile = fileName;
    if (byElaboration)
        m_changed = true;
}

int16_t classReflection::initWithFile(const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("initWithFile"));
    ClassFile file;
    file.setNome(fileName);
    const int access = file.accesso();
    // A nonzero access code is passed on unchanged and nothing is read.
    if (access != 0)
        return static_cast<int16_t>(access);
    QString text;
    if (!TextFile::readText(fileName, text))
        return -1;
    // Only CRLF splits lines; text with bare LF breaks reads as a single line.
    const QStringList lines = text.split(kCrLf);
    // With no Version key the file is taken as version 1. Only the first Version line counts,
    // rounded before the range check.
    int version = 1;
    const QStringList versions = valuesOf(lines, QStringLiteral("Version"));
    if (!versions.isEmpty()) {
        // A version that no 16-bit number holds is no survey file of ours.
        const double v = Vb::round(Vb::val(versions.first()));
        if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()))
            return -1;
        version = static_cast<int>(v);
    }

    const QString surveyFolder = file.extractFolderFromFullFileName(fileName);
    QStringList refused;
    // A stored name joined with the survey folder; false for a name that would
    // lead out of it.
    const auto resolve = [&](const QString &stored, QString &fullName) {
        QStringList parts = partsOf(stored);
        if (version < 2) {
            // Version 1 keeps only the last part, so "C:\\data\\shot1.dat" becomes shot1.dat in
            // the survey folder. In version 2, "sub\\a.dat" becomes the folder plus "sub/a.dat".
            parts = parts.isEmpty() ? QStringList() : QStringList{parts.last()};
        } else if (isAbsolute(stored)) {
            refused << stored;
            return false;
        }
        // The check also runs for version 1, so a last part of ".." is refused too.
        if (parts.contains(QStringLiteral(".."))) {
            refused << stored;
            return false;
        }
        fullName = file.getFullFileName(surveyFolder, parts.join(QLatin1Char('/')));
        return true;
    };
    QStringList used, gathers, stacking;
    const std::pair<QString, QStringList *> lists[] = {{QStringLiteral("File used"), &used},
                                                       {QStringLiteral("File gathering CMP"), &gathers},
                                                       {QStringLiteral("File to stacking"), &stacking}};
    for (const auto &[key, list] : lists)
        for (const QString &value : valuesOf(lines, key)) {
            QString fullName;
            if (resolve(value, fullName))
                *list << fullName;
        }
    const QStringList results = valuesOf(lines, QStringLiteral("File resulted"));
    QString result;
    // A missing "File resulted" resolves the empty name, and a refused one falls back the same
    // way. Either way the result is the survey folder itself; a refused name is also listed in
    // refused.
    if (!resolve(results.isEmpty() ? QString() : results.first(), result))
        result = file.getFullFileName(surveyFolder, QString());

    // Members are set only here, after every early return. The lists are appended to rather than
    // replaced, while the refused list is replaced.
    m_name = fileName;
    m_filesUsed << used;
    m_gatheringCmpFiles << gathers;
    m_stackingFiles << stacking;
    m_resultFile = result;
    m_refused = refused;
    return 0;
}

void classReflection::showMessageRefusedNames(const QStringList &names, int language) {
    if (names.isEmpty())
        return;
    // language 1 selects Italian; any other value selects English.
    const QString text =
        (language == 1
             ? QStringLiteral("Questi file non sono nella cartella dell'indagine e non sono stati letti:")
             : QStringLiteral("These files are not in the folder of the survey and were not read:")) +
        kCrLf + names.join(kCrLf);
    Dialogs::msgBox(text, Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("PLOV"));
}

QString classReflection::storedName(const QString &fullFileName, const QString &surveyFolder) const {
    // A name that ends with its folder (an empty result read back) has no last part.
    if (fullFileName.isEmpty() || isSeparator(fullFileName.back()))
        return QString();
    // Both names are compared with '/' separators. The stored relative form is written with
    // backslashes.
    QString path = fullFileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = surveyFolder;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The prefix match is textual, so it relies on surveyFolder ending with its separator, as
    // folder() returns it. The remainder must have parts and no "..".
    if (!base.isEmpty() && path.startsWith(base) && path.size() > base.size()) {
        const QStringList parts = partsOf(path.mid(base.size()));
        if (!parts.isEmpty() && !parts.contains(QStringLiteral("..")))
            return parts.join(QLatin1Char('\\'));
    }
    // Outside the folder only the last part is kept: "D:\\x\\a.dat" is stored as a.dat.
    const QStringList parts = partsOf(fullFileName);
    return parts.isEmpty() ? QString() : parts.last();
}

QString classReflection::toText() const {
    return textFor(ClassFile().extractFolderFromFullFileName(m_name));
}

QString classReflection::textFor(const QString &surveyFolder) const {
    // The text always starts as version 2, has no trailing CRLF and always includes a "File
    // resulted=" line, even when the name is empty.
    QString text = QStringLiteral("Version=2");
    for (const QString &name : m_filesUsed)
        text += kCrLf + QStringLiteral("File used=") + storedName(name, surveyFolder);
    for (const QString &name : m_gatheringCmpFiles)
        text += kCrLf + QStringLiteral("File gathering CMP=") + storedName(name, surveyFolder);
    for (const QString &name : m_stackingFiles)
        text += kCrLf + QStringLiteral("File to stacking=") + storedName(name, surveyFolder);
    text += kCrLf + QStringLiteral("File resulted=") + storedName(m_resultFile, surveyFolder);
    return text;
}

int16_t classReflection::save(const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("save"));
    const QString surveyFolder = ClassFile().extractFolderFromFullFileName(fileName);
    const QString text = textFor(surveyFolder);
    // The text is built before this check, but nothing is written for an empty name, one ending in
    // a separator, or one holding a NUL.
    const bool badName = fileName.isEmpty() || isSeparator(fileName.back()) || fileName.contains(QChar(0));
    if (badName)
        return 2;
    if (!TextFile::writeText(fileName, text)) {
        const QString folderPath = surveyFolder.isEmpty() ? QStringLiteral(".") : surveyFolder;
        // A relative file name has an empty folder, which is checked as ".". Failure gives 1 when
        // the folder does not exist and -1 otherwise.
        return QFileInfo(folderPath).isDir() ? int16_t(-1) : int16_t(1);
    }
    m_name = fileName;
    m_changed = false;
    return 0;
}
