#pragma once
// Colours as the windows and files of the program give them: 32-bit values
// &H00BBGGRR, the Windows system colours &H800000nn, and the 16-colour palette
// (QBColor). Drawing code works with QColor; these turn one into the other.

#include <QColor>
#include <cstdint>

namespace VbColor {

// &H00BBGGRR (or a system colour &H800000nn) to a colour.
QColor fromVb(int64_t value);
// A colour to &H00BBGGRR.
int32_t toVb(const QColor &color);
// RGB(r, g, b): the &H00BBGGRR value.
int32_t rgb(int r, int g, int b);
// Palette entry n (0..15) of QBColor; an index outside gives black.
QColor qbColor(int n);

// System colours used by the windows.
constexpr int64_t vbButtonFace = 0x8000000F;
constexpr int64_t vbWindowBackground = 0x80000005;
constexpr int64_t vbWindowText = 0x80000008;
constexpr int64_t vbHighlight = 0x8000000D;
constexpr int64_t vbHighlightText = 0x8000000E;

} // namespace VbColor
