// Velocity-spectrum settings of N lines: the eight lines of the settings
// repeated with other values, and last the settings in force (the last of
// repeated keys wins), the defaults.

#include "ClassVelocitySpectraParameters.h"
#include "ReaderFiles.h"

namespace {

ReaderScaling::File make(int lines) {
    QStringList text;
    for (int k = 0; text.size() + 8 < lines; ++k) {
        ClassVelocitySpectraParameters p;
        p.initialize(static_cast<int16_t>(2 * (k % 2)), 0.001 * (k % 10), static_cast<int16_t>(100 + k % 50),
                     static_cast<int16_t>(3000 + k % 2000), static_cast<int16_t>(50 + k % 50), k % 2 == 1,
                     0.001 * (1 + k % 4));
        text << p.toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    text = text.mid(0, std::max(0, lines - 8));
    const ClassVelocitySpectraParameters inForce;
    text << inForce.toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return {ReaderScaling::crLfLines(text), {{QStringLiteral("settings"), inForce.toString()}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"velocity_spectra_settings", "lines", 500, make, {100000, 1000000}};
    return r;
}
