#pragma once
// Where the marks of the NMO picks lie, without any picture: on the section
// one hyperbola per pick across the channels (squares joined by segments) and
// the hyperbola of its first multiple; on the velocity spectrum one mark per
// pick, the stacking-velocity line through the marks and the interval-velocity
// staircase of the picks' layers. Each takes the mapping of its picture as a
// function, so every view of a section or of a spectrum places the same marks
// from the same pick list.
//
// Nothing is clipped: a velocity outside the spectrum's range gives a position
// left of 0 or right of the width, a time outside the shown window a row above
// or below the picture; only the pick marks and the section's points say
// whether they are shown.

#include "ClassNormalMoveOut.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace NmoPickDrawing {

struct Point {
    double x = 0, y = 0;
    bool visible = false;
};

struct Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = false;
};

// The sample of a time: time x sampling rate, rounded half to even.
int32_t sampleOfTime(double time, double samplingRate);

// ---- The section ----------------------------------------------------------------------

// The point of a channel (from 1) at a sample of the section picture; false
// when it lies outside the shown channels or time window.
using SectionPoint = std::function<bool(int channel, int32_t sample, double &x, double &y)>;

struct SectionMarks {
    // Element (i - 1) x channels + (ch - 1) belongs to pick i and channel ch.
    std::vector<Point> squares;     // centres of the pick's squares
    std::vector<Segment> lines;     // from a channel's point to the next channel's
    std::vector<Segment> multiples; // the same for the first multiple (no squares)
};

// distances: the source-receiver distance of each channel, channel 1 first.
// With the correction applied the picks lie flat at their time0 and the
// multiples follow the pick's own velocity; before it, half of it.
SectionMarks sectionMarks(const std::vector<ClassNormalMoveOut> &picks, const std::vector<double> &distances,
                          double samplingRate, bool nmoApplied, bool showFirstMultiple,
                          const SectionPoint &pointOf);

// ---- The velocity spectrum --------------------------------------------------------------

// The row of a sample in the spectrum picture; false when the sample lies
// outside the shown time window (the row is still given).
using SpectrumRow = std::function<bool(int32_t sample, double &y)>;

struct SpectrumMarks {
    // Element i - 1 belongs to pick i.
    std::vector<Point> picks;        // centre of each pick's mark; shown inside the time window
    std::vector<Segment> stacking;   // the stacking-velocity line down to each pick
    std::vector<Segment> interval1;  // staircase: across at the previous pick's time
    std::vector<Segment> interval12; // down at the layer's interval velocity
    std::vector<Segment> interval2;  // across to the pick
    Segment stackingTail;            // from the last pick to the bottom
    Segment intervalTail;            // the last layer's velocity down to the bottom
};

// The horizontal position of a velocity across a spectrum of that range and width.
double velocityX(double velocity, int lowestVelocity, int highestVelocity, double width);

// No picks, or a velocity span of 0 or less, give nothing shown.
SpectrumMarks spectrumMarks(const std::vector<ClassNormalMoveOut> &picks, double samplingRate,
                            int lowestVelocity, int highestVelocity, double width, double height,
                            const SpectrumRow &rowOf);

} // namespace NmoPickDrawing
