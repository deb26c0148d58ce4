#pragma once
// Elevation and weathering statics through a two-layer model: a low-velocity
// layer over a first refractor, the shot and every receiver moved to a datum.

namespace ModuleElaborazioniFormeDOnda {

struct StaticLayerSet {
    double directVelocity = 0.0;     // V1, m/s
    double refractionVelocity = 0.0; // V2, m/s
    double interceptTime = 0.0;      // ti, s
};

// 0 valid; 1 a refraction velocity not above its direct velocity; 2 a velocity
// of 0 (overrides 1). The left-hand set counts only for a shot within the spread.
int validateStaticSets(const StaticLayerSet &right, const StaticLayerSet &left, bool shotWithinSpread);

// h = ti V1 V2 / (2 sqrt(V2^2 - V1^2)).
double lowVelocityLayerThickness(const StaticLayerSet &set);
// The shot term in seconds for a shot at elevation zs, depth d, datum e.
double shotCorrectionTime(double zs, double datum, const StaticLayerSet &set, double depth);
// The receiver term in seconds for a receiver at elevation zc, datum e.
double receiverCorrectionTime(double zc, double datum, const StaticLayerSet &set);

} // namespace ModuleElaborazioniFormeDOnda
