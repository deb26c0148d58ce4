/*
 * Converts recordings to CSV, SAF, SEG2 and SEGY files and reports the outcome. Each public
 * converter fills a Conversion with a procedure name, optional compatibility checks, a target-name
 * rule and a writer, then hands it to convert. convert runs one fixed sequence: read the header,
 * check it, read all samples, check them, settle the target name (asking when requested), then
 * write under a wait cursor. Each call returns one code; showConversionResult treats the codes as
 * bits, so several results can be reported together.
 */
#include "ModuleConversion.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ExportRecording.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "Seg2Writer.h"
#include "SegyWriter.h"
#include "TextExport.h"
#include "WaitCursor.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <functional>

namespace ModuleConversion {

namespace {

const QString kObject = QStringLiteral("Module - ModuleConversion");

// Null checks are skipped. holdsSamples needs the samples already read, while notCompatible runs
// on the header alone.
struct Conversion {
    const char *procedure;
    // True when the format cannot hold the recording (looked at before the samples).
    std::function<bool(const ClassFileOrvano &)> notCompatible;
    std::function<QString(const QString &)> target;
    std::function<bool(ClassFileOrvano &, const QString &)> writer;
    // True when the format can hold the samples read (looked at before a name is asked).
    std::function<bool(ClassFileOrvano &)> holdsSamples = nullptr;
};

// The binary formats store each sample less its zero line as a 32-bit number.
bool holdsAfterZeroLine(ClassFileOrvano &recording) {
    // Builds a full view, zero lines included, only for the check, which costs one pass over every
    // sample.
    const ExportView view(recording);
    return fitsAfterZeroLine(view.recording());
}

int16_t convert(const Conversion &c, const QString &recordingPath, int16_t language, bool ask) {
    ModuleError::Trace trace(kObject, QString::fromLatin1(c.procedure));
    ClassFileOrvano recording;
    recording.setNome(recordingPath);
    // The result box only counts the failure; this message names the file and why.
    if (!recording.LeggiHeader()) {
        ModuleFileOrvano::showReadFailure(recording, language);
        return ConversionFailed;
    }
    // Refusing here, on the header, avoids reading the samples of a recording the format cannot
    // take.
    if (c.notCompatible && c.notCompatible(recording))
        return ConversionNotCompatible;
    // Every stated sample, or nothing is written: a file cut short would be
    // exported with zeros for what it lacks.
    if (!recording.readWholeSamples()) {
        ModuleFileOrvano::showReadFailure(recording, language);
        return ConversionFailed;
    }
    if (c.holdsSamples && !c.holdsSamples(recording))
        return ConversionNotCompatible;

    QString target = c.target(recordingPath);
    // Offers the default target in the save dialog with an all-files pattern and no forced
    // extension. An empty answer means the user cancelled.
    if (ask)
        target = callSelectFileNameToSave(target, QStringLiteral("*.*"), QString(), false, language);
    if (target.isEmpty())
        return ConversionCancelled;

    // The wait cursor stays until convert returns, covering the write only.
    WaitCursor wait;
    bool written = false;
    // A run-time error while writing asks Abort/Retry/Ignore; after Ignore nothing
    // was written, and the result says so.
    if (!trace.step(1, [&] { written = c.writer(recording, target); }))
        return ConversionFailed;
    if (!written) {
        // The result message says that the conversion failed; this one says where.
        ModuleOrva::showMessageErrorOfUnwritableFile(target, language);
        return ConversionFailed;
    }
    return ConversionDone;
}

} // namespace

QString getFileNameWithoutExtension(const QString &fullPath) {
    const QString path = QDir::fromNativeSeparators(fullPath);
    // Separators are made '/', so the result uses '/' too.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A leading "." names a file, it does not start an extension.
    if (dot > nameStart)
        return path.left(dot);
    return path;
}

QString csvTargetName(const QString &recordingPath) {
    return getFileNameWithoutExtension(recordingPath) + QStringLiteral(".csv");
}

QString safTargetName(const QString &recordingPath) {
    return getFileNameWithoutExtension(recordingPath) + QStringLiteral(".saf");
}

QString seg2TargetName(const QString &recordingPath, const QString &extension) {
    // The extension comes without its point. For example, "C:/rec/a.orv" with "dat" gives
    // "C:/rec/a_SEG2.dat".
    return getFileNameWithoutExtension(recordingPath) + QStringLiteral("_SEG2.") + extension;
}

QString segyTargetName(const QString &recordingPath, const QString &extension) {
    return getFileNameWithoutExtension(recordingPath) + QStringLiteral("_SEGY.") + extension;
}

int16_t ConversioneToCsv(const QString &recordingPath, int16_t language, bool ask) {
    // CSV has no compatibility checks.
    return convert({"ConversioneToCsv", nullptr, csvTargetName, createCsvFile}, recordingPath, language, ask);
}

int16_t convertToSaf(const QString &recordingPath, bool allChannels, int16_t language, bool ask) {
    // Every caller asks for all channels, and the SAF file holds every channel.
    Q_UNUSED(allChannels);
    return convert({"convertToSaf", nullptr, safTargetName, createSafFile}, recordingPath, language, ask);
}

int16_t convertToSeg2(const QString &recordingPath, const QString &extension, bool ask, int16_t language) {
    // SEG2 refuses overlapped recordings from the header, then refuses samples that do not fit 32
    // bits after the zero line. The lambda holds extension by reference, which is enough because
    // convert finishes inside this call.
    return convert({"convertToSeg2", [](const ClassFileOrvano &r) { return r.isOverlappedType(); },
                    [&](const QString &p) { return seg2TargetName(p, extension); }, createSeg2File,
                    holdsAfterZeroLine},
                   recordingPath, language, ask);
}

int16_t convertToSegy(const QString &recordingPath, const QString &extension, bool ask, int16_t language) {
    return convert(
        {"convertToSegy", [](const ClassFileOrvano &r) { return r.NumeroCampioni() > kSegyMaxSamples; },
         [&](const QString &p) { return segyTargetName(p, extension); }, createSegyFile, holdsAfterZeroLine},
        recordingPath, language, ask);
}

void visualizzaRisultatoConversioneOrv2Csv(int16_t flags, int16_t language) {
    showConversionResult(flags, language, QStringLiteral("CSV"));
}

void visualizzaRisultatoConversioneOrv2Saf(int16_t flags, int16_t language) {
    showConversionResult(flags, language, QStringLiteral("SAF"));
}

void visualizzaRisultatoConversioneOrv2Seg2(int16_t flags, int16_t language) {
    showConversionResult(flags, language, QStringLiteral("SEG2"));
}

void visualizzaRisultatoConversioneOrv2Segy(int16_t flags, int16_t language) {
    showConversionResult(flags, language, QStringLiteral("SEGY"));
}

void showConversionResult(int16_t flags, int16_t language, const QString &formatWord) {
    ModuleError::Trace trace(kObject, QStringLiteral("showConversionResult"));
    // Here the language passes through italianWhenOne before each getString3.
    const QString title = ModuleStrings::getString3(
        QStringLiteral("Conversion to ") + formatWord + QStringLiteral(" format"),
        QStringLiteral("Conversione in formato ") + formatWord, ModuleStrings::italianWhenOne(language));
    // No bit set means every file converted, so a plain Done box appears.
    if (flags == 0) {
        Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("Done."), QStringLiteral("Fatto."),
                                                  ModuleStrings::italianWhenOne(language)),
                        Dialogs::vbInformation, title);
        return;
    }
    // One line for each bit set. For example, Cancelled with Failed gives two lines in a critical
    // box.
    QStringList lines;
    if (flags & ConversionCancelled)
        lines << ModuleStrings::getString3(
            QStringLiteral("The conversion of one or more file/s is aborted by user"),
            QStringLiteral("La conversione di uno o più file è stata annullata dall'operatore."),
            ModuleStrings::italianWhenOne(language));
    if (flags & ConversionNotCompatible)
        lines << ModuleStrings::getString3(
            QStringLiteral("The file/s to convert is/are not compatible with the selected format."),
            QStringLiteral("Il file non è compatibile con il formato selezionato."),
            ModuleStrings::italianWhenOne(language));
    if (flags & ConversionFailed)
        lines << ModuleStrings::getString3(QStringLiteral("The conversion of one or more file/s failed."),
                                           QStringLiteral("La conversione di uno o più file non è riuscita."),
                                           ModuleStrings::italianWhenOne(language));
    Dialogs::msgBox(lines.join(QStringLiteral("\r\n")), Dialogs::vbOKOnly | Dialogs::vbCritical, title);
}

QString callSelectFileNameToSave(const QString &proposedName, const QString &pattern,
                                 const QString &extension, bool onlyFileName, int16_t language) {
    // Forwards to ModuleFormSave with the final argument always true.
    return ModuleFormSave::selectFileNameToSave(proposedName, pattern, extension, onlyFileName, language,
                                                true);
}

} // namespace ModuleConversion
