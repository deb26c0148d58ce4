#pragma once
// One pick of the single-recording velocity analysis: the two-way time of a
// reflection, the velocity the user typed for it, and the reflected view
// (positive or negative) it was made on.
//
// The velocity text is kept as typed, except that line breaks and ";" are
// dropped as the pick takes it: the pick is written as one line of the picks
// file and as fields of the "Picks" step line, and either would otherwise split
// it and read back as something else.

#include <QString>

class ClassZULPick {
public:
    void initialize(double indexOfTime, const QString &velocity, bool isPickOnPositiveWaveform);

    // Seconds; the picks of a list hold it rounded to 0.01 ms.
    double valueOfTime() const { return m_valueOfTime; }
    QString velocity() const { return m_velocity; }
    bool isPickOnPositiveWaveform() const { return m_isPickOnPositiveWaveform; }

    // "Time=", "Velocity=" and "Waveform picked=" (1 positive, -1 negative)
    // lines, each ended by CR LF, numbers in plain number text.
    QString toString() const;

    // The velocity text without CR, LF and ";".
    static QString cleanVelocity(const QString &velocity);

private:
    double m_valueOfTime = 0.0;
    QString m_velocity;
    bool m_isPickOnPositiveWaveform = true;
};
