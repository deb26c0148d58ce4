/*
 * Turns the texts of the deconvolution parameters dialog into its lag label, its Continue check
 * and its four results, with no widget involved. The dialog passes its box and label texts in and
 * shows or stores what comes back.
 */
#include "CorrelationDialogModel.h"

#include "ClassFileOrvano.h"
#include "ClassString.h"
#include "ModuleStrings.h"
#include "Vb.h"

namespace CorrelationDialogModel {

QStringList noiseItems() {
    return {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3"), QStringLiteral("0.4"),
            QStringLiteral("0.5"), QStringLiteral("0.6"), QStringLiteral("0.7"), QStringLiteral("0.8"),
            QStringLiteral("0.9"), QStringLiteral("1")};
}

QString lagText(const ClassFileOrvano &stacked) {
    // The channel 1 pick is text; it is read as a number and rounded to a whole sample before its
    // time is looked up.
    const double time = stacked.getSampleTime(Vb::clng(Vb::val(stacked.peak(1))));
    return ModuleStrings::getStringOfTime(0, false, time, 2);
}

QString checkContinue(const QString &windowLengthText, const QString &filterLengthText,
                      const QString &lagLabel, int language) {
    ClassString texts;
    texts.setLingua(language);
    const double filterLength = Vb::val(filterLengthText);
    // Written as "not above zero", so zero, a negative value or a non-number is refused as well.
    if (!(Vb::val(windowLengthText) > 0))
        return texts.seleziona(QStringLiteral("Window length not set"),
                               QStringLiteral("Lunghezza della finestra non impostata"));
    if (!(filterLength > 0))
        return texts.seleziona(QStringLiteral("Filter length not set"),
                               QStringLiteral("Lunghezza del filtro non impostata"));
    // A lag equal to the filter length is refused too: lag 12 with filter 12 gives this message.
    if (!(Vb::val(lagLabel) < filterLength))
        return texts.seleziona(
            QStringLiteral("The filter length must be higher than the lag value"),
            QStringLiteral("La lunghezza del filtro deve essere maggiore del valore del lag"));
    return {};
}

Results results(const QString &noiseText, const QString &lagLabel, const QString &filterLengthText,
                const QString &windowLengthText) {
    Results r;
    // Noise becomes a factor just above 1: "0.5" gives 1 + 0.5 / 100 = 1.005. The three lengths go
    // from milliseconds to seconds, so 12 gives 0.012.
    r.noise = 1 + Vb::val(noiseText) / 100;
    r.lag = Vb::val(lagLabel) / 1000;
    r.filterLength = Vb::val(filterLengthText) / 1000;
    r.windowLength = Vb::val(windowLengthText) / 1000;
    return r;
}

} // namespace CorrelationDialogModel
