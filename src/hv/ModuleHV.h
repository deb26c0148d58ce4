#pragma once
// Stateless helpers of the H/V windows: number texts with "." as the decimal
// point whatever the locale and texts read back with "." or the locale's own
// separator, logarithms and whole-number rounding, the outward rounding of an
// axis bound, and index searches in ascending frequency arrays.
//
// Log2, Log10 and Ceiling also serve the spectral code elsewhere; their results
// at 0 and for negative arguments are part of what those callers rely on.

#include "HvTypes.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace ModuleHV {

// The number with at most `decimals` decimals (clamped to 0..15), trailing zeros
// dropped unless fixedDecimals, "." as the decimal point, no trailing point.
// Magnitudes of 1E15 or more take the exponent form ("1.23E+15").
QString DoubleToString(double value, int16_t decimals, bool fixedDecimals);
// Every locale separator of the text becomes ".".
QString AdjustDecimalSeparator(const QString &text);
// The locale's decimal separator, one character.
QString GetDecimalSeparator();
// Both "." and the locale's separator read as the decimal point; a text that
// does not convert gives 0. The integer is rounded half to even.
int32_t StringToLong(const QString &text);
double StringToDouble(const QString &text);
// The same reading, telling a text that does not convert apart from 0.
std::optional<double> StringToDoubleChecked(const QString &text);

// ln x / ln 2; x must be positive (a run-time error otherwise, for the caller).
double Log2(double x);
// 0 for 0; ln x / ln 10 otherwise. A negative x goes to the error handler and
// gives 0 when the user goes on. The spectral code's own (ModuleMath::Log10).
double Log10(double x);
double Ceiling(double x);
double Floor(double x);
// Ceiling(Log10(x)) for x > 0, else 0: 1 -> 0, 2 and 10 -> 1, 11 -> 2, 0.05 -> -1.
int32_t GetNumberOrder(double x);
// Moves an axis bound outward to a multiple of step, keeping at least half a
// step of margin: upper 12 -> 15, 13 -> 20, 15 -> 20; lower 12 -> 5, 13 -> 10.
void ApplyBound(double &value, int32_t step, bool upper);

// Index searches on an ascending array with at least one element. The closest
// element is found by a binary search whose ties keep the probed element.
int32_t FindClosestIndex(double x, std::span<const double> values);
// The last element not above x (0 below the first).
int32_t FindPreviousIndex(double x, std::span<const double> values);
// The first element above x (the last one at or above the end, 0 below the first).
int32_t FindNextIndex(double x, std::span<const double> values);

// The settings the window opens with.
HVSettings defaultSettings();

} // namespace ModuleHV
