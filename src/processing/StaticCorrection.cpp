/*
 * Computes two-layer static corrections. validateStaticSets checks the velocity pairs.
 * lowVelocityLayerThickness derives the weathering thickness from the intercept time. The shot and
 * receiver functions turn elevations into correction times relative to the datum. Every computed
 * value passes through finite, which raises an overflow error in place of an infinite or NaN
 * result.
 */
#include "StaticCorrection.h"

#include "ModuleError.h"

#include <cmath>

namespace ModuleElaborazioniFormeDOnda {

namespace {

double finite(double v) {
    // Catches what the formulas produce from bad sets. V1 = V2 gives a zero denominator in the
    // thickness, and V1 > V2 takes the square root of a negative number.
    if (!std::isfinite(v))
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return v;
}

} // namespace

int validateStaticSets(const StaticLayerSet &right, const StaticLayerSet &left, bool shotWithinSpread) {
    int result = 0;
    if (!(right.refractionVelocity > right.directVelocity))
        result = 1;
    if (shotWithinSpread && !(left.refractionVelocity > left.directVelocity))
        result = 1;
    // Tested after the order checks, so a zero velocity reports 2 even when an order check has
    // already set 1.
    if (right.directVelocity == 0.0 || right.refractionVelocity == 0.0)
        result = 2;
    if (shotWithinSpread && (left.directVelocity == 0.0 || left.refractionVelocity == 0.0))
        result = 2;
    return result;
}

double lowVelocityLayerThickness(const StaticLayerSet &set) {
    const double v1 = set.directVelocity, v2 = set.refractionVelocity;
    // Example: ti = 0.01 s, V1 = 300, V2 = 500. The root is sqrt(250000 - 90000) = 400, and h =
    // 0.01 * 300 * 500 / 800 = 1.875 m.
    return finite(set.interceptTime * v1 * v2 / (2.0 * std::sqrt(v2 * v2 - v1 * v1)));
}

double shotCorrectionTime(double zs, double datum, const StaticLayerSet &set, double depth) {
    const double v1 = set.directVelocity, v2 = set.refractionVelocity;
    // At or below the datum, the hole depth is taken at V1 and the (zero or negative) height over
    // the datum at V2.
    if (zs <= datum)
        return finite(-(depth / v1 + (zs - datum) / v2));
    const double h = lowVelocityLayerThickness(set);
    // Above the datum, the thickness h splits the column: h - depth at V1 and the rest down to the
    // datum at V2. The sum is negated.
    return finite(-((h - depth) / v1 + (zs - datum - h) / v2));
}

double receiverCorrectionTime(double zc, double datum, const StaticLayerSet &set) {
    const double v1 = set.directVelocity, v2 = set.refractionVelocity;
    // Example: zc = 10, datum 20, V2 = 500 gives -(-10) / 500 = 0.02 s.
    if (zc <= datum)
        return finite(-(zc - datum) / v2);
    const double h = lowVelocityLayerThickness(set);
    return finite(-(h / v1 + (zc - datum - h) / v2));
}

} // namespace ModuleElaborazioniFormeDOnda
