/*
 * Converts the velocity-spectrum settings to and from CR LF separated "key=value" text.
 * initializeWithString starts from the defaults, applies each recognised key, then lets repair
 * replace unusable values. It returns false when an integer did not fit its type or repair changed
 * anything. Integer keys pass through rounded, and the fit lambda substitutes the key's default
 * when nothing comes back.
 */
#include "ClassVelocitySpectraParameters.h"

#include "Vb.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The value rounded half to even when it fits the integer type, else nothing.
template <typename T> std::optional<T> rounded(double value) {
    // With the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double r = std::nearbyint(value);
    // NaN and infinities are rejected by isfinite, since the range comparisons alone are false for
    // NaN and would let it through; for int16_t, 32767.4 rounds to 32767 and is kept, while
    // 32767.6 rounds to 32768 and gives nothing.
    if (!std::isfinite(r) || r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

void ClassVelocitySpectraParameters::resetValue() {
    m_mode = kDefaultMode;
    m_doUseAbsValue = false;
    m_timeStep = kDefaultTimeStep;
    m_velocityHighestRange = kDefaultHighest;
    m_velocityLowestRange = kDefaultLowest;
    m_velocityStepRange = kDefaultStep;
    m_windowTime = kDefaultWindowTime;
}

void ClassVelocitySpectraParameters::initialize(int16_t mode, double windowTime, int16_t velocityLowestRange,
                                                int16_t velocityHighestRange, int16_t velocityStepRange,
                                                bool doUseAbsValue, double timeStep) {
    m_mode = mode;
    m_windowTime = windowTime;
    m_velocityLowestRange = velocityLowestRange;
    m_velocityHighestRange = velocityHighestRange;
    m_velocityStepRange = velocityStepRange;
    m_doUseAbsValue = doUseAbsValue;
    m_timeStep = timeStep;
}

bool ClassVelocitySpectraParameters::initializeWithString(const QString &headerString) {
    resetValue();
    bool asWritten = true;
    // A value beyond its integer reads as that setting's default.
    const auto fit = [&asWritten]<typename T>(std::optional<T> v, T fallback) {
        asWritten = asWritten && v.has_value();
        return v.value_or(fallback);
    };
    // Lines are split only on the CR LF pair; empty lines, lines without '=' and unknown keys such
    // as "Version" are skipped.
    for (const QString &line : headerString.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue; // a key without a value changes nothing
        // The key is everything before the first '=' and is compared exactly, without trimming, so
        // "Abs =1" is an unknown key.
        const QString key = line.left(equals);
        const double number = Vb::val(line.mid(equals + 1));
        if (key == QLatin1String("Abs")) {
            m_doUseAbsValue = number != 0;
        } else if (key == QLatin1String("Highest")) {
            // Example: "Highest=40000" does not fit int16_t, so the default 5000 is stored and the
            // call returns false; "Highest=-5" fits and is left to repair.
            m_velocityHighestRange = fit(rounded<int16_t>(number), kDefaultHighest);
        } else if (key == QLatin1String("Lowest")) {
            m_velocityLowestRange = fit(rounded<int16_t>(number), kDefaultLowest);
        } else if (key == QLatin1String("Velocity step")) {
            // A value beyond its integer is as unusable as a negative one.
            m_velocityStepRange = fit(rounded<int16_t>(number), kDefaultStep);
        } else if (key == QLatin1String("Mode")) {
            // A mode beyond 32 bits is no mode the computation knows either.
            m_mode = fit(rounded<int32_t>(number), kDefaultMode);
        } else if (key == QLatin1String("Time step")) {
            m_timeStep = number;
        } else if (key == QLatin1String("Window time")) {
            m_windowTime = number;
        }
    }
    const ClassVelocitySpectraParameters read = *this;
    repair();
    // Example: "Velocity step=0" is read as 0, repair sets 100, the copy differs and false is
    // returned while the object keeps the repaired values.
    return asWritten && *this == read;
}

// Each setting is checked on its own and the velocity range last, so a negative bound already
// replaced by its default also takes part in the lowest-below-highest test. Time step example:
// 0.0004 s is 0.4 ms and rounds to 0, so 0.001 is used; 0.0006 s rounds to 1 ms and is kept as
// 0.0006.
void ClassVelocitySpectraParameters::repair() {
    if (m_velocityStepRange < 1)
        m_velocityStepRange = kDefaultStep;
    // The computation steps in whole milliseconds.
    if (!std::isfinite(m_timeStep) || !(std::nearbyint(m_timeStep * 1000.0) >= 1.0) ||
        m_timeStep * 1000.0 > std::numeric_limits<int32_t>::max())
        m_timeStep = kDefaultTimeStep;
    if (!std::isfinite(m_windowTime) || m_windowTime < 0)
        m_windowTime = kDefaultWindowTime;
    if (m_velocityHighestRange < 0)
        m_velocityHighestRange = kDefaultHighest;
    if (m_velocityLowestRange < 0)
        m_velocityLowestRange = kDefaultLowest;
    // Equal bounds are rejected too, and both bounds are reset together: Lowest=6000 with
    // Highest=5000 becomes 100 and 5000.
    if (m_velocityLowestRange >= m_velocityHighestRange) {
        m_velocityLowestRange = kDefaultLowest;
        m_velocityHighestRange = kDefaultHighest;
    }
}

QString ClassVelocitySpectraParameters::toString() const {
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("Version=") + Vb::str(1) + crLf + QStringLiteral("Abs=") +
           Vb::str(m_doUseAbsValue ? 1 : 0) + crLf + QStringLiteral("Highest=") +
           Vb::str(m_velocityHighestRange) + crLf + QStringLiteral("Lowest=") +
           Vb::str(m_velocityLowestRange) + crLf + QStringLiteral("Mode=") + Vb::str(m_mode) + crLf +
           QStringLiteral("Time step=") + Vb::str(m_timeStep) + crLf + QStringLiteral("Velocity step=") +
           Vb::str(m_velocityStepRange) + crLf + QStringLiteral("Window time=") + Vb::str(m_windowTime) +
           crLf;
}
