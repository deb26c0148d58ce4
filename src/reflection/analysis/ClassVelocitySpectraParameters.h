#pragma once
// The seven settings of the velocity spectrum (times in seconds, velocities in
// m/s) and their text form, the whole content of "Velocity spectra.ini".
//
// Reading a text never yields a value the computation or the drawing cannot
// use: a velocity step below 1 m/s, a time step under 1 ms, a negative value
// or a value beyond its integer each read as that setting's default, and a
// lowest velocity not below the highest gives both range defaults. The text
// format itself is unchanged, so a repaired file reads the same elsewhere.

#include <QString>
#include <cstdint>

class ClassVelocitySpectraParameters {
public:
    static constexpr int32_t kDefaultMode = 0;
    static constexpr double kDefaultTimeStep = 0.001;
    static constexpr int16_t kDefaultHighest = 5000;
    static constexpr int16_t kDefaultLowest = 100;
    static constexpr int16_t kDefaultStep = 100;
    static constexpr double kDefaultWindowTime = 0.0;

    ClassVelocitySpectraParameters() { resetValue(); }

    // 0 plain sum ("Simply"), 2 semblance ("Normalized"); any other reads back
    // as stored and gives an all-zero spectrum.
    int32_t mode() const { return m_mode; }
    bool doUseAbsValue() const { return m_doUseAbsValue; }
    double timeStep() const { return m_timeStep; }
    int16_t velocityHighestRange() const { return m_velocityHighestRange; }
    int16_t velocityLowestRange() const { return m_velocityLowestRange; }
    int16_t velocityStepRange() const { return m_velocityStepRange; }
    // The total window summed around the hyperbola; 0 sums one sample.
    double windowTime() const { return m_windowTime; }

    // Sets every value as given; nothing is checked.
    void initialize(int16_t mode, double windowTime, int16_t velocityLowestRange,
                    int16_t velocityHighestRange, int16_t velocityStepRange, bool doUseAbsValue,
                    double timeStep);
    // The defaults, then every "key=value" line of the text (CR LF between
    // lines; exact keys; the last of repeated keys wins), then the repairs.
    // False when a value had to be repaired.
    bool initializeWithString(const QString &headerString);
    // "Version", "Abs", "Highest", "Lowest", "Mode", "Time step", "Velocity step",
    // "Window time", each "key=value" in plain number text ended by CR LF.
    QString toString() const;

    bool operator==(const ClassVelocitySpectraParameters &) const = default;

private:
    void resetValue();
    void repair();

    int32_t m_mode = kDefaultMode;
    bool m_doUseAbsValue = false;
    double m_timeStep = kDefaultTimeStep;
    int16_t m_velocityHighestRange = kDefaultHighest;
    int16_t m_velocityLowestRange = kDefaultLowest;
    int16_t m_velocityStepRange = kDefaultStep;
    double m_windowTime = kDefaultWindowTime;
};
