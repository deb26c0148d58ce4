/*
 * Keeps a work folder's report header in a file per report kind, proposes a PDF name from the
 * header's customer and locality, builds the report through the PDF module of the kind, and opens
 * the result. load reads the file through ClassFile into a ModuleVariable dictionary; save writes
 * ClassReport's text through TextFile. openPdf first tries the opener stored by setPdfOpener and
 * otherwise asks systemCanOpenPdf before handing the file to the desktop. The opener is one
 * function-local static, shared by every caller for the whole run.
 */
#include "ReportHeader.h"

#include "ClassFile.h"
#include "ClassReport.h"
#include "DialogService.h"
#include "ModulePdf.h"
#include "ModuleStrings.h"
#include "ModuleVariable.h"
#include "TextFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ReportHeader {

namespace {

// One slot for the whole run, empty until setPdfOpener fills it; openPdf tests it on every call.
std::function<bool(const QString &)> &openerSlot() {
    static std::function<bool(const QString &)> opener;
    return opener;
}

QString fileNamePart(QString text) {
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return text;
}

} // namespace

QString headerFileName(Kind kind) {
    return kind == Kind::Plov ? QStringLiteral("PLOVReport.ini") : QStringLiteral("ZULReport.ini");
}

QString headerFilePath(Kind kind, const QString &workFolder) {
    return ClassFile().getFullFileName(workFolder, headerFileName(kind));
}

void load(Kind kind, const QString &workFolder, ClassReport &report) {
    ClassFile file;
    file.ImpostaNome(workFolder, headerFileName(kind));
    const auto dictionary = ModuleVariable::getDictionary(file.legge());
    // Only a dictionary of more than one entry reaches the report; with none or one, the report
    // keeps the texts it had.
    if (dictionary.size() > 1)
        report.initializeWithDictionary(dictionary);
}

bool save(Kind kind, const QString &workFolder, const ClassReport &report, int16_t language) {
    const QString path = headerFilePath(kind, workFolder);
    if (TextFile::writeText(path, report.toString()))
        return true;
    // The message puts the file's absolute path under the translated text and is titled "Report"
    // or "Rapporto" by language; the caller only gets false.
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("The header of the report could not be saved in"),
                                  QStringLiteral("Non è stato possibile salvare l'intestazione del "
                                                 "rapporto in"),
                                  language) +
            QStringLiteral("\r\n") + QFileInfo(path).absoluteFilePath(),
        Dialogs::vbExclamation,
        ModuleStrings::getString3(QStringLiteral("Report"), QStringLiteral("Rapporto"), language));
    return false;
}

// Traced: customer "Rossi" and locality "" give "Rossi " + date + ".pdf"; customer "" and locality
// "Pisa" give "Pisa " + date + ".pdf"; both empty give date + ".pdf" with no leading blank.
QString proposedPdfName(const ClassReport &report, const QDateTime &moment) {
    QString name = fileNamePart(report.customer());
    const QString place = fileNamePart(report.locality());
    if (!place.isEmpty()) {
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += place;
    }
    if (!name.isEmpty())
        name += QLatin1Char(' ');
    return name + ModuleStrings::getDateTimeString(moment) + QStringLiteral(".pdf");
}

bool build(Kind kind, const QString &path, PictureBox *canvas, QLabel *photoHolder, int16_t language) {
    return kind == Kind::Plov ? ModulePdf::createPLOVReport(path, canvas, photoHolder, language)
                              : ModulePdf::createZULReport(path, canvas, photoHolder, language);
}

// Storing an empty function restores the desktop road, since openPdf only tests whether the slot
// holds a callable.
void setPdfOpener(std::function<bool(const QString &)> opener) {
    openerSlot() = std::move(opener);
}

bool systemCanOpenPdf() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // On Windows and macOS the answer is always yes, without asking the system.
    return true;
#else
    // xdg-open itself starts whenever it is installed and only later finds
    // that nothing handles the file: ask for the handler first.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // Without xdg-mime there is no way to ask for the PDF handler, so the answer is yes.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty())
        return true; // no way to ask: leave it to xdg-open
    QProcess query;
    query.start(mime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    // The query gets 5 seconds; on a timeout the process is killed, given 1 more second to end,
    // and the answer is yes, leaving the attempt to xdg-open.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    // Yes only when xdg-mime ends normally with exit code 0 and prints a handler name that is not
    // blank after trimming.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
#endif
}

bool openPdf(const QString &path) {
    // A stored opener replaces the whole desktop road, including the handler check.
    if (openerSlot())
        return openerSlot()(path);
    if (!systemCanOpenPdf())
        return false;
    // The path is made absolute before it becomes a file URL, so a relative path opens from the
    // current directory.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString notOpenedText(const QString &path, int16_t language) {
    // The path is shown absolute and with the platform's separators, under the translated text.
    return ModuleStrings::getString3(
               QStringLiteral("The PDF could not be opened: no program for PDF files was found.\r\n"
                              "It was written to:"),
               QStringLiteral("Non è stato possibile aprire il PDF: non c'è un programma per i file "
                              "PDF.\r\nÈ stato scritto in:"),
               language) +
           QStringLiteral("\r\n") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace ReportHeader
