#pragma once
// The rules of the deconvolution parameters dialog, apart from its window: the
// lag label, the checks of Continue and the four results.

#include <QString>
#include <QStringList>

class ClassFileOrvano;

namespace CorrelationDialogModel {

// The noise list: "0.1" to "0.9" and "1" (percent).
QStringList noiseItems();

// The lag of the stacked autocorrelation (its channel 1 pick, to the nearest
// sample) in milliseconds with three decimals: "12.000ms".
QString lagText(const ClassFileOrvano &stacked);

// The message that keeps the dialog open, or empty text when the values are
// good: a window length and a filter length above 0, and a lag below the
// filter length (all in milliseconds).
QString checkContinue(const QString &windowLengthText, const QString &filterLengthText,
                      const QString &lagLabel, int language);

struct Results {
    double noise = 0;        // 1 + percent / 100
    double lag = 0;          // s
    double filterLength = 0; // s
    double windowLength = 0; // s
};
Results results(const QString &noiseText, const QString &lagLabel, const QString &filterLengthText,
                const QString &windowLengthText);

} // namespace CorrelationDialogModel
