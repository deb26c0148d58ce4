#pragma once
// The layered velocity model of a list of NMO picks: the Dix interval velocity
// of a layer and the thickness of a layer. Layer i lies between the times of
// picks i - 1 and i (time 0 above pick 1); layer n + 1 lies below the last of
// the n picks, down to the end of the recording. The picks are in time0 order.
// These are the one definition of interval velocity and layer depth that the
// layer tables, the depth plots and the depth conversion share.

#include "ClassNormalMoveOut.h"

#include <cstdint>
#include <vector>

class ClassFileOrvano;

namespace ModuleReflection {

// Layer 1: the first pick's stacking velocity. Layer i: sqrt((V_i^2 t_i -
// V_(i-1)^2 t_(i-1)) / (t_i - t_(i-1))), 0 when the times are equal or the
// quotient is negative. The layer below the last pick takes the velocity of the
// last layer above it. A layer outside 1..n + 1 (or no pick) is run-time error 9.
double getIntervalVelocity(int layerIndex, const std::vector<ClassNormalMoveOut> &nmoCollection);

// Thickness in metres: (bottom time - top time) x v / 2, unrounded, with v the
// interval velocity (useIntervalVelocity) or the stacking velocity of the
// layer's bottom pick (the last pick's below it). The layer below the last pick
// ends at recordLength (seconds).
double getLayerDepth(int layerIndex, const std::vector<ClassNormalMoveOut> &nmoCollection,
                     double recordLength, bool useIntervalVelocity);

// The deepest model converted, in metres: a hundred kilometres lie far below
// any layer a survey of this instrument sees, and the velocity-depth window
// builds ten points per metre in each of its depth panels (a model of 1,000 km,
// from a velocity typed or read a digit too long, took 13 s and 950 MB there).
inline constexpr double kDeepestModelMetres = 100000.0;

// The depth-converted trace of channel 1 of a recording: bin d (0 .. D, D the
// total depth of every layer down to the end of the recording, rounded down)
// sums the samples whose depth, within their layer, rounds down to d metres.
// Each bin sums in 64 bits and is kept within 32 bits when stored; samples whose
// bin falls outside 0 .. D (picks out of time order, negative velocities) or
// that lie outside the recording are left out. No pick, a total depth below 0 or
// beyond kDeepestModelMetres, or a recording without samples gives an empty trace.
std::vector<int32_t> getDepths(const ClassFileOrvano &stackedFile,
                               const std::vector<ClassNormalMoveOut> &nmoCollection,
                               bool useIntervalVelocity);

} // namespace ModuleReflection
