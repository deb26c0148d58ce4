/*
 * Builds and checks the step lines of the filter and IAGC functions, and reads, writes and
 * compares the function-list files of the processing windows. filtersRefusal runs the range checks
 * on the low-pass stage, then on the high-pass stage, and only then asks ModuleFiltri whether the
 * pair can be designed, returning the first refusal it finds. The file helpers go through the
 * dialog service and TextFile and report failures through ModuleOrva in the caller's language.
 */
#include "FunctionSteps.h"

#include "ClassFile.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleFiltri.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "TextFile.h"
#include "Vb.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace FunctionSteps {

bool isSwitchOn(double value) {
    // This rounds down rather than truncating: 0.9 is off, while -0.5 floors to -1 and is on.
    return std::floor(value) != 0;
}

QString filtersLine(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                    int lowPassOrder, double highPassFrequency, int highPassOrder) {
    const QChar sep(QLatin1Char(';'));
    return kFilters + sep + Vb::str(lowPassOn ? 1 : 0) + sep + Vb::str(highPassOn ? 1 : 0) + sep +
           Vb::str(zeroPhase ? 1 : 0) + sep + Vb::str(lowPassFrequency) + sep + Vb::str(lowPassOrder) + sep +
           Vb::str(highPassFrequency) + sep + Vb::str(highPassOrder);
}

QString iagcLine(double timeWindow) {
    return kIagc + QLatin1Char(';') + Vb::str(timeWindow);
}

QString filtersRefusal(double samplingRate, bool lowPassOn, bool highPassOn, bool zeroPhase,
                       double lowPassFrequency, int lowPassOrder, double highPassFrequency, int highPassOrder,
                       int language) {
    const double nyquist = samplingRate / 2.0;
    auto check = [&](bool on, double frequency, int order) -> QString {
        // The trace filter designs both stages even when one is off, with its
        // order raised to 1 at least: an order above the highest still fails.
        if (order > kHighestFilterOrder || (on && order < 1))
            return ModuleStrings::getString3("The filter order must be between 1 and %1.",
                                             "L'ordine del filtro deve essere compreso tra 1 e %1.", language)
                .arg(kHighestFilterOrder);
        if (!on)
            return QString();
        // The tests are written as negations so that a NaN cut-off fails too; at a 100 Hz sampling
        // rate, a cut-off of 50 Hz or more is refused.
        if (!(frequency > 0) || !(frequency < nyquist))
            return ModuleStrings::getString3(
                       "The cut-off frequency must be greater than 0 and lower than %1 Hz.",
                       "La frequenza di taglio deve essere maggiore di 0 e minore di %1 Hz.", language)
                .arg(Vb::cstr(nyquist));
        return QString();
    };
    const QString low = check(lowPassOn, lowPassFrequency, lowPassOrder);
    // The high-pass stage is checked only when the low-pass one passed, so only one message is
    // given at a time.
    const QString refusal = low.isEmpty() ? check(highPassOn, highPassFrequency, highPassOrder) : low;
    if (!refusal.isEmpty())
        return refusal;
    const ModuleFiltri::FilterSettings settings{
        lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder, highPassFrequency, highPassOrder};
    // This is reached only when both stages passed; a rate outside the 32-bit range is clamped, a
    // negative one to 0, before the design test.
    if (!ModuleFiltri::isDesignable(settings,
                                    static_cast<int32_t>(std::clamp(samplingRate, 0.0, 2147483647.0))))
        return ModuleStrings::getString3(
            "The cut-off frequency is too low for a filter of this order to be computed.",
            "La frequenza di taglio è troppo bassa per calcolare un filtro di questo ordine.", language);
    return QString();
}

std::optional<QString> chooseAndReadList(const QString &title, const QString &filter, const QString &folder,
                                         int language, QString &chosen) {
    Dialogs::FileDialogRequest request;
    request.title = title;
    request.folder = folder;
    request.filter = filter;
    // chosen is set before the read, so the caller has the path even when the read fails; an empty
    // path means the user cancelled.
    chosen = Dialogs::service().openFile(request);
    if (chosen.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    if (!TextFile::readBytes(chosen, bytes)) {
        ModuleOrva::showMessageErrorOfUnreadableFile(chosen, language);
        return std::nullopt;
    }
    return TextFile::decode(bytes);
}

QString saveList(const QString &appliedList, const QString &currentName, const QString &extension,
                 const QString &folder, int language) {
    QString proposed = currentName;
    // With no current name, the proposal is a date-time stamp plus the extension inside folder.
    if (proposed.isEmpty())
        proposed =
            ClassFile().getFullFileName(folder, ModuleStrings::getDateTimeString(Clock::now()) + extension);
    const QString chosen = ModuleFormSave::selectFileNameToSave(
        proposed, QLatin1Char('*') + extension, extension, false, static_cast<int16_t>(language), true);
    if (chosen.isEmpty())
        return {};
    // A failed write returns empty just as a cancel does, so the caller can tell them apart only
    // by the message shown.
    if (!TextFile::writeBytes(chosen, TextFile::encode(appliedList))) {
        ModuleOrva::showMessageErrorOfUnwritableFile(chosen, language);
        return {};
    }
    return chosen;
}

bool isListChanged(const QString &appliedList, const QString &fileName) {
    if (appliedList.isEmpty())
        return false;
    QByteArray stored;
    // A missing name or file leaves stored empty, so any non-empty list then counts as changed.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName))
        TextFile::readBytes(fileName, stored);
    return appliedList != TextFile::decode(stored);
}

} // namespace FunctionSteps
