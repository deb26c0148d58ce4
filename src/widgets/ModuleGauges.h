#pragma once
// The battery gauge and the booster lamps of the main window and the status
// window, and the memory need behind the main window's memory gauge, shared
// with the other windows that show a head-unit reading.

#include <QColor>
#include <QString>
#include <array>

class QLabel;
class ShapeControl;

namespace ModuleGauges {

// The three palette colours the gauges use.
enum PaletteCode { Grey = 8, LightGreen = 10, LightRed = 12 };
QColor paletteColor(int code);

using BatteryBars = std::array<ShapeControl *, 5>;
using BoosterLamps = std::array<ShapeControl *, 8>;

// Sets the fill colour of each shape to the palette colour with that code.
void colorShapes(const BatteryBars &bars, const std::array<int, 5> &codes);
// The colour codes of the five bars for a voltage.
std::array<int, 5> batteryCodes(double voltage);
// Shows one head-unit reading; a failed answer shows no reading.
void updateBatteryStatus(int communicationResult, const QString &voltageText, QLabel *voltageLabel,
                         QLabel *batteryLabel, const BatteryBars &bars);
// Shows that there is no reading: grey bars, "?" and greyed labels.
void resetMasterHealthControls(const BatteryBars &bars, QLabel *voltageLabel, QLabel *batteryLabel);
// The colour code of a booster's lamp for its health answer: grey when it failed,
// light green above 11 V, light red at 11 V or less.
int boosterLampCode(int communicationResult, const QString &voltageText);
// Colours the lamp of booster `id` (1 to 8; other IDs have no lamp).
void updateBoosterLamp(int communicationResult, int id, const QString &voltageText,
                       const BoosterLamps &lamps);

// The memory one channel module needs for a rate and a length: rate x length x
// bytes per sample / 2, rounded; -1 when it exceeds the 30000 of a module.
int getEnoughMemory(double sps, double samplingLen, int bytesForSample);

} // namespace ModuleGauges
