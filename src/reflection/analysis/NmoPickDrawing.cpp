/*
 * Computes mark positions for NMO picks, with no state kept between calls. sectionMarks runs
 * placeCurve twice over the pick list: once for the picks themselves and once for a first multiple
 * built from each pick. spectrumMarks walks the picks in list order and starts each segment at the
 * previous pick's mark, so the stacking line and the interval staircase come out continuous. The
 * callers' mapping functions decide rows, columns and visibility.
 */
#include "NmoPickDrawing.h"

#include "LayerModel.h"

#include <cmath>

namespace NmoPickDrawing {

int32_t sampleOfTime(double time, double samplingRate) {
    // Rounds half to even under the default rounding mode: 0.5 s at 5 samples per second gives
    // 2.5, which becomes sample 2.
    return static_cast<int32_t>(std::nearbyint(time * samplingRate));
}

namespace {

// One polyline per pick: a point per channel, each segment ending on the next
// channel's point; a hidden point hides its own segment, and the last channel's
// segment keeps zero length. A pick's first channel is never joined to the
// previous pick.
void placeCurve(const ClassNormalMoveOut &curve, bool flat, bool shown, const std::vector<double> &distances,
                double samplingRate, const SectionPoint &pointOf, std::vector<Point> *squares,
                std::vector<Segment> &lines) {
    const int channels = static_cast<int>(distances.size());
    for (int ch = 1; ch <= channels; ++ch) {
        // The correction is computed even for flat or hidden curves, so every channel still gets
        // its entry and the element layout holds.
        const double dt = curve.computeTimeCorrection(distances[static_cast<size_t>(ch - 1)]);
        const double t = flat ? curve.time0() : curve.time0() + dt;
        double x = 0, y = 0;
        // When shown is false, pointOf is never called: the point stays at (0, 0) and hidden.
        const bool inside = shown && pointOf(ch, sampleOfTime(t, samplingRate), x, y);
        if (squares)
            squares->push_back({x, y, inside});
        // Each segment starts with zero length at its own point and is stretched only when the
        // next channel's point turns out to be inside.
        lines.push_back({x, y, x, y, inside});
        // Example: if channels 1 and 2 are inside, segment 1 ends on channel 2's point; if channel
        // 2 is outside, segment 1 keeps zero length.
        if (inside && ch >= 2) {
            // Because ch is at least 2, the element before last is this pick's previous channel,
            // which was pushed earlier in this call.
            Segment &previous = lines[lines.size() - 2];
            previous.x2 = x;
            previous.y2 = y;
        }
    }
}

} // namespace

SectionMarks sectionMarks(const std::vector<ClassNormalMoveOut> &picks, const std::vector<double> &distances,
                          double samplingRate, bool nmoApplied, bool showFirstMultiple,
                          const SectionPoint &pointOf) {
    SectionMarks marks;
    // Each of the three vectors gets exactly picks times channels elements: one per pick per
    // channel.
    const size_t n = picks.size() * distances.size();
    marks.squares.reserve(n);
    marks.lines.reserve(n);
    marks.multiples.reserve(n);
    for (const ClassNormalMoveOut &pick : picks)
        placeCurve(pick, nmoApplied, true, distances, samplingRate, pointOf, &marks.squares, marks.lines);
    for (const ClassNormalMoveOut &pick : picks) {
        ClassNormalMoveOut multiple;
        // Example: a pick at 0.1 s and 2000 m/s gives a multiple at 0.2 s with 1000 m/s, or 2000
        // m/s once NMO is applied. Because flat is false, the multiple always follows its own
        // hyperbola.
        multiple.initialize(2 * pick.time0(), nmoApplied ? pick.velocity() : pick.velocity() / 2);
        placeCurve(multiple, false, showFirstMultiple, distances, samplingRate, pointOf, nullptr,
                   marks.multiples);
    }
    return marks;
}

double velocityX(double velocity, int lowestVelocity, int highestVelocity, double width) {
    const int span = highestVelocity - lowestVelocity;
    // Linear map. With range 0 to 5000 and width 500, 2000 m/s lies at x = 200. A zero span gives
    // 0 rather than dividing by zero.
    return span == 0 ? 0 : (velocity - lowestVelocity) / span * width;
}

SpectrumMarks spectrumMarks(const std::vector<ClassNormalMoveOut> &picks, double samplingRate,
                            int lowestVelocity, int highestVelocity, double width, double height,
                            const SpectrumRow &rowOf) {
    SpectrumMarks marks;
    const size_t n = picks.size();
    marks.picks.resize(n);
    marks.stacking.resize(n);
    marks.interval1.resize(n);
    marks.interval12.resize(n);
    marks.interval2.resize(n);
    // The vectors are already sized n with default, hidden segments, and both tails keep their
    // defaults.
    if (n == 0 || highestVelocity - lowestVelocity <= 0)
        return marks;
    double px = 0, py = 0;
    for (size_t k = 0; k < n; ++k) {
        const ClassNormalMoveOut &pick = picks[k];
        double y = 0;
        const bool inside = rowOf(sampleOfTime(pick.time0(), samplingRate), y);
        const double x = velocityX(pick.velocity(), lowestVelocity, highestVelocity, width);
        marks.picks[k] = {x, y, inside};
        // The first stacking segment drops straight from the top (y = 0) to the first pick; each
        // later one starts where the previous one ended, so the line runs unbroken from pick to
        // pick.
        if (k == 0)
            marks.stacking[k] = {x, 0, x, y, true};
        else
            marks.stacking[k] = {marks.stacking[k - 1].x2, marks.stacking[k - 1].y2, x, y, true};
        // The interval velocity of layer k + 1, numbered from 1, is taken over the whole pick list
        // and placed on the same velocity scale.
        const double xi = velocityX(ModuleReflection::getIntervalVelocity(static_cast<int>(k) + 1, picks),
                                    lowestVelocity, highestVelocity, width);
        // The staircase starts at the top, at the first layer's own x, so the first across-segment
        // has zero length.
        if (k == 0) {
            px = xi;
            py = 0;
        }
        // Each step goes across at the previous pick's row from the previous pick's x to xi, then
        // down to this pick's row, then across to this pick's x.
        marks.interval1[k] = {px, py, xi, py, true};
        marks.interval12[k] = {xi, py, xi, y, true};
        marks.interval2[k] = {xi, y, x, y, true};
        // Only the last pick gets tails, from its row down to the picture's height.
        if (k == n - 1) {
            marks.stackingTail = {x, y, x, height, true};
            marks.intervalTail = {xi, y, xi, height, true};
        }
        // The next pick's step starts at this pick's mark.
        px = x;
        py = y;
    }
    return marks;
}

} // namespace NmoPickDrawing
