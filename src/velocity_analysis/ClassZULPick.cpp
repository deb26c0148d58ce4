/*
 * Stores a pick's time, cleaned velocity text and view side, and writes them out as three CR
 * LF-ended lines. Because initialize is the only setter, every stored velocity has already passed
 * through cleanVelocity.
 */
#include "ClassZULPick.h"

#include "Vb.h"

void ClassZULPick::initialize(double indexOfTime, const QString &velocity, bool isPickOnPositiveWaveform) {
    m_valueOfTime = indexOfTime;
    m_velocity = cleanVelocity(velocity);
    m_isPickOnPositiveWaveform = isPickOnPositiveWaveform;
}

QString ClassZULPick::toString() const {
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("Time=") + Vb::str(m_valueOfTime) + crLf + QStringLiteral("Velocity=") +
           m_velocity + crLf + QStringLiteral("Waveform picked=") +
           Vb::str(m_isPickOnPositiveWaveform ? 1 : -1) + crLf;
}

QString ClassZULPick::cleanVelocity(const QString &velocity) {
    QString clean = velocity;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    clean.remove(QLatin1Char(';'));
    return clean;
}
