/*
 * Builds the bilingual texts and small message boxes of the processing windows. getString3 is
 * where a language code picks between an English and an Italian text, through a fresh ClassString
 * each call. The labelled value texts pass through captioned, which appends the label and the
 * value only when their flags ask, and they format numbers plainly through Vb::cstr or with a
 * pattern through ClassString::getFormatInUsa. The message boxes go through Dialogs::msgBox with
 * titles picked the same way.
 */
#include "ModuleStrings.h"

#include "ClassString.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "Vb.h"

#include <cmath>

namespace ModuleStrings {

namespace {

const QString kObject = QStringLiteral("Module - ModuleStrings");

// Plain number text without its leading blank.
QString plain(double v) {
    return Vb::cstr(v);
}

QString inUsa(double v, const QString &pattern) {
    ClassString s;
    return s.getFormatInUsa(v, pattern);
}

// A caption in the user's language followed by a value, each only when asked for.
template <typename ValueText>
QString captioned(const QString &english, const QString &italian, int lingua, bool showLabel, bool showValue,
                  ValueText valueText) {
    // valueText is a callable, so the number is formatted only when showValue is set.
    QString out;
    if (showLabel)
        out += getString3(english, italian, lingua);
    if (showValue)
        out += valueText();
    return out;
}

} // namespace

QString getString3(const QString &english, const QString &italian, int lingua) {
    ModuleError::Trace t(kObject, QStringLiteral("getString3"));
    ClassString s;
    // The language is set on a new ClassString every call, so no choice carries over between
    // calls.
    s.setLingua(lingua);
    return s.seleziona(english, italian);
}

int italianWhenOne(int language) {
    // Any code other than 1, including 2 and negatives, maps to 0.
    return language == 1 ? 1 : 0;
}

QString getStringOfUndo(int undoResult, int lingua) {
    ModuleError::Trace t(kObject, QStringLiteral("getStringOfUndo"));
    switch (undoResult) {
    case -1:
        return getString3(QStringLiteral("None to undo"), QStringLiteral("Niente da annullare"), lingua);
    case 0:
        return getString3(QStringLiteral("Reload original data"), QStringLiteral("Ricarica i dati originali"),
                          lingua);
    default:
        return QString();
    }
}

int doSave(const QString &question, int lingua) {
    ModuleError::Trace t(kObject, QStringLiteral("doSave"));
    // Returns whatever Dialogs::msgBox reports for the pressed button.
    return Dialogs::msgBox(question, Dialogs::vbYesNoCancel | Dialogs::vbQuestion | Dialogs::vbDefaultButton1,
                           getString3(QStringLiteral("Save"), QStringLiteral("Salva"), lingua));
}

void showMessageHistoryFull(int lingua) {
    ModuleError::Trace t(kObject, QStringLiteral("showMessageHistoryFull"));
    Dialogs::msgBox(getString3(QStringLiteral("I can't apply new functions."),
                               QStringLiteral("Non si possono applicare altre funzioni."), lingua),
                    Dialogs::vbOKOnly | Dialogs::vbExclamation,
                    getString3(QStringLiteral("Elaboration"), QStringLiteral("Elaborazioni"), lingua));
}

QString getStringOfCoordinate2(double value, bool showUnit) {
    ModuleError::Trace t(kObject, QStringLiteral("getStringOfCoordinate2"));
    // floor cuts toward minus infinity: 1.239 gives 1.23, and -1.231 gives -1.24.
    QString out = plain(std::floor(value * 100.0) / 100.0);
    if (showUnit)
        out += QLatin1Char('m');
    return out;
}

QString getChannelString(int channel, int lingua, bool showLabel, bool showNumber) {
    ModuleError::Trace t(kObject, QStringLiteral("getChannelString"));
    return captioned(QStringLiteral("Channel:"), QStringLiteral("Canale:"), lingua, showLabel, showNumber,
                     [&] { return plain(channel); });
}

QString infoOffset(double value, int lingua, bool showLabel, bool showValue) {
    ModuleError::Trace t(kObject, QStringLiteral("infoOffset"));
    return captioned(QStringLiteral("Offset:"), QStringLiteral("Offset:"), lingua, showLabel, showValue,
                     [&] { return inUsa(value, QStringLiteral(" 0.0")); });
}

QString infoPicco(double value, int lingua, bool showLabel, bool showValue) {
    ModuleError::Trace t(kObject, QStringLiteral("infoPicco"));
    // Cut, not rounded: 12.9 shows as 12 and -3.2 as -4.
    return captioned(QStringLiteral("Peak:"), QStringLiteral("Picco:"), lingua, showLabel, showValue,
                     [&] { return Vb::str(std::floor(value)); });
}

QString infoRange(double value, int lingua, bool showLabel, bool showValue) {
    ModuleError::Trace t(kObject, QStringLiteral("infoRange"));
    return captioned(QStringLiteral("Range:"), QStringLiteral("Range:"), lingua, showLabel, showValue,
                     [&] { return inUsa(value, QStringLiteral(" 0")); });
}

QString getStringOfPick(double time, int lingua, bool showLabel, bool showValue, bool showUnit) {
    ModuleError::Trace t(kObject, QStringLiteral("getStringOfPick"));
    QString out = captioned(QStringLiteral("Pick: "), QStringLiteral("Pick: "), lingua, showLabel, showValue,
                            [&] { return inUsa(time * 1000.0, QStringLiteral("0.00")); });
    if (showUnit)
        out += getString3(QStringLiteral(" ms"), QStringLiteral(" ms"), lingua);
    return out;
}

QString getStringOfTime(int lingua, bool showLabel, double time, int mode) {
    ModuleError::Trace t(kObject, QStringLiteral("getStringOfTime"));
    QString out;
    if (showLabel)
        out += getString3(QStringLiteral("Time: "), QStringLiteral("Tempo: "), lingua);
    if (mode == 0)
        mode = time < 1.0 ? 4 : (time < 60.0 ? 1 : 3);
    switch (mode) {
    case 1: {
        const double s = std::floor(time);
        // The fraction is cut to thousandths, not rounded: 1.2349 gives 1.234.
        const double f = std::floor((time - s) * 1000.0) / 1000.0;
        out += plain(s + f) + QLatin1Char('s');
        break;
    }
    case 2:
        out += inUsa(time * 1000.0, QStringLiteral("0.000")) + QStringLiteral("ms");
        break;
    case 3: {
        // Seconds are cut like the minutes, so the last half second of a minute
        // still shows 59 seconds.
        const double m = std::floor(time / 60.0);
        // For 75.9 s, m is 1 and s is floor(15.9) = 15, giving "1m15s".
        const double s = std::floor(time - m * 60.0);
        out += plain(m) + QLatin1Char('m') + plain(s) + QLatin1Char('s');
        break;
    }
    case 4:
        // Whole milliseconds, cut: 0.0129 s gives "12ms".
        out += plain(std::floor(time * 1000.0)) + QStringLiteral("ms");
        break;
    case 5:
        // Mode 5 keeps the fraction and adds no unit.
        out += plain(time * 1000.0);
        break;
    // Any other mode adds no time, leaving only the label when it was asked for.
    default:
        break;
    }
    return out;
}

QString getDateTimeString(const QDateTime &moment) {
    ModuleError::Trace t(kObject, QStringLiteral("getDateTimeString"));
    // A fixed-width stamp without ':' can sit inside a file name, as creaNomeNuovoFileProgressivo
    // uses it, and sorts by time as text.
    return moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

} // namespace ModuleStrings
