/*
 * Keeps the three depth values as whole tenths of a metre and turns them to and from text. Typed
 * texts go through validate, which rounds them and refuses values out of range with a message.
 * restore and the step moves round first and then hold the result within 0 to 999 through limita.
 * nextDepth and previousStep move the current value by the step, with or against the survey
 * direction, and only nextDepth reports the end of the survey.
 */
#include "DepthControls.h"

#include "ClassString.h"
#include "DialogService.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <algorithm>
#include <cmath>

namespace {

// Half to even, on any real number.
double roundHalfEven(double v) {
    // std::nearbyint rounds in the current floating-point mode, so halves go to even only under
    // the default round-to-nearest mode: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// The box title names the value being typed; current takes the fallback after the switch.
QString titleOf(DepthControls::Value v, int language) {
    switch (v) {
    case DepthControls::Value::maximum:
        return ModuleStrings::getString3(QStringLiteral("Change depth value"),
                                         QStringLiteral("Modifica del valore profondità"), language);
    case DepthControls::Value::step:
        return ModuleStrings::getString3(QStringLiteral("Change step value"),
                                         QStringLiteral("Modifica del valore passo"), language);
    case DepthControls::Value::current:
        break;
    }
    return ModuleStrings::getString3(QStringLiteral("Change current value"),
                                     QStringLiteral("Modifica del valore corrente"), language);
}

} // namespace

int &DepthControls::ref(Value v) {
    // One chooser for all three fields, shared by value, setValue and the message titles' callers.
    return v == Value::maximum ? m_maximum : v == Value::step ? m_step : m_current;
}

int DepthControls::value(Value v) const {
    return const_cast<DepthControls *>(this)->ref(v);
}

void DepthControls::setValue(Value v, int tenths) {
    ref(v) = std::clamp(tenths, kMinimum, kMaximum);
}

QString DepthControls::text(Value v) const {
    return textOf(value(v));
}

QString DepthControls::textOf(int tenths) {
    return ClassString().getFormatInUsa(tenths / 10.0, QStringLiteral("00.0"));
}

// The NaN test comes first because std::clamp passes NaN through, and casting NaN to int is
// undefined. The cast truncates, so callers round first: 1234.0 gives 999 and -5.0 gives 0.
int DepthControls::limita(double tenths) {
    if (std::isnan(tenths))
        return kMinimum;
    return static_cast<int>(std::clamp(tenths, double(kMinimum), double(kMaximum)));
}

bool DepthControls::validate(Value v, const QString &typed, int language) {
    QString text = typed;
    // A decimal comma is accepted, so "12,5" reads as 12.5 m.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double metres = Vb::val(text);
    // Compared in tenths as the value will be held: 99.94 is 99.9, 99.95 is 100.
    const double tenths = roundHalfEven(metres * 10.0);
    if (tenths > kMaximum) {
        Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("Max value is 99.9"),
                                                  QStringLiteral("Il valore massimo è 99.9"), language),
                        Dialogs::vbExclamation, titleOf(v, language));
        return false;
    }
    // This tests the typed metres, not the rounded tenths, so -0.04 is refused although it would
    // round to 0.
    if (metres < 0) {
        Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("Min value is 0"),
                                                  QStringLiteral("Il valore minimo è 0"), language),
                        Dialogs::vbExclamation, titleOf(v, language));
        return false;
    }
    // Both limits are already checked, so the hold in setValue changes nothing here: 12.34 m
    // becomes 123.
    setValue(v, static_cast<int>(tenths));
    return true;
}

void DepthControls::previousStep() {
    const double step = m_step / 10.0;
    // Dividing by 10 and multiplying back leaves the step in tenths. Down -> Top moves up: current
    // 50 with step 5 gives 55, and 995 with step 10 gives 1005, held at 999.
    const double moved = m_downTop ? m_current + step * 10.0 : m_current - step * 10.0;
    m_current = limita(roundHalfEven(moved));
}

bool DepthControls::nextDepth(int language) {
    const auto say = [language](const char *english, const char *italian) {
        Dialogs::msgBox(
            ModuleStrings::getString3(QString::fromUtf8(english), QString::fromUtf8(italian), language),
            Dialogs::vbInformation, QStringLiteral("DownHole"));
    };
    const char *minimumEn = "The current depth has reached the minimum depth. You can stop the survey.";
    const char *minimumIt =
        "La profondità corrente ha raggiunto la profondità minima. Si può interrompere l'indagine.";
    // Already at 0 while going up: there is no move, only the end message.
    if (m_downTop && m_current == kMinimum) {
        say(minimumEn, minimumIt);
        return false;
    }
    const double step = m_step / 10.0;
    const double moved = roundHalfEven(m_downTop ? m_current - step * 10.0 : step * 10.0 + m_current);
    m_current = limita(moved);
    // Current 3 with step 5 gives -2, which is held at 0, so the message comes on the very move
    // that reaches the top.
    if (m_downTop && m_current <= kMinimum) {
        say(minimumEn, minimumIt);
        return false;
    }
    // The unheld value is compared, but m_current has already moved: with maximum 500, current 495
    // and step 10, current is left at 505 and the survey ends.
    if (!m_downTop && moved > m_maximum) {
        say("The current depth has reached the maximum depth. You can stop the survey.",
            "La profondità corrente ha raggiunto la profondità massima. Si può interrompere l'indagine.");
        return false;
    }
    return true;
}

void DepthControls::restore(const QString &current, const QString &maximum, const QString &step) {
    // Metres from the text, times 10, rounded and held: "12.34" restores 123.
    if (!current.isEmpty())
        m_current = limita(roundHalfEven(Vb::val(current) * 10.0));
    if (!maximum.isEmpty())
        m_maximum = limita(roundHalfEven(Vb::val(maximum) * 10.0));
    if (!step.isEmpty())
        m_step = limita(roundHalfEven(Vb::val(step) * 10.0));
}
