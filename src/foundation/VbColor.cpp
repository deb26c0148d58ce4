/*
 * Converts between the 32-bit colour values of the program's windows and files and QColor. A value
 * with its top bit set names a system colour, which is looked up by its low byte in the
 * application's current palette, so it follows the palette in force at the time of the call. Any
 * other value holds red, green and blue in its three low bytes, lowest byte first. rgb packs the
 * same layout back, and qbColor reads a fixed 16-entry table.
 */
#include "VbColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace VbColor {

namespace {

// An index with no case of its own, including any low byte outside the listed ones, falls back to
// the palette's window colour.
QColor systemColor(int index) {
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0x05: // window background
        return pal.color(QPalette::Base);
    case 0x08: // window text
    case 0x12: // button text
        return pal.color(QPalette::Text);
    case 0x0D:
        return pal.color(QPalette::Highlight);
    case 0x0E:
        return pal.color(QPalette::HighlightedText);
    case 0x0F: // button face
    case 0x04: // menu bar
        return pal.color(QPalette::Button);
    case 0x10: // button shadow
        return pal.color(QPalette::Dark);
    case 0x11: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x14: // 3-D highlight
        return pal.color(QPalette::Light);
    case 0x18: // tool tip background
        return pal.color(QPalette::ToolTipBase);
    case 0x17:
        return pal.color(QPalette::ToolTipText);
    default:
        return pal.color(QPalette::Window);
    }
}

} // namespace

QColor fromVb(int64_t value) {
    // The cast to unsigned lets the top-bit test and the shifts see the same bits whether the
    // value arrived as a negative int32 or a positive int64; only the low 32 bits count. For
    // example, 0x8000000F becomes system index 0x0F, the palette's button colour.
    const uint32_t v = static_cast<uint32_t>(value);
    if (v & 0x80000000u)
        return systemColor(static_cast<int>(v & 0xFF));
    // For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int32_t toVb(const QColor &color) {
    return rgb(color.red(), color.green(), color.blue());
}

// Each component is masked to its low byte, so 256 wraps to 0 instead of spilling into the next
// component. The top byte is always zero, so a packed value is never read back as a system colour.
int32_t rgb(int r, int g, int b) {
    return static_cast<int32_t>((static_cast<uint32_t>(b & 0xFF) << 16) |
                                (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(r & 0xFF));
}

QColor qbColor(int n) {
    static const int table[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                     {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                     {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                     {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    if (n < 0 || n > 15)
        return QColor(0, 0, 0);
    return QColor(table[n][0], table[n][1], table[n][2]);
}

} // namespace VbColor
