#pragma once
// The places of the seismogram viewer's controls, without any window.
//
// The window is designed for a client area (above its status bar) of 11475 x
// 6165 twips. From the designed places of eight controls it keeps 22 numbered
// rectangles in its layout object; each rectangle follows the window's size by
// four factors (left, width, top, height: 0 fixed, 1 follows fully), and the
// display state picks which rectangle each main control takes:
//
//   - channels along the horizontal axis: the error strip above the traces,
//     channel and coordinate labels in rows above them, time labels in a
//     column at the left; a QV recording keeps the traces below its QV rows;
//   - channels along the vertical axis: the error strip stands upright at the
//     left edge, the time labels run along the top.
//
// Hiding the labels lets the traces take their room; hiding the stratigraphy
// frame lets the strip and the traces reach the frame's right edge.

#include <array>
#include <cstdint>

class ClassControls;

namespace ViewerLayout {

struct Rect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t right() const { return left + width; }
    int32_t bottom() const { return top + height; }
    bool operator==(const Rect &) const = default;
};

// The client area the designed places belong to, in twips.
constexpr int32_t kDesignWidth = 11475;
constexpr int32_t kDesignHeight = 6165;
constexpr int kRectangles = 22;

// Designed places of the controls the rectangles are built from, in twips.
struct Design {
    Rect time;         // first time label
    Rect errors;       // channel-error strip
    Rect traces;       // trace picture
    Rect stratigraphy; // stratigraphy frame
    Rect channel;      // first channel label
    Rect coordinate;   // first coordinate label
    Rect deviation;    // first QV deviation label
    Rect difference;   // first QV difference label
};
Design designedPlaces();

// Registers rectangles 0..21 of the design in the layout object (its reference
// size is the caller's to set).
void registerRectangles(ClassControls &layout, const Design &design);

// The current value of a registered rectangle.
Rect rectangle(const ClassControls &layout, int number);

// The rectangles of the design for a client area of the given size (twips).
std::array<Rect, kRectangles> rectanglesFor(int32_t width, int32_t height);

// Which rectangle each main control takes; -1 leaves the control where it is.
struct Placement {
    int errors = 0;
    int traces = 0;
    int channelLabel = 0;
    int coordinateLabel = 0;
    int timeLabel = 0;
    bool operator==(const Placement &) const = default;
};
Placement placement(bool channelsOnXAxis, bool qvRecording, bool labelsShown, bool stratigraphyShown);

// The trace picture moved clear of a strip shown at its left (the printed
// channel labels beside traces that run along the vertical axis): it starts
// at the strip's right edge and keeps its own right edge, never narrower than
// one twip. A strip that does not reach into it changes nothing.
Rect rightOfStrip(const Rect &traces, const Rect &strip);

} // namespace ViewerLayout
