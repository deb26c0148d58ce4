/*
 * Colours the five battery bars and eight booster lamps, fills the voltage and battery labels from
 * a head-unit answer, and works out a channel module's memory need. A nonzero communication result
 * always gives the no-reading look: grey shapes, greyed labels and "?" for the voltage. Colours go
 * through paletteColor, so any code other than the two lights shows grey.
 */
#include "ModuleGauges.h"

#include "ModuleError.h"
#include "ShapeControl.h"
#include "Vb.h"

#include <QLabel>
#include <cmath>

namespace ModuleGauges {

namespace {
const QString kObject = QStringLiteral("Module - ModuleOrva");

// A null label is skipped and a null text leaves the label's text as it is; enabled state and text
// are only set where they differ.
void setLabel(QLabel *label, bool enabled, const QString &text) {
    if (!label)
        return;
    if (label->isEnabled() != enabled)
        label->setEnabled(enabled);
    if (!text.isNull() && label->text() != text)
        label->setText(text);
}
} // namespace

QColor paletteColor(int code) {
    switch (code) {
    case LightGreen:
        return QColor(0, 255, 0);
    case LightRed:
        return QColor(255, 0, 0);
    default:
        return QColor(128, 128, 128);
    }
}

void colorShapes(const BatteryBars &bars, const std::array<int, 5> &codes) {
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i])
            bars[i]->setFillColor(paletteColor(codes[i]));
}

// Bar 0 is red at 11 V or less and green above; bars 1 to 4 turn green above 13.9, 14.1, 14.5 and
// 15.0 V and stay grey otherwise. For 14.2 V: green, green, green, grey, grey; for 10 V: red and
// four greys.
std::array<int, 5> batteryCodes(double v) {
    std::array<int, 5> c{Grey, Grey, Grey, Grey, Grey};
    c[0] = v <= 11.0 ? LightRed : LightGreen;
    const double thresholds[4] = {13.9, 14.1, 14.5, 15.0};
    for (int i = 0; i < 4; ++i)
        if (v > thresholds[i])
            c[static_cast<size_t>(i) + 1] = LightGreen;
    return c;
}

void updateBatteryStatus(int communicationResult, const QString &voltageText, QLabel *voltageLabel,
                         QLabel *batteryLabel, const BatteryBars &bars) {
    ModuleError::Trace trace(kObject, QStringLiteral("updateBatteryStatus"));
    if (communicationResult != 0) {
        resetMasterHealthControls(bars, voltageLabel, batteryLabel);
        return;
    }
    const double v = Vb::val(voltageText);
    setLabel(voltageLabel, true, Vb::format(v, QStringLiteral("00.0 V")));
    colorShapes(bars, batteryCodes(v));
    setLabel(batteryLabel, true, QString());
}

void resetMasterHealthControls(const BatteryBars &bars, QLabel *voltageLabel, QLabel *batteryLabel) {
    ModuleError::Trace trace(kObject, QStringLiteral("resetMasterHealthControls"));
    colorShapes(bars, {Grey, Grey, Grey, Grey, Grey});
    setLabel(voltageLabel, false, QStringLiteral("?"));
    setLabel(batteryLabel, false, QString());
}

int boosterLampCode(int communicationResult, const QString &voltageText) {
    if (communicationResult != 0)
        return Grey;
    return Vb::val(voltageText) > 11.0 ? LightGreen : LightRed;
}

void updateBoosterLamp(int communicationResult, int id, const QString &voltageText,
                       const BoosterLamps &lamps) {
    if (id < 1 || id > static_cast<int>(lamps.size()))
        return;
    // id is one-based: lamp 1 is lamps[0].
    if (ShapeControl *lamp = lamps[static_cast<size_t>(id - 1)])
        lamp->setFillColor(paletteColor(boosterLampCode(communicationResult, voltageText)));
}

// 1000 samples a second for 10 s at 4 bytes: 1000 x 10 x 4 / 2 = 20000; at 20 s it is 40000, over
// the limit, so -1. std::nearbyint rounds in the current rounding mode.
int getEnoughMemory(double sps, double samplingLen, int bytesForSample) {
    const double used = std::nearbyint(sps * samplingLen * bytesForSample / 2.0);
    return used > 30000.0 ? -1 : static_cast<int>(used);
}

} // namespace ModuleGauges
