/*
 * Carries out the file-name, copy, existence and error-message helpers, the installable opener of
 * the file-management window and 32-bit saturation. copyFileWithoutReplacing and copyFile find the
 * source folder the same way and return the source unchanged when isSamePath matches it to the
 * destination. Otherwise copyFileWithoutReplacing compares any existing target byte by byte before
 * handing off to copyFile, which writes through TextFile::writeAtomically. Every message function
 * passes through showClassFileMessage, which turns codes 1, 2, 3 and -1 into bilingual texts. The
 * opener lives in a function-local static, so openFrmFileManagement returns a choice only after
 * installFileManagementOpener has run.
 */
#include "ModuleOrvaUtilities.h"

#include <QFileInfo>
#include <cstring>

#include "ClassFile.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <limits>

namespace ModuleOrva {

namespace {

const QString kObject = QStringLiteral("Module - ModuleOrva");

// Position of the later of the last '/' and the last '\\', so both separator styles work on every
// platform: "a/b\\c.orv" gives 3, and a name with neither gives -1.
qsizetype lastSeparator(const QString &name) {
    return std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

bool isSamePath(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    // canonicalFilePath is empty for a path that does not exist, so such a path falls back to its
    // cleaned absolute form; two missing paths can therefore still compare equal.
    auto canonical = [](const QString &f) {
        const QFileInfo info(f);
        const QString c = info.canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
    };
#ifdef Q_OS_WIN
    return canonical(a).compare(canonical(b), Qt::CaseInsensitive) == 0;
#else
    return canonical(a) == canonical(b);
#endif
}

QString creaNomeNuovoFileProgressivo(const QString &fileName) {
    ModuleError::Trace trace(kObject, QStringLiteral("creaNomeNuovoFileProgressivo"));
    ClassFile file;
    const QString stem = file.getFileNameWithoutExtension(fileName);
    // Each pass rebuilds the name from the current clock, so the loop ends as soon as the seconds
    // stamp reaches a value not yet taken.
    for (;;) {
        const QString candidate = stem + QLatin1Char('[') + ModuleStrings::getDateTimeString(Clock::now()) +
                                  QStringLiteral("].orv");
        if (!doesExist(candidate))
            return candidate;
        // Names have a resolution of one second: wait for the clock to move on.
        QThread::msleep(20);
    }
}

QString EstraiNomefile(const QString &fileName) {
    ModuleError::Trace trace(kObject, QStringLiteral("EstraiNomefile"));
    // Without a separator lastSeparator gives -1, so mid(0) returns the whole text; a name ending
    // in a separator gives an empty result.
    return fileName.mid(lastSeparator(fileName) + 1);
}

namespace {

// Compares two files in 64 KiB chunks; a file that cannot be opened, or a size difference, counts
// as different without reading anything.
bool sameContent(const QString &a, const QString &b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    char ba[65536], bb[65536];
    for (;;) {
        const qint64 na = fa.read(ba, sizeof ba);
        const qint64 nb = fb.read(bb, sizeof bb);
        // Unequal read lengths or a read error end the comparison as different.
        if (na != nb || na < 0)
            return false;
        // Both reads returned 0 together, so the end was reached with every chunk equal.
        if (na == 0)
            return true;
        if (std::memcmp(ba, bb, static_cast<size_t>(na)) != 0)
            return false;
    }
}

} // namespace

QString copyFileWithoutReplacing(const QString &sourceFullFileName, const QString &destinationFolder,
                                 bool &clash) {
    ModuleError::Trace trace(kObject, QStringLiteral("copyFileWithoutReplacing"));
    clash = false;
    const qsizetype p = lastSeparator(sourceFullFileName);
    // The folder is the text before the last separator but at least one character long, so
    // "/a.orv" yields "/" rather than an empty folder; a bare name uses ".".
    const QString sourceFolder =
        p < 0 ? QStringLiteral(".") : sourceFullFileName.left(std::max<qsizetype>(p, 1));
    // Copying into the source's own folder would target the source itself, so the source name
    // comes back and the disk is not touched.
    if (isSamePath(sourceFolder, destinationFolder))
        return sourceFullFileName;
    const QString target = ClassFile().getFullFileName(destinationFolder, EstraiNomefile(sourceFullFileName));
    // An existing target with identical bytes is reused; with different bytes clash is set and
    // nothing is written, leaving the choice to the caller.
    if (QFileInfo::exists(target)) {
        if (sameContent(sourceFullFileName, target))
            return target;
        clash = true;
        return QString();
    }
    // No target exists yet; copyFile repeats the same-folder check and does the write.
    return copyFile(sourceFullFileName, destinationFolder);
}

QString copyFile(const QString &sourceFullFileName, const QString &destinationFolder) {
    ModuleError::Trace trace(kObject, QStringLiteral("copyFile"));
    const QString name = EstraiNomefile(sourceFullFileName);
    const qsizetype p = lastSeparator(sourceFullFileName);
    // Same folder rule as in copyFileWithoutReplacing, with "." for a bare name.
    const QString sourceFolder =
        p < 0 ? QStringLiteral(".") : sourceFullFileName.left(std::max<qsizetype>(p, 1));
    if (isSamePath(sourceFolder, destinationFolder))
        return sourceFullFileName;
    ClassFile joiner;
    const QString target = joiner.getFullFileName(destinationFolder, name);

    // The copy replaces a file of that name only once it is complete.
    QFile source(sourceFullFileName);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    // The writer streams the source in 64 KiB chunks; returning false on a read error or a short
    // write makes writeAtomically fail, which this function reports as an empty result.
    const bool copied = TextFile::writeAtomically(target, [&source](QIODevice &out) {
        char buffer[65536];
        for (;;) {
            const qint64 n = source.read(buffer, sizeof buffer);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (out.write(buffer, n) != n)
                return false;
        }
    });
    if (!copied)
        return QString();
    return target;
}

bool doesExist(const QString &fullFileName) {
    ModuleError::Trace trace(kObject, QStringLiteral("doesExist"));
    ClassFile file;
    file.setNome(fullFileName);
    // Existence is decided by ClassFile::esiste, not by QFileInfo.
    return file.esiste();
}

bool doesExistFolder(const QString &path) {
    ModuleError::Trace trace(kObject, QStringLiteral("doesExistFolder"));
    // An empty path is rejected before QFileInfo, so "" never counts as a folder.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

namespace {

// Any code other than 1, 2, 3 or -1 returns before a box appears; otherwise the text in the chosen
// language is followed by the path with native separators and then the reason, each on its own CR
// LF line when non-empty.
void showClassFileMessage(int16_t code, int language, const QString &path, const QString &reason = {}) {
    QString english, italian;
    switch (code) {
    case 1:
        english = QStringLiteral("Can not find the path");
        italian = QStringLiteral("Impossibile trovare il perscorso");
        break;
    case 2:
        english = QStringLiteral("Bad file name");
        italian = QStringLiteral("Nome o numero di file non valido");
        break;
    case 3:
        english = QStringLiteral("Can not find file");
        italian = QStringLiteral("Impossibile trovare il file");
        break;
    case -1:
        english = QStringLiteral("File access error");
        italian = QStringLiteral("Errore di accesso al file");
        break;
    default:
        return;
    }
    QString text = ModuleStrings::getString3(english, italian, language);
    if (!path.isEmpty())
        text += QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    Dialogs::msgBox(text, Dialogs::vbCritical,
                    ModuleStrings::getString3(QStringLiteral("Error"), QStringLiteral("Errore"), language));
}

} // namespace

void showMessageErrorOfClassFile(int16_t code, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("showMessageErrorOfClassFile"));
    showClassFileMessage(code, language, QString());
}

void showMessageErrorOfUnwritableFile(const QString &fileName, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("showMessageErrorOfUnwritableFile"));
    // A bad name shows code 2 with the file, a folder refusal shows code 1 with the absolute
    // folder path, and a read-only file or a write that failed with no refusal found shows the
    // general access error.
    switch (TextFile::refusalOf(fileName)) {
    case TextFile::Refusal::BadName:
        showClassFileMessage(2, language, fileName);
        break;
    case TextFile::Refusal::Folder:
        showClassFileMessage(1, language, QFileInfo(fileName).absolutePath());
        break;
    case TextFile::Refusal::ReadOnly:
    case TextFile::Refusal::None:
        showClassFileMessage(-1, language, fileName);
        break;
    }
}

void showMessageErrorOfUnreadableFile(const QString &fileName, int language, const QString &reason) {
    ModuleError::Trace trace(kObject, QStringLiteral("showMessageErrorOfUnreadableFile"));
    ClassFile file;
    file.setNome(fileName);
    // accesso gives 0 when the file itself can be reached; the read still failed, so 0 becomes -1
    // and a box is shown rather than none.
    int16_t code = static_cast<int16_t>(file.accesso());
    if (code == 0)
        code = -1;
    showClassFileMessage(code, language, fileName, reason);
}

void showMessageErrorOfUnwritableSettings(const QStringList &paths, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("showMessageErrorOfUnwritableSettings"));
    if (paths.isEmpty())
        return;
    QString text = ModuleStrings::getString3(
        QStringLiteral("The settings file could not be written."),
        QStringLiteral("Impossibile scrivere il file delle impostazioni."), language);
    for (const QString &path : paths)
        text += QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    Dialogs::msgBox(text, Dialogs::vbCritical,
                    ModuleStrings::getString3(QStringLiteral("Error"), QStringLiteral("Errore"), language));
}

namespace {
FileManagementOpener &fileManagementOpener() {
    // A function-local static is built on first use, whatever the order in which other files
    // initialize; it starts empty.
    static FileManagementOpener opener;
    return opener;
}
} // namespace

void installFileManagementOpener(FileManagementOpener opener) {
    fileManagementOpener() = std::move(opener);
}

void openFrmFileManagement(bool areEnabledElaborations, const QString &folder, QString &nomefile,
                           int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("openFrmFileManagement"));
    const FileManagementOpener &opener = fileManagementOpener();
    // With no opener installed nomefile becomes empty, the same as the user choosing nothing.
    nomefile = opener ? opener(areEnabledElaborations, folder, language) : QString();
}

int32_t clngWithinRange(double v) {
    // NaN gives 0, and values at or past either end saturate before Vb::clng sees them: 3e9 gives
    // 2147483647 and -3e9 gives -2147483648.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return Vb::clng(v);
}

void setValueWithinRange(int32_t &value) {
    // Saturates by sign alone: a positive value becomes the maximum, while zero or a negative
    // value becomes the minimum.
    value = value > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

} // namespace ModuleOrva
