#pragma once
// One NMO pick: a zero-offset two-way time and the stacking velocity that
// flattens the reflection hyperbola through it.

#include <QString>

class ClassNormalMoveOut {
public:
    void initialize(double time0, double velocity);
    double time0() const { return m_time0; }
    double velocity() const { return m_velocity; }
    // The moveout in seconds at a source-receiver distance in metres:
    // t0 (sqrt(1 + (x / (v t0))^2) - 1); t0 itself when t0 or v is 0.
    double computeTimeCorrection(double distance) const;
    // Whether that moveout is a finite time: computeTimeCorrection fails with an
    // overflow where it is not (a time0 so near 0 that (x / (v t0))^2 has no value).
    bool hasTimeCorrectionAt(double distance) const;
    // "Time0=" and "Velocity=" lines in plain number text, each ended by CR LF.
    QString toString() const;

private:
    // The moveout, infinite or not a number where it has no finite value.
    double timeCorrection(double distance) const;

    double m_time0 = 0.0;
    double m_velocity = 0.0;
};
