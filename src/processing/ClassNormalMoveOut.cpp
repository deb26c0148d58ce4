/*
 * Holds one moveout pick and computes its hyperbolic moveout. The throwing and the testing form
 * share timeCorrection.
 */
#include "ClassNormalMoveOut.h"

#include "ModuleError.h"
#include "Vb.h"

#include <cmath>

void ClassNormalMoveOut::initialize(double time0, double velocity) {
    m_time0 = time0;
    m_velocity = velocity;
}

double ClassNormalMoveOut::timeCorrection(double distance) const {
    if (m_time0 == 0.0 || m_velocity == 0.0)
        return m_time0;
    // Example: t0 0.1 s, v 2000 and x 200 give q 1, r 1.4142 and a moveout of 0.0414 s.
    const double q = distance / (m_velocity * m_time0);
    const double r = std::sqrt(1.0 + q * q);
    return (r - 1.0) * m_time0;
}

double ClassNormalMoveOut::computeTimeCorrection(double distance) const {
    const double result = timeCorrection(distance);
    if (!std::isfinite(result))
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return result;
}

bool ClassNormalMoveOut::hasTimeCorrectionAt(double distance) const {
    return std::isfinite(timeCorrection(distance));
}

QString ClassNormalMoveOut::toString() const {
    return QStringLiteral("Time0=") + Vb::str(m_time0) + QStringLiteral("\r\nVelocity=") +
           Vb::str(m_velocity) + QStringLiteral("\r\n");
}
