/*
 * Holds the viewer's design-time places in twips and registers 22 virtual rectangles built from
 * them with ClassControls, each with stretch factors. It then reads the rectangles back, scaled to
 * a window size. placement picks which numbered rectangles serve a display mode, and rightOfStrip
 * moves the traces area clear of a strip that overlaps it.
 */
#include "ViewerLayout.h"

#include "ClassControls.h"
#include "Vb.h"

#include <algorithm>

namespace ViewerLayout {

Design designedPlaces() {
    Design d;
    // Each place is left, top, width, height in twips at the design size.
    d.time = {90, 1290, 765, 195};
    d.errors = {945, 45, 7695, 285};
    d.traces = {945, 1485, 7665, 4635};
    d.stratigraphy = {8730, 45, 2670, 6045};
    d.channel = {3195, 405, 645, 195};
    d.coordinate = {1665, 1215, 645, 195};
    d.deviation = {1080, 675, 645, 195};
    d.difference = {1080, 945, 645, 195};
    return d;
}

namespace {

// These are the factors ClassControls uses to make each dimension follow a resize. kBoth stretches
// width and height, kWidth only width, kHeight only height, and kFixed neither. The left and top
// factors are 0 in every set.
struct Factors {
    double left, width, top, height;
};
constexpr Factors kBoth{0, 1, 0, 1};
constexpr Factors kWidth{0, 1, 0, 0};
constexpr Factors kHeight{0, 0, 0, 1};
constexpr Factors kFixed{0, 0, 0, 0};

void add(ClassControls &layout, int number, int32_t left, int32_t top, int32_t right, int32_t bottom,
         const Factors &f) {
    // Corners become left, top, width and height. For example, 3195, 405, 3840, 600 gives width
    // 645 and height 195.
    layout.addVirtual(static_cast<int16_t>(number), static_cast<float>(left), static_cast<float>(top),
                      static_cast<float>(right - left), static_cast<float>(bottom - top), f.left, f.width,
                      f.top, f.height);
}

} // namespace

void registerRectangles(ClassControls &layout, const Design &d) {
    const Rect &T = d.time, &E = d.errors, &S = d.traces, &F = d.stratigraphy, &C = d.channel,
               &K = d.coordinate, &V = d.deviation, &D = d.difference;
    // The columns left of the traces when the channels run down the vertical
    // axis: the upright error strip, then the channel labels.
    const int32_t x1 = T.left + E.height + 90;
    // With the design places, x1 = 90 + 285 + 90 = 465 and x2 = 465 + 645 + 90 = 1200.
    const int32_t x2 = x1 + C.width + 90;
    // The trace areas come in pairs that differ only in their right edge. The one ending at
    // F.right() also covers the stratigraphy column, and placement picks it when the stratigraphy
    // is hidden.
    add(layout, 0, S.left, D.top, S.right(), S.bottom(), kBoth);
    add(layout, 1, S.left, S.top, F.right(), S.bottom(), kBoth);
    add(layout, 2, S.left, D.top, F.right(), S.bottom(), kBoth);
    add(layout, 3, T.left, C.top, S.right(), S.bottom(), kBoth);
    add(layout, 4, T.left, C.top, F.right(), S.bottom(), kBoth);
    add(layout, 5, x2, C.top, S.right(), S.bottom(), kBoth);
    add(layout, 6, x2, C.top, F.right(), S.bottom(), kBoth);
    add(layout, 7, x1, E.top, S.right(), S.bottom(), kBoth);
    add(layout, 8, x1, E.top, F.right(), S.bottom(), kBoth);
    add(layout, 9, E.left, E.top, E.right(), E.top + E.height, kWidth);
    add(layout, 10, E.left, E.top, F.right(), E.top + E.height, kWidth);
    add(layout, 11, T.left, E.top, E.right(), E.top + E.height, kWidth);
    add(layout, 12, T.left, E.top, F.right(), E.top + E.height, kWidth);
    add(layout, 13, T.left, E.top, T.left + E.height, S.bottom(), kHeight);
    add(layout, 14, T.left, C.top, T.left + E.height, S.bottom(), kHeight);
    add(layout, 15, C.left, C.top, C.left + C.width, C.top + C.height, kFixed);
    add(layout, 16, x1, C.top, x1 + C.width, C.top + C.height, kFixed);
    add(layout, 17, K.left, K.top, K.left + K.width, K.top + K.height, kFixed);
    add(layout, 18, K.left, V.top, K.left + K.width, V.top + K.height, kFixed);
    add(layout, 19, x1, K.top, x1 + K.width, K.top + K.height, kFixed);
    add(layout, 20, T.left, T.top, T.left + T.width, T.top + T.height, kFixed);
    add(layout, 21, T.left, E.top, T.left + T.width, E.top + T.height, kFixed);
}

Rect rectangle(const ClassControls &layout, int number) {
    for (const auto &e : layout.entries())
        if (!e->controlHandle() && Vb::val(e->virtualControlCode) == number)
            return {e->controlLeft, e->controlTop, e->controlWidth, e->controlHeight};
    return {};
}

std::array<Rect, kRectangles> rectanglesFor(int32_t width, int32_t height) {
    // A fresh layout is built on each call at the design size, then resize2 scales every
    // registered rectangle to the requested size.
    ClassControls layout;
    layout.setParentFormDimensions(kDesignWidth, kDesignHeight);
    registerRectangles(layout, designedPlaces());
    layout.resize2(width, height);
    std::array<Rect, kRectangles> out;
    for (int i = 0; i < kRectangles; ++i)
        out[static_cast<size_t>(i)] = rectangle(layout, i);
    return out;
}

Placement placement(bool channelsOnXAxis, bool qvRecording, bool labelsShown, bool stratigraphyShown) {
    if (channelsOnXAxis) {
        // A QV recording keeps its rows of check boxes and values above the
        // traces whatever the labels and the stratigraphy do.
        if (qvRecording)
            return {10, 1, -1, 17, 20};
        if (labelsShown)
            return stratigraphyShown ? Placement{9, 0, 15, 18, 20} : Placement{10, 2, 15, 18, 20};
        return stratigraphyShown ? Placement{11, 3, 15, 18, 20} : Placement{12, 4, 15, 18, 20};
    }
    if (labelsShown)
        return {14, stratigraphyShown ? 5 : 6, 16, 19, 21};
    return {13, stratigraphyShown ? 7 : 8, 16, 19, 21};
}

Rect rightOfStrip(const Rect &traces, const Rect &strip) {
    // Example: traces at left 100, width 500 and a strip at left 50, width 100 that overlaps
    // vertically give left 150, width 450. The width never drops below 1.
    const bool overlapsVertically = strip.top < traces.bottom() && traces.top < strip.bottom();
    if (!overlapsVertically || strip.right() <= traces.left || strip.left >= traces.right())
        return traces;
    Rect moved = traces;
    moved.left = strip.right();
    moved.width = std::max<int32_t>(1, traces.right() - moved.left);
    return moved;
}

} // namespace ViewerLayout
