#pragma once
// The numeric and text conversions of the original Basic run time, with the exact
// meanings that the program's files and messages depend on. Everything that turns
// a number into text or text into a number goes through here.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace Vb {

// Round half to even, then range-check: CInt is 16-bit, CLng 32-bit. Out of range
// (or NaN) throws ModuleError::RuntimeError 6 "Overflow".
int16_t cint(double v);
int32_t clng(double v);
// Half-to-even rounding to a number of decimals (Basic's Round).
double round(double v, int decimals = 0);
// Int: floor. Fix: truncation toward zero.
double vbInt(double v);
double fix(double v);

// Leading-number reading: blanks, tabs and line feeds skipped (also between
// digits), optional sign, digits, one ".", optional exponent; stops at the first
// character that cannot continue the number; no number gives 0.
double val(QStringView text);
double val(const QString &text);

// Plain number text: a blank before non-negative numbers, "-" before negative,
// up to 15 significant digits, no trailing zeros, ".5" for 0.5, "." always.
QString str(double v);
// The same without the leading blank (CStr with "." as separator).
QString cstr(double v);

// Format with a numeric pattern ("0.00", "#0.######", "00000", "0.0E+00", ...),
// always with "." as decimal separator and "," as thousands separator.
QString format(double v, const QString &pattern);

// Windows-1252, one byte per character; a character it has no byte for
// becomes "?".
QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);

// The two-digit forms of Left/Mid/Right with Basic's 1-based, clamping rules.
QString left(const QString &s, int n);
QString right(const QString &s, int n);
QString mid(const QString &s, int start1, int n = -1);

} // namespace Vb
